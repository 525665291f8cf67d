// SPDX-License-Identifier: MIT
#include "sextant/context.h"

#include "sextant/exception.h"

namespace sextant {

// Maintains the link state that frames are built from: TakeLinkSettings loads callbacks and
// addresses, SetConnected records the connection, and CommandFrame fills a frame from the
// addresses and V(R). Loading settings leaves the sequence numbers and the connected flag as they
// were.
void TakeLinkSettings(HDLCContext &context, const HDLCLink &link) {
    const int32_t size = link.ServerAddressSize;
    if (size != 1 && size != 2 && size != 4) throw SextantException("Illegal server address size");
    context.PutBytes = link.PutBytes;
    context.GetByte = link.GetByte;
    context.StateChanged = link.StateChanged;
    context.Client = HdlcAddress{static_cast<uint16_t>(link.ClientAddress), 0, 1};
    context.Server = HdlcAddress{static_cast<uint16_t>(link.ServerUpperAddress),
                                 static_cast<uint16_t>(link.ServerLowerAddress), static_cast<uint32_t>(size)};
    context.Configured = true;
}

void SetConnected(HDLCContext &context, bool connected) {
    const int32_t value = connected ? 1 : 0;
    if (context.Connected == value) return;
    // Stored before the callback runs, so code reached from it already sees the new value.
    context.Connected = value;
    if (context.StateChanged) context.StateChanged();
}

// The context is only read: V(S) is not used here, and neither sequence number advances.
HdlcFrame CommandFrame(const HDLCContext &context, FrameKind kind) {
    HdlcFrame frame;
    frame.Kind = kind;
    frame.Destination = context.Server;
    frame.Source = context.Client;
    frame.PollFinal = true;
    frame.ReceiveSequence = context.ReceiveSequence; // N(R) = V(R); only I, RR and RNR carry it
    return frame;
}

} // namespace sextant
