// SPDX-License-Identifier: MIT
// GHASH by constant-time carry-less multiplication built from ordinary integer multiplications: each
// operand is split into four masks of every fourth bit, so the carries of an integer product land in
// bits that the masks then drop. The 128-bit product uses Karatsuba on 64-bit halves; the upper half of
// each 64x64 product comes from the bit-reversed operands. No table, no secret-dependent branch.
#include <cstring>

#include "ferrule/ghash.h"
#include "ferrule/wipe.h"

namespace ferrule {
namespace {

using u64 = std::uint64_t;

constexpr u64 kM0 = 0x1111111111111111ull, kM1 = 0x2222222222222222ull, kM2 = 0x4444444444444444ull,
              kM3 = 0x8888888888888888ull;

// Low 64 bits of the carry-less product x * y.
inline u64 ClMulLow(u64 x, u64 y) {
    const u64 x0 = x & kM0, x1 = x & kM1, x2 = x & kM2, x3 = x & kM3;
    const u64 y0 = y & kM0, y1 = y & kM1, y2 = y & kM2, y3 = y & kM3;
    u64 z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
    u64 z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
    u64 z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
    u64 z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
    return (z0 & kM0) | (z1 & kM1) | (z2 & kM2) | (z3 & kM3);
}

inline u64 Reverse64(u64 x) {
    x = ((x & 0x5555555555555555ull) << 1) | ((x >> 1) & 0x5555555555555555ull);
    x = ((x & 0x3333333333333333ull) << 2) | ((x >> 2) & 0x3333333333333333ull);
    x = ((x & 0x0F0F0F0F0F0F0F0Full) << 4) | ((x >> 4) & 0x0F0F0F0F0F0F0F0Full);
    x = ((x & 0x00FF00FF00FF00FFull) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFull);
    x = ((x & 0x0000FFFF0000FFFFull) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFull);
    return (x << 32) | (x >> 32);
}

inline u64 LoadBe64(const std::uint8_t *p) {
    u64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

inline void StoreBe64(std::uint8_t *p, u64 v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

void Init(GhashKey &key, const std::uint8_t h[16], std::size_t) {
    std::memcpy(key.powers[PowerIndex(1)], h, 16);
    key.count = 1;
}

void Update(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data, std::size_t blocks) {
    const std::uint8_t *h = key.powers[PowerIndex(1)];
    const u64 h1 = LoadBe64(h), h0 = LoadBe64(h + 8);
    const u64 h0r = Reverse64(h0), h1r = Reverse64(h1);
    const u64 h2 = h0 ^ h1, h2r = h0r ^ h1r;
    u64 y1 = LoadBe64(y), y0 = LoadBe64(y + 8);
    for (; blocks > 0; --blocks, data += 16) {
        y1 ^= LoadBe64(data);
        y0 ^= LoadBe64(data + 8);
        const u64 y0r = Reverse64(y0), y1r = Reverse64(y1);
        const u64 y2 = y0 ^ y1, y2r = y0r ^ y1r;

        const u64 z0 = ClMulLow(y0, h0), z1 = ClMulLow(y1, h1);
        u64 z2 = ClMulLow(y2, h2);
        u64 z0h = ClMulLow(y0r, h0r), z1h = ClMulLow(y1r, h1r), z2h = ClMulLow(y2r, h2r);
        z2 ^= z0 ^ z1;
        z2h ^= z0h ^ z1h;
        z0h = Reverse64(z0h) >> 1;
        z1h = Reverse64(z1h) >> 1;
        z2h = Reverse64(z2h) >> 1;

        // The 256-bit product v3:v2:v1:v0, shifted left by one for the reflected bit order, then
        // reduced modulo x^128 + x^7 + x^2 + x + 1.
        u64 v0 = z0, v1 = z0h ^ z2, v2 = z1 ^ z2h, v3 = z1h;
        v3 = (v3 << 1) | (v2 >> 63);
        v2 = (v2 << 1) | (v1 >> 63);
        v1 = (v1 << 1) | (v0 >> 63);
        v0 = v0 << 1;
        v2 ^= v0 ^ (v0 >> 1) ^ (v0 >> 2) ^ (v0 >> 7);
        v1 ^= (v0 << 63) ^ (v0 << 62) ^ (v0 << 57);
        v3 ^= v1 ^ (v1 >> 1) ^ (v1 >> 2) ^ (v1 >> 7);
        v2 ^= (v1 << 63) ^ (v1 << 62) ^ (v1 << 57);
        y0 = v2;
        y1 = v3;
    }
    StoreBe64(y, y1);
    StoreBe64(y + 8, y0);
}

} // namespace

const GhashImpl kPortableGhash{"portable", Init, Update};

} // namespace ferrule
