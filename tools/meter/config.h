// SPDX-License-Identifier: MIT
// What a simulated meter is told on its command line.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/address.h"
#include "tools/common/protection.h"
#include "tools/meter/association.h"
#include "tools/meter/date_time.h"

namespace dlmsmeter {

enum class Authentication { None, Low, HighGmac };

// Deliberately broken behaviours for tests of clients. The engine plays DropOversize, EndlessBlocks,
// Malformed and ForgedTag; the channel the others.
enum class Misbehaviour {
    None,
    Silent,          // never answers
    Garbage,         // answers every input with noise
    Trickle,         // answers correctly, one byte every 0.4 s
    DropMidResponse, // sends half of the first answer to a Get, Set or Action, then hangs up
    SlowHeader,      // wrapper: announces 65535 bytes, then trickles
    DropOversize,    // ignores a request longer than its maximum receive PDU instead of refusing it
    EndlessBlocks,   // answers every Get in data blocks of which none is the last
    Malformed,       // answers Get, Set and Action with APDUs cut in half (before ciphering)
    ForgedTag,       // ciphered answers to Get, Set and Action carry a wrong GCM tag
};

// The conformance the meter offers: block transfer with get, set and action, multiple references,
// get, set, selective access and action. An InitiateRequest gets the bits it shares with these.
inline constexpr uint32_t kOfferedConformance = ConformanceBit(11) | ConformanceBit(12) | ConformanceBit(13) |
                                                ConformanceBit(14) | ConformanceBit(19) | ConformanceBit(20) |
                                                ConformanceBit(21) | ConformanceBit(23);

struct MeterConfig {
    dlmstool::ServerAddress Address; // the HDLC address the meter answers to
    int ClientAddress = -1;          // the only client accepted, -1 for any
    unsigned MaxInfo = 128;          // HDLC information field, both directions
    unsigned Window = 1;
    unsigned MaxPdu = 1024; // the server's maximum receive PDU size, also the most it sends
    Authentication Auth = Authentication::None;
    std::string Password;             // low-level authentication
    bool Ciphered = false;            // LN_WITH_CIPHERING, glo-ciphered xDLMS APDUs
    dlmstool::SecuritySetup Security; // the meter's system title and the keys
    uint32_t FirstCounter = 1;        // the meter's own first invocation counter
    unsigned ProfileEntries = 240;    // rows of the load profile
    uint32_t Conformance = kOfferedConformance;
    DeviationSign Deviation = DeviationSign::Standard;
    Misbehaviour Misbehave = Misbehaviour::None;
};

} // namespace dlmsmeter
