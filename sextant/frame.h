// SPDX-License-Identifier: MIT
// The HDLC frame codec: frame format type 3 with header and frame check sequences, as the DLMS HDLC
// profile uses it. EncodeFrame builds the bytes of one frame, flags included; ParseFrame checks one
// received frame and reads it back into an HdlcFrame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sextant {

enum class FrameKind : uint8_t {
    I = 1,
    RNR = 2,
    RR = 3,
    DISC = 4,
    DM = 5,
    FRMR = 6,
    SNRM = 7,
    UA = 8,
    UI = 9
};

// An HDLC address. Size is the number of bytes on the wire: 1 (upper only), 2 or 4. A received address
// of any other size is recorded with its size and both addresses 0; sending such an address yields no
// address bytes at all.
struct HdlcAddress {
    uint16_t Upper = 0;
    uint16_t Lower = 0;
    uint32_t Size = 1;
    bool operator==(const HdlcAddress &) const = default;
};

// Everything of a frame but its information field.
struct FrameHeader {
    FrameKind Kind = FrameKind::I;
    bool Segmented = false; // the S bit of the format field
    HdlcAddress Destination;
    HdlcAddress Source;
    uint8_t ReceiveSequence = 0; // N(R), I, RR and RNR
    uint8_t SendSequence = 0;    // N(S), I only
    bool PollFinal = false;
    bool operator==(const FrameHeader &) const = default;
};

struct HdlcFrame : FrameHeader {
    std::vector<uint8_t> Information;
    bool operator==(const HdlcFrame &) const = default;
};

// A received frame read in place: its information field stays in the bytes received.
struct FrameView : FrameHeader {
    std::span<const uint8_t> Information;
};

inline constexpr uint8_t kFlag = 0x7E;
// The frame length field has 11 bits: a frame holds at most this many bytes between its flags.
inline constexpr size_t kMaxFrameLength = 0x7FF;

// The number of bytes an address takes on the wire (0 for a size other than 1, 2 or 4).
size_t AddressLength(const HdlcAddress &address);

// The bytes of one frame, flags included. Never fails; a frame length above kMaxFrameLength keeps only
// the low 11 bits in the format field (the link procedures never build such a frame).
std::vector<uint8_t> EncodeFrame(const HdlcFrame &frame);
// The same into `out`, whose storage is reused.
void EncodeFrame(const HdlcFrame &frame, std::vector<uint8_t> &out);

// Reads the bytes of one received frame, flags included, or throws SextantException with the text of
// the first check that fails. Reads only inside [bytes, bytes + count).
HdlcFrame ParseFrame(const uint8_t *bytes, size_t count);

// ParseFrame without copying: the view's information field points into the bytes. Same checks, same
// texts.
FrameView ParseFrameInPlace(std::span<const uint8_t> bytes);
// The same for a frame whose FCS register (over every byte between the flags, not complemented) the
// receiver ran as the bytes arrived: the FCS check compares it instead of running over the bytes again.
FrameView ParseFrameInPlace(std::span<const uint8_t> bytes, uint16_t check);

} // namespace sextant
