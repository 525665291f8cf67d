// SPDX-License-Identifier: MIT
// GCM encryption with AES-NI and PCLMULQDQ in one pass: counter mode and GHASH of the ciphertext
// interleaved, so that the AES and the carry-less multiplication units work at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrule/aes.h"
#include "ferrule/ghash.h"

namespace ferrule {

// Encrypts the whole chunks of `length` bytes by counter mode from IV || counter and hashes the
// ciphertext into y; returns how many bytes that was (0 when the GHASH key lacks the powers a chunk
// needs). The caller does the rest.
using FusedSeal = std::size_t (*)(const AesKeySchedule &schedule, const GhashKey &key,
                                  const std::uint8_t iv[12], std::uint32_t counter, const std::uint8_t *in,
                                  std::uint8_t *out, std::size_t length, std::uint8_t y[16]);

// The AES-NI/PCLMULQDQ version in AVX encoding (the CPU must have AVX), or nullptr when this build has
// none.
FusedSeal X86FusedSeal();

} // namespace ferrule
