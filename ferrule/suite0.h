// SPDX-License-Identifier: MIT
// Security suite 0 of DLMS/COSEM: the ciphered frame SC | IC | body | tag, its IV and AAD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrule/gcm.h"

namespace ferrule {

constexpr std::size_t kHeaderSize = 5; // SC and the 4-byte invocation counter
constexpr std::size_t kTagSize = 12;   // the leading bytes of the 16-byte GCM tag
constexpr std::uint8_t kAuthentication = 0x10;
constexpr std::uint8_t kEncryption = 0x20;

// EK (the AES key) and AK (part of the AAD only), 16 bytes each.
struct SuiteKeys {
    std::uint8_t ek[16];
    std::uint8_t ak[16];
};

// The length of the frame that protects `apdu_length` bytes under `sc`; throws when `sc` selects
// neither authentication nor encryption (such a frame would drop the APDU).
std::size_t ProtectedLength(std::uint8_t sc, std::size_t apdu_length);

// Writes the ProtectedLength(sc, apdu.size) bytes of the frame to `frame`, which must not overlap the
// APDU.
void ProtectApdu(const Engine &engine, std::uint8_t sc, Bytes apdu, const std::uint8_t system_title[8],
                 const SuiteKeys &keys, std::uint32_t invocation_counter, std::uint8_t *frame);

// Checks and opens a frame: the layout, then the tag ("Deciphering FAILED"), then the capacity ("APDU
// buffer too small"); only then is the APDU written to `out`, which must not overlap the frame. Returns
// the APDU's length.
std::size_t UnprotectApdu(const Engine &engine, Bytes frame, const std::uint8_t system_title[8],
                          const SuiteKeys &keys, std::uint8_t *out, std::size_t capacity);

} // namespace ferrule
