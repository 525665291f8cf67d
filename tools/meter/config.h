// What a simulated meter is told on its command line.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/address.h"
#include "tools/common/protection.h"

namespace dlmsmeter {

enum class Authentication { None, Low, HighGmac };

struct MeterConfig {
    dlmstool::ServerAddress Address; // the HDLC address the meter answers to
    int ClientAddress = -1;          // the only client accepted, -1 for any
    unsigned MaxInfo = 128;          // HDLC information field, both directions
    unsigned Window = 1;
    unsigned MaxPdu = 1024; // the server's maximum receive PDU size
    Authentication Auth = Authentication::None;
    std::string Password;             // low-level authentication
    bool Ciphered = false;            // LN_WITH_CIPHERING, glo-ciphered xDLMS APDUs
    dlmstool::SecuritySetup Security; // the meter's system title and the keys
    uint32_t FirstCounter = 1;        // the meter's own first invocation counter
    unsigned ProfileEntries = 240;    // rows of the load profile
};

} // namespace dlmsmeter
