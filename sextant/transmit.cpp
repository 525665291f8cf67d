// SPDX-License-Identifier: MIT
#include "sextant/transmit.h"

#include <cstddef>

#include "sextant/exception.h"
#include "sextant/fcs.h"

namespace sextant {
namespace {

// Collects bytes from `at` up to `end`; returns where it stopped, short of `end` when GetByte reports
// no byte. GetByte writes straight into the answer (into a slot below `end`, also when it reports
// none). Inlined into every phase, so that its state stays in registers across the host's calls.
[[gnu::always_inline]] inline uint8_t *Collect(HDLCGetByteCallback getByte, uint8_t *at, const uint8_t *end) {
    for (; at < end; ++at)
        if (getByte(at) == 0) break;
    return at;
}

} // namespace

ReceivedFrame TransmitFrame(HDLCContext &context, const std::vector<uint8_t> &frame) {
    if (!context.PutBytes) throw SextantException("Put bytes call back not assigned");
    context.PutBytes(frame.data(), static_cast<int32_t>(frame.size()));

    // Locals, so that the loop keeps its state in registers across the host's calls.
    uint8_t *const answer = context.Received.data();
    const HDLCGetByteCallback getByte = context.GetByte;
    if (!getByte) throw SextantException("Get byte call back not assigned");
    // The first three bytes announce the frame length; the rest follow without a test per byte of
    // whether the length is known yet. The length field has 11 bits, so the frame with both flags fits
    // in Received.
    static_assert(kMaxFrameLength + 2 <= sizeof context.Received);
    uint16_t check = kFcsPreset;
    uint8_t *at = Collect(getByte, answer, answer + 3);
    if (at != answer + 3) return {{answer, static_cast<size_t>(at - answer)}, check};
    check = FcsUpdate(FcsUpdate(check, answer[1]), answer[2]);
    uint8_t *const end = answer + (static_cast<size_t>(answer[1] & 0x07) << 8 | answer[2]) + 2;
    uint8_t *const checked = end - 1; // the closing flag is outside the FCS
    // Each group of eight bytes joins the register as soon as it has arrived: one independent table
    // step per byte, instead of a chain of dependent steps inside the receive loop.
    while (checked - at >= 8) {
        uint8_t *const next = Collect(getByte, at, at + 8);
        if (next != at + 8) return {{answer, static_cast<size_t>(next - answer)}, check};
        check = FcsStep8(check, at);
        at = next;
    }
    for (; at < checked; ++at) {
        if (getByte(at) == 0) return {{answer, static_cast<size_t>(at - answer)}, check};
        check = FcsUpdate(check, *at);
    }
    at = Collect(getByte, at, end);
    return {{answer, static_cast<size_t>(at - answer)}, check};
}

} // namespace sextant
