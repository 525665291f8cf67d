// SPDX-License-Identifier: MIT
// AES-128 block encryption (FIPS-197): the key schedule and the operations each implementation offers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ferrule {

// An expanded key; its layout belongs to the implementation that expanded it (11 bitsliced round keys
// of 8 words for the portable one, 11 round keys of 16 bytes for AES-NI).
struct AesKeySchedule {
    alignas(64) std::uint64_t words[88];
};

// One AES-128 implementation. Every function is constant-time in the key and the data.
struct AesImpl {
    const char *name;
    std::size_t schedule_bytes; // how much of AesKeySchedule the expansion writes (and a wipe clears)
    void (*expand)(AesKeySchedule &schedule, const std::uint8_t key[16]);
    // Encrypts `count` independent 16-byte blocks (in and out may be the same buffer).
    void (*encrypt_blocks)(const AesKeySchedule &schedule, const std::uint8_t *in, std::uint8_t *out,
                           std::size_t count);
    // Counter mode with a 96-bit IV: block i of the data is XORed with the encryption of
    // IV || (counter + i) (the 32-bit counter big-endian, wrapping); a final partial block uses only as
    // many key-stream bytes as it has. `out` may equal `in`, or lie before it.
    void (*ctr32)(const AesKeySchedule &schedule, const std::uint8_t iv[12], std::uint32_t counter,
                  const std::uint8_t *in, std::uint8_t *out, std::size_t length);
};

// The bitsliced implementation in plain C++ (no tables, no secret-dependent branches).
extern const AesImpl kPortableAes;
// The AES-NI implementation, or nullptr when this build has none (non-x86 targets).
const AesImpl *X86Aes();

} // namespace ferrule
