// SPDX-License-Identifier: MIT
#include "tools/common/wrapper.h"

#include "tools/common/error.h"
#include "tools/common/transport.h"

namespace dlmstool {
namespace {

// Builds and reads messages made of an eight-byte header and an APDU. Put16 and Get16 fix the byte
// order for sending and receiving, so they must change together. ReadWrapped takes the header from
// the transport, has DecodeWrapperHeader check the version, and only then trusts the length to
// read the APDU.
void Put16(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint16_t Get16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

} // namespace

std::vector<uint8_t> EncodeWrapped(uint16_t source, uint16_t destination, const std::vector<uint8_t> &apdu) {
    // The length field has 16 bits, so 65536 would be written as 0.
    if (apdu.size() > 0xFFFF)
        throw ToolError("APDU of " + std::to_string(apdu.size()) + " bytes is too long for the wrapper");
    std::vector<uint8_t> out;
    out.reserve(kWrapperHeaderSize + apdu.size());
    Put16(out, kWrapperVersion);
    Put16(out, source);
    Put16(out, destination);
    Put16(out, static_cast<uint16_t>(apdu.size()));
    out.insert(out.end(), apdu.begin(), apdu.end());
    return out;
}

WrapperHeader DecodeWrapperHeader(const uint8_t *header) {
    // The caller must supply all eight bytes. Length bytes 01 02 give 258.
    WrapperHeader h{Get16(header), Get16(header + 2), Get16(header + 4), Get16(header + 6)};
    if (h.Version != kWrapperVersion)
        throw ToolError("wrapper version " + std::to_string(h.Version) + " received, expected 1");
    return h;
}

std::optional<WrappedApdu> ReadWrapped(Transport &transport, int firstTimeoutMs, int gapMs) {
    uint8_t header[kWrapperHeaderSize];
    // Only silence before the first byte counts as no message. After it a message is under way,
    // and a time-out is an error.
    if (!transport.ReadByte(header[0], firstTimeoutMs)) return std::nullopt;
    if (!transport.ReadExact(header + 1, sizeof header - 1, gapMs, gapMs))
        throw ToolError("wrapper header incomplete: the peer stopped sending");
    WrappedApdu message{DecodeWrapperHeader(header), {}};
    // A length of 0 gives an empty APDU without another read.
    message.Apdu.resize(message.Header.Length);
    if (!transport.ReadExact(message.Apdu.data(), message.Apdu.size(), gapMs, gapMs))
        throw ToolError("wrapped APDU incomplete: " + std::to_string(message.Header.Length) +
                        " bytes announced");
    return message;
}

} // namespace dlmstool
