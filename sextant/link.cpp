// SPDX-License-Identifier: MIT
#include "sextant/link.h"

#include "sextant/exception.h"
#include "sextant/parameters.h"
#include "sextant/transmit.h"

namespace sextant {

// Runs the link procedures as single exchanges that differ in how they treat the answer: Connect
// demands a valid UA and takes the transmit limit from it, while Disconnect and Poll discard
// whatever arrives.
void Connect(HDLCContext &context) {
    const ReceivedFrame answer = TransmitFrame(context, EncodeFrame(CommandFrame(context, FrameKind::SNRM)));
    if (answer.Bytes.empty()) throw SextantException("No response to SNRM");
    const FrameView ua = ParseFrameInPlace(answer.Bytes, answer.Check);
    if (ua.Kind != FrameKind::UA) throw SextantException("Unexpected response to SNRM frame");
    const LinkParameters parameters = ReadLinkParameters(ua.Information);
    const uint32_t maxInfo = TransmitLimit(parameters.MaxInfoReceive,
                                           AddressLength(context.Client) + AddressLength(context.Server));

    // Written only once the UA has been accepted and its parameters read, so a refused answer
    // leaves the previous limit and sequence numbers alone.
    context.MaxInfoTransmit = maxInfo;
    context.SendSequence = 0;
    context.ReceiveSequence = 0;
    SetConnected(context, true);
}

void Disconnect(HDLCContext &context) {
    try {
        TransmitFrame(context, EncodeFrame(CommandFrame(context, FrameKind::DISC)));
    } catch (...) {
        // The answer (UA, DM or none) does not matter, nor does a failure to send or receive.
    }
    // Outside the try, so the state changes even when sending failed.
    SetConnected(context, false);
}

void Poll(HDLCContext &context) {
    TransmitFrame(context, EncodeFrame(CommandFrame(context, FrameKind::RR)));
}

} // namespace sextant
