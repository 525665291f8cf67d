#include "sextant/transmit.h"

#include <cstddef>

#include "sextant/exception.h"

namespace sextant {
namespace {

// Collects bytes from `at` up to `end`; returns where it stopped, short of `end` when GetByte reports
// no byte. GetByte writes straight into the answer (into a slot below `end`, also when it reports
// none). Inlined into both phases, so that its state stays in registers across the host's calls.
[[gnu::always_inline]] inline uint8_t *Collect(HDLCGetByteCallback getByte, uint8_t *at, const uint8_t *end) {
    for (; at < end; ++at)
        if (getByte(at) == 0) break;
    return at;
}

} // namespace

std::span<const uint8_t> TransmitFrame(HDLCContext &context, const std::vector<uint8_t> &frame) {
    if (!context.PutBytes) throw SextantException("Put bytes call back not assigned");
    context.PutBytes(frame.data(), static_cast<int32_t>(frame.size()));

    // Locals, so that the loop keeps its state in registers across the host's calls.
    uint8_t *const answer = context.Received.data();
    const HDLCGetByteCallback getByte = context.GetByte;
    if (!getByte) throw SextantException("Get byte call back not assigned");
    // The first three bytes announce the frame length; the rest follow without a test per byte of
    // whether the length is known yet. The length field has 11 bits, so the frame with both flags fits
    // in Received. The loop does nothing but collect: the parser runs the FCS afterwards over the bytes
    // in memory, eight at a time, which is cheaper than one dependent table step per byte here.
    static_assert(kMaxFrameLength + 2 <= sizeof context.Received);
    uint8_t *at = Collect(getByte, answer, answer + 3);
    if (at == answer + 3)
        at = Collect(getByte, at, answer + (static_cast<size_t>(answer[1] & 0x07) << 8 | answer[2]) + 2);
    return {answer, static_cast<size_t>(at - answer)};
}

} // namespace sextant
