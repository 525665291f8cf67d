// SPDX-License-Identifier: MIT
// GHASH of NIST SP 800-38D: multiplication by the hash subkey H in GF(2^128), bit-reflected order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrule/wipe.h"

namespace ferrule {

// The most powers of H a key holds: one per block of the widest loop (32 blocks of 512-bit registers).
constexpr unsigned kMaxPowers = 32;

// H and, for the carry-less multiplication paths, its powers, highest first: powers[kMaxPowers - k]
// holds H^k in the implementation's form, so that a vector load at PowerIndex(n) gives H^n, H^(n-1), ...
// for consecutive blocks. The layout of one power belongs to the implementation.
struct GhashKey {
    alignas(64) std::uint8_t powers[kMaxPowers][16];
    alignas(64) std::uint8_t folded[kMaxPowers][16]; // carry-less paths: both halves of powers[i] XORed
    unsigned count;                                  // how many powers are ready (H^1 .. H^count)
};

constexpr unsigned PowerIndex(unsigned k) {
    return kMaxPowers - k;
}

// How many powers a key that hashes `blocks` blocks per tag asks for: one per block (at least H),
// at most `most` (no more than the widest loop of the engine uses: each power costs one
// multiplication). Five to eight blocks take half as many powers, rounded up, and are hashed in two
// groups: the second reduction costs less than the powers it saves.
constexpr unsigned PowersFor(std::size_t blocks, unsigned most) {
    if (blocks > 4 && blocks <= 8) blocks = (blocks + 1) / 2;
    return blocks < 1 ? 1u : blocks < most ? static_cast<unsigned>(blocks) : most;
}

// Wipes the powers that were set and the count.
inline void WipeGhashKey(GhashKey &key) noexcept {
    const unsigned count = key.count < kMaxPowers ? key.count : kMaxPowers;
    SecureWipe(key.powers[PowerIndex(count)], 16 * count);
    SecureWipe(key.folded[PowerIndex(count)], 16 * count);
    SecureWipe(&key.count, sizeof key.count);
}

struct GhashImpl {
    const char *name;
    // Prepares the key from H (16 bytes, as E(K, 0^128) gives it). `blocks_hint` is the number of blocks
    // one hash will take; an implementation computes the powers that pay for that many.
    void (*init)(GhashKey &key, const std::uint8_t h[16], std::size_t blocks_hint);
    // y = (y ^ block) * H for each of `blocks` full 16-byte blocks of `data`. With at least `blocks`
    // powers ready the carry-less paths sum all products before one reduction.
    void (*update)(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data, std::size_t blocks);
};

// Constant-time multiplication by masked integer products, plain C++.
extern const GhashImpl kPortableGhash;
// PCLMULQDQ, or nullptr when this build has none; it computes up to eight powers of H.
const GhashImpl *ClmulGhash();
// The PCLMULQDQ key preparation computing up to `most` powers (8, 16 or kMaxPowers), for the wide loops.
using GhashInit = void (*)(GhashKey &key, const std::uint8_t h[16], std::size_t blocks_hint);
GhashInit ClmulGhashInit(unsigned most);

} // namespace ferrule
