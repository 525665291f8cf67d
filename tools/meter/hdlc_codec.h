// SPDX-License-Identifier: MIT
// The meter's own HDLC frame codec (frame format type 3), written apart from the client library's so
// that a fault in one does not hide behind the same fault in the other: addresses of 1, 2 or 4
// bytes, the control field of I, S and U frames, the header and frame check sequences (the 16-bit
// FCS of RFC 1662, least significant byte first) and the flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmsmeter::hdlc {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kFlag = 0x7E;

struct Address {
    uint16_t Upper = 0;
    uint16_t Lower = 0; // 0 with size 1
    uint8_t Size = 1;   // bytes on the wire: 1, 2 or 4
    bool operator==(const Address &) const = default;
};

enum class Kind { I, RR, RNR, SNRM, DISC, UA, DM, FRMR, UI };

struct Frame {
    Kind FrameKind = Kind::UI;
    bool Segmented = false;
    Address Destination, Source;
    uint8_t ReceiveSequence = 0; // N(R): I, RR, RNR
    uint8_t SendSequence = 0;    // N(S): I
    bool PollFinal = true;
    Bytes Information;
};

// The FCS over the bytes: preset 0xFFFF, reflected polynomial 0x8408, complemented.
uint16_t Fcs16(const uint8_t *data, size_t size);

// The frame with its flags; the information field must leave the frame within 2047 bytes.
Bytes Encode(const Frame &frame);

// One frame, flags included; nothing when it is not a well-formed frame, with the reason in `why`.
std::optional<Frame> Parse(const uint8_t *data, size_t size, std::string *why = nullptr);

} // namespace dlmsmeter::hdlc
