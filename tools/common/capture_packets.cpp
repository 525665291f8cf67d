// SPDX-License-Identifier: MIT
#include "tools/common/capture_packets.h"

#include <algorithm>

namespace dlmstool {
namespace {

constexpr size_t kIpHeader = 20, kTcpHeader = 20, kUdpHeader = 8;
constexpr uint8_t kProtocolTcp = 6, kProtocolUdp = 17;

// Network byte order, whatever the host uses. Bits above the low 16 are dropped, and the vector
// must already reach at + 1.
void Put16(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}
void Put32(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    Put16(out, at, value >> 16);
    Put16(out, at + 2, value & 0xFFFF);
}

// The ones' complement sum of RFC 1071, over 16-bit words most significant byte first.
uint32_t SumWords(const uint8_t *data, size_t size, uint32_t sum) {
    // The carries pile up in the upper half of sum until Fold; a packet of at most 65535 bytes has
    // too few words to overflow 32 bits.
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero: AB adds 0xAB00.
    if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
    return sum;
}
uint16_t Fold(uint32_t sum) {
    // One pass can carry again, hence the loop: 0x2FFFE gives 0x10000, then 1, and the complement
    // returned is 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// The IPv4 header in front of room for `transport` bytes of header and the payload behind them.
std::vector<uint8_t> Packet(const IpEndpoint &from, const IpEndpoint &to, uint8_t protocol, uint16_t id,
                            size_t transport, const uint8_t *payload, size_t size) {
    // The bytes start as zero, which the checksums rely on: each checksum field must still be zero
    // while its sum is taken.
    std::vector<uint8_t> packet(kIpHeader + transport + size);
    packet[0] = 0x45; // version 4, 20-byte header
    Put16(packet, 2, static_cast<uint32_t>(packet.size()));
    Put16(packet, 4, id);
    Put16(packet, 6, 0x4000); // don't fragment
    packet[8] = 64;
    packet[9] = protocol;
    Put32(packet, 12, from.Address);
    Put32(packet, 16, to.Address);
    // Covers the IP header alone and comes after its other fields, since a later change to one of
    // them would make it wrong.
    Put16(packet, 10, Fold(SumWords(packet.data(), kIpHeader, 0)));
    // TCP and UDP both begin with the source and destination ports, so they are written here; the
    // rest of the transport header is the caller's.
    Put16(packet, kIpHeader, from.Port);
    Put16(packet, kIpHeader + 2, to.Port);
    // Segments without data pass a null payload with size 0.
    if (size)
        std::copy(payload, payload + size,
                  packet.begin() + static_cast<std::ptrdiff_t>(kIpHeader + transport));
    return packet;
}

// The transport checksum over the pseudo-header, the transport header and the payload.
uint16_t TransportChecksum(const std::vector<uint8_t> &packet, const IpEndpoint &from, const IpEndpoint &to,
                           uint8_t protocol) {
    const size_t length = packet.size() - kIpHeader;
    const uint32_t pseudo = (from.Address >> 16) + (from.Address & 0xFFFF) + (to.Address >> 16) +
                            (to.Address & 0xFFFF) + protocol + static_cast<uint32_t>(length);
    return Fold(SumWords(packet.data() + kIpHeader, length, pseudo));
}

} // namespace

std::vector<uint8_t> TcpPacket(const IpEndpoint &from, const IpEndpoint &to, const TcpHeader &tcp,
                               uint16_t id, const uint8_t *payload, size_t size) {
    std::vector<uint8_t> packet = Packet(from, to, kProtocolTcp, id, kTcpHeader, payload, size);
    const size_t t = kIpHeader;
    Put32(packet, t + 4, tcp.Sequence);
    Put32(packet, t + 8, (tcp.Flags & kTcpAck) ? tcp.Acknowledgement : 0);
    // The header length in 32-bit words sits in the upper four bits: 20 / 4 = 5 gives 0x50.
    packet[t + 12] = (kTcpHeader / 4) << 4;
    packet[t + 13] = tcp.Flags;
    Put16(packet, t + 14, 0xFFFF);
    // Last, because the sum covers the fields set above as well as the payload.
    Put16(packet, t + 16, TransportChecksum(packet, from, to, kProtocolTcp));
    return packet;
}

std::vector<uint8_t> UdpPacket(const IpEndpoint &from, const IpEndpoint &to, uint16_t id,
                               const uint8_t *payload, size_t size) {
    std::vector<uint8_t> packet = Packet(from, to, kProtocolUdp, id, kUdpHeader, payload, size);
    // The UDP length counts its own header: 10 bytes of payload give 18.
    Put16(packet, kIpHeader + 4, static_cast<uint32_t>(kUdpHeader + size));
    const uint16_t sum = TransportChecksum(packet, from, to, kProtocolUdp);
    Put16(packet, kIpHeader + 6, sum ? sum : 0xFFFF); // 0 would say "no checksum"
    return packet;
}

} // namespace dlmstool
