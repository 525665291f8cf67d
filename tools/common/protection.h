// SPDX-License-Identifier: MIT
// Suite-0 protection through ferrule for the tools: one party's system title and keys, and the
// GMAC answer of the high-level authentication.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

struct SecuritySetup {
    Bytes SystemTitle;         // 8 bytes
    std::string EncryptionKey; // hexadecimal text, as ferrule reads it
    std::string AuthenticationKey;
};

// The ciphered frame SC | IC | body | tag of the APDU; ToolError with ferrule's text on failure.
Bytes Protect(uint8_t securityControl, const Bytes &apdu, const SecuritySetup &setup, uint32_t counter);

// The APDU of a ciphered frame, checked against the tag; ToolError with ferrule's text on failure
// (status kExitSecurity for a failed tag check).
Bytes Unprotect(const Bytes &frame, const Bytes &systemTitle, const SecuritySetup &keys);

// The invocation counter of a ciphered frame (bytes 1 to 4); ToolError when shorter.
uint32_t FrameCounter(const Bytes &frame);

// f(challenge) of HIGH_SECURITY_GMAC: SC 0x10, the counter and the 12-byte GMAC tag over the
// challenge, computed with the responder's system title and the keys.
Bytes GmacResponse(const Bytes &challenge, const SecuritySetup &setup, uint32_t counter);

// True when `answer` is the f(challenge) that the party with `systemTitle` must send, using the
// counter the answer carries.
bool CheckGmacResponse(const Bytes &answer, const Bytes &challenge, const Bytes &systemTitle,
                       const SecuritySetup &keys);

// A challenge of random bytes for HIGH_SECURITY_GMAC, from the system's random source.
Bytes RandomChallenge(size_t size = 16);

} // namespace dlmstool
