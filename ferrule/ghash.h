// GHASH of NIST SP 800-38D: multiplication by the hash subkey H in GF(2^128), bit-reflected order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ferrule {

// H and, for the carry-less multiplication path, its powers; the layout belongs to the implementation.
struct GhashKey {
    alignas(16) std::uint8_t powers[8][16]; // powers[i] holds H^(i+1) in the implementation's form
    alignas(16) std::uint8_t folded[8][16]; // for carry-less multiplication: both halves of powers[i] XORed
    unsigned count;                         // how many powers are ready
};

struct GhashImpl {
    const char *name;
    // Prepares the key from H (16 bytes, as E(K, 0^128) gives it). `length_hint` is the number of bytes
    // the key will hash; an implementation may skip precomputation that only pays for long inputs.
    void (*init)(GhashKey &key, const std::uint8_t h[16], std::size_t length_hint);
    // y = (y ^ block) * H for each of `blocks` full 16-byte blocks of `data`.
    void (*update)(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data, std::size_t blocks);
};

// Constant-time multiplication by masked integer products, plain C++.
extern const GhashImpl kPortableGhash;
// PCLMULQDQ, or nullptr when this build has none.
const GhashImpl *ClmulGhash();

} // namespace ferrule
