// SPDX-License-Identifier: MIT
// HDLCContext: the library's state of one link, created by HDLCCreateInstance. It holds copies of the
// host's callbacks and addresses (taken at each HDLCConnect), the negotiated maximum information length,
// the sequence numbers V(S) and V(R) and the connected flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sextant.h"
#include "sextant/frame.h"

struct HDLCContext {
    HDLCPutBytesCallback PutBytes = nullptr;
    HDLCGetByteCallback GetByte = nullptr;
    HDLCStateChangedCallback StateChanged = nullptr;
    sextant::HdlcAddress Client;
    sextant::HdlcAddress Server;
    uint32_t MaxInfoTransmit = 128; // largest information field sent, LLC header included
    uint8_t SendSequence = 0;       // V(S), 0 to 7
    uint8_t ReceiveSequence = 0;    // V(R), 0 to 7
    int32_t Connected = 0;
    bool Configured = false; // an HDLCConnect has copied callbacks and addresses
    // The answer being collected, reused from frame to frame: at most a whole frame with both flags.
    std::array<uint8_t, sextant::kMaxFrameLength + 2> Received{};
    // The response being assembled. Its storage stays for the next exchange, up to kKeptResponseStorage
    // bytes, so that a run of exchanges grows it once.
    std::vector<uint8_t> Response;
};

namespace sextant {

// The most response storage a context keeps between exchanges (1 MiB); a larger one is released after
// its exchange.
inline constexpr size_t kKeptResponseStorage = size_t{1} << 20;

// Copies callbacks and addresses from the host's record (HDLCConnect). Throws "Illegal server address
// size" for a ServerAddressSize other than 1, 2 or 4, and then changes nothing.
void TakeLinkSettings(HDLCContext &context, const HDLCLink &link);

// Sets the connected flag; calls StateChanged when the flag changes and the callback is present.
void SetConnected(HDLCContext &context, bool connected);

// A command frame of the given kind from the client to the server with the poll bit set and, for the
// kinds that carry it, N(R) = V(R).
HdlcFrame CommandFrame(const HDLCContext &context, FrameKind kind);

} // namespace sextant
