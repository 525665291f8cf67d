// SPDX-License-Identifier: MIT
// Suite-0 protection through libferrule: the client's keys, ciphering with a counter the caller
// reserved, deciphering of the meter's replies, and the GMAC answers of HIGH_SECURITY_GMAC. Keys stay
// in memory only while the session lives and are wiped when it ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parley/bytes.h"

namespace parley {

using SystemTitle = std::array<uint8_t, 8>;

class Keys {
public:
    Keys() = default;
    Keys(std::string encryption, std::string authentication)
        : encryption_(std::move(encryption)), authentication_(std::move(authentication)) {}
    ~Keys();
    Keys(const Keys &) = delete;
    Keys &operator=(const Keys &) = delete;
    Keys(Keys &&) = default;
    Keys &operator=(Keys &&) = default;

    // Checks both texts through ferrule (32 hexadecimal digits each); a bad argument otherwise.
    void Check() const;
    // SC | IC | ciphertext | tag of the APDU.
    Bytes Protect(uint8_t securityControl, const uint8_t *apdu, size_t size, const SystemTitle &title,
                  uint32_t counter) const;
    // The APDU of a ciphered frame from the party with `title`; a security failure when the tag fails.
    Bytes Unprotect(const uint8_t *frame, size_t size, const SystemTitle &title) const;
    // f(challenge) = SC 10 | IC | GMAC tag over the challenge, with the title of the answering party.
    Bytes GmacAnswer(const Bytes &challenge, const SystemTitle &title, uint32_t counter) const;
    // The fingerprint of the key pair kept in the counter store (a GMAC tag of a fixed text).
    std::string Fingerprint() const;

private:
    std::string encryption_;
    std::string authentication_;
};

// Compares two byte strings in time that depends on their lengths only.
bool SameBytes(const uint8_t *a, const uint8_t *b, size_t size);

} // namespace parley
