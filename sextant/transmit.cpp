#include "sextant/transmit.h"

#include <array>
#include <cstddef>

#include "sextant/exception.h"
#include "sextant/fcs.h"

namespace sextant {
namespace {

// The FCS table widened to 32 bits, so that the register stays a 32-bit value in the loop below: no
// moves around 16-bit operations.
constexpr auto kWideTable = [] {
    std::array<uint32_t, 256> table{};
    for (size_t i = 0; i < 256; ++i)
        table[i] = kFcsTable[i];
    return table;
}();

// Collects bytes from `at` up to `end`, running the FCS register over each; returns where it stopped,
// short of `end` when GetByte reports no byte. GetByte writes straight into the answer (into a slot
// below `end`, also when it reports none). Inlined into both phases, so that its state stays in
// registers across the host's calls.
[[gnu::always_inline]] inline uint8_t *Collect(HDLCGetByteCallback getByte, uint8_t *at, const uint8_t *end,
                                               uint32_t &reg) {
    for (; at < end; ++at) {
        if (getByte(at) == 0) break;
        reg = (reg >> 8) ^ kWideTable[(reg ^ *at) & 0xFF];
    }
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
    // The FCS register runs over every byte as it arrives. Started so that the opening flag brings it
    // to the preset, it then covers the bytes after the flag. (A first byte other than the flag fails
    // the parse anyway.) The first three bytes announce the frame length; the rest follow without a
    // test per byte of whether the length is known yet. The length field has 11 bits, so the frame
    // with both flags fits in Received.
    static_assert(kMaxFrameLength + 2 <= sizeof context.Received);
    uint32_t reg = kFcsBeforeFlag;
    uint8_t *at = Collect(getByte, answer, answer + 3, reg);
    if (at == answer + 3)
        at = Collect(getByte, at, answer + (static_cast<size_t>(answer[1] & 0x07) << 8 | answer[2]) + 2, reg);
    const size_t count = static_cast<size_t>(at - answer);
    return {{answer, count}, static_cast<uint16_t>(reg)};
}

} // namespace sextant
