// SPDX-License-Identifier: MIT
// The IEC 62056-47 wrapper that carries one APDU over TCP without HDLC: version 0x0001, source
// wPort, destination wPort and APDU length, each two bytes most significant first, then the APDU.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

class Transport;

inline constexpr size_t kWrapperHeaderSize = 8;
inline constexpr uint16_t kWrapperVersion = 0x0001;

struct WrapperHeader {
    uint16_t Version = kWrapperVersion;
    uint16_t Source = 0;
    uint16_t Destination = 0;
    uint16_t Length = 0;
};

// Header and APDU; ToolError for an APDU longer than 65535 bytes.
std::vector<uint8_t> EncodeWrapped(uint16_t source, uint16_t destination, const std::vector<uint8_t> &apdu);

// Reads the eight header bytes; ToolError for a version other than 1.
WrapperHeader DecodeWrapperHeader(const uint8_t *header);

struct WrappedApdu {
    WrapperHeader Header;
    std::vector<uint8_t> Apdu;
};

// Reads one wrapped APDU: the first byte within firstTimeoutMs, every further one within gapMs.
// Nothing on a time-out before the first byte; ToolError on a time-out inside the message or a bad
// version.
std::optional<WrappedApdu> ReadWrapped(Transport &transport, int firstTimeoutMs, int gapMs);

} // namespace dlmstool
