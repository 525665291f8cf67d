#include "sextant/transmit.h"

#include <cstddef>

#include "sextant/exception.h"
#include "sextant/fcs.h"

namespace sextant {

ReceivedFrame TransmitFrame(HDLCContext &context, const std::vector<uint8_t> &frame) {
    if (!context.PutBytes) throw SextantException("Put bytes call back not assigned");
    context.PutBytes(frame.data(), static_cast<int32_t>(frame.size()));

    // Locals, so that the loop keeps its state in registers across the host's calls.
    uint8_t *const answer = context.Received.data();
    const HDLCGetByteCallback getByte = context.GetByte;
    size_t count = 0;
    size_t expected = context.Received.size(); // until three bytes announce the real size
    if (!getByte && count < expected) throw SextantException("Get byte call back not assigned");
    // The FCS register runs over every byte as it arrives. Started so that the opening flag brings it
    // to the preset, it then covers the bytes after the flag; `body` lags one byte behind, so at the
    // end it leaves out the closing flag. (A first byte other than the flag fails the parse anyway.)
    uint16_t reg = kFcsBeforeFlag, body = kFcsBeforeFlag;
    uint8_t byte = 0;
    while (count < expected) {
        if (getByte(&byte) == 0) break;
        answer[count++] = byte;
        body = reg;
        reg = FcsUpdate(reg, byte);
        if (count == 3) expected = (static_cast<size_t>(answer[1] & 0x07) << 8 | answer[2]) + 2;
    }
    return {{answer, count}, body};
}

} // namespace sextant
