// TransmitFrame: the one primitive through which every procedure talks to the server. It hands a frame
// to PutBytes and collects the answer from GetByte.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sextant/context.h"

namespace sextant {

// Sends the frame with one PutBytes call, then collects the answer byte by byte: until GetByte returns
// 0, or, once three bytes are held, until the frame length they announce plus both flags is complete.
// The first byte is taken as the opening flag. At most kMaxFrameLength + 2 bytes are collected, so
// GetByte is called at most 2050 times per frame. Returns the bytes received (possibly none or incomplete),
// held in the context until the next call. Throws "Put bytes call back not assigned" or "Get byte call back not assigned"
// when the callback needed is missing.
std::span<const uint8_t> TransmitFrame(HDLCContext &context, const std::vector<uint8_t> &frame);

} // namespace sextant
