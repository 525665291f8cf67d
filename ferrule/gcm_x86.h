// GCM encryption with AES-NI and PCLMULQDQ in one pass: counter mode and GHASH of the ciphertext
// interleaved, so that the AES and the carry-less multiplication units work at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrule/aes.h"
#include "ferrule/ghash.h"

namespace ferrule {

// Encrypts `chunks` whole 128-byte chunks by counter mode from IV || counter and hashes the ciphertext
// into y. The GHASH key must hold eight powers.
using FusedSeal = void (*)(const AesKeySchedule &schedule, const GhashKey &key, const std::uint8_t iv[12],
                           std::uint32_t counter, const std::uint8_t *in, std::uint8_t *out,
                           std::size_t chunks, std::uint8_t y[16]);

// The AES-NI/PCLMULQDQ version in AVX encoding (the CPU must have AVX), or nullptr when this build has
// none.
FusedSeal X86FusedSeal();

} // namespace ferrule
