// SPDX-License-Identifier: MIT
// IPv4 packets as captures show them: TCP segments and UDP datagrams between two endpoints, with
// their header checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dlmstool {

struct IpEndpoint {
    uint32_t Address; // 10.0.0.1 is 0x0A000001
    uint16_t Port;
};

inline constexpr uint8_t kTcpFin = 0x01, kTcpSyn = 0x02, kTcpPush = 0x08, kTcpAck = 0x10;

struct TcpHeader {
    uint32_t Sequence;
    uint32_t Acknowledgement; // sent only with kTcpAck
    uint8_t Flags;
};

// One IPv4 packet (identification `id`, don't fragment, TTL 64) carrying a TCP segment (window
// 65535, no options) or a UDP datagram. The payload must leave the total length within 65535.
std::vector<uint8_t> TcpPacket(const IpEndpoint &from, const IpEndpoint &to, const TcpHeader &tcp,
                               uint16_t id, const uint8_t *payload, size_t size);
std::vector<uint8_t> UdpPacket(const IpEndpoint &from, const IpEndpoint &to, uint16_t id,
                               const uint8_t *payload, size_t size);

} // namespace dlmstool
