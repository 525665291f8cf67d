// SPDX-License-Identifier: MIT
// TransmitFrame: the one primitive through which every procedure talks to the server. It hands a frame
// to PutBytes and collects the answer from GetByte, running the FCS register as the bytes arrive.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sextant/context.h"

namespace sextant {

// The bytes of one answer and the FCS register over them.
struct ReceivedFrame {
    // Possibly none or incomplete; held in the context until the next call.
    std::span<const uint8_t> Bytes;
    // The register (not complemented) over every byte between the two flags, as they arrived. It stands
    // for the frame only when the frame is complete (as many bytes as its length field announces plus
    // both flags); the parser refuses any other frame on its length before it looks at the FCS.
    uint16_t Check;
};

// Sends the frame with one PutBytes call, then collects the answer byte by byte: until GetByte returns
// 0, or, once three bytes are held, until the frame length they announce plus both flags is complete.
// The first byte is taken as the opening flag. At most kMaxFrameLength + 2 bytes are collected, so
// GetByte is called at most 2050 times per frame. Throws "Put bytes call back not assigned" or "Get byte
// call back not assigned" when the callback needed is missing.
ReceivedFrame TransmitFrame(HDLCContext &context, const std::vector<uint8_t> &frame);

} // namespace sextant
