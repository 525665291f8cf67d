// SPDX-License-Identifier: MIT
// GHASH with PCLMULQDQ: Karatsuba multiplication (three carry-less products per block); as many blocks
// as the key has powers (8 for the AES-NI engine, 16 or 32 for the wide ones) are multiplied by
// H^n ... H^1 and summed before a single reduction. The powers are
// computed level by level (H^(m+1) ... H^(2m) from H^m and H^1 ... H^m), so the multiplications of a
// level are independent and overlap in the pipeline.
#include "ferrule/ghash.h"

#if defined(__x86_64__) || defined(__i386__)

#include "ferrule/x86_inline.h"

namespace ferrule {
namespace {

FERRULE_X86 inline void Store(std::uint8_t *p, __m128i x) {
    _mm_store_si128(reinterpret_cast<__m128i *>(p), x);
}

FERRULE_X86 inline __m128i Load(const std::uint8_t *p) {
    return _mm_load_si128(reinterpret_cast<const __m128i *>(p));
}

FERRULE_X86 inline void StorePower(GhashKey &key, unsigned k, __m128i power) {
    Store(key.powers[PowerIndex(k)], power);
    Store(key.folded[PowerIndex(k)], x86::Fold(power));
}

template <unsigned Most>
FERRULE_X86 void Init(GhashKey &key, const std::uint8_t h[16], std::size_t blocks_hint) {
    const unsigned count = PowersFor(blocks_hint, Most);
    const __m128i h1 = x86::KeyForm(x86::LoadBlock(h));
    StorePower(key, 1, h1);
    key.count = count;
    if (count <= 1) return;
    // H^2 .. H^8 in registers, three levels deep, each level only when the count asks for it.
    const __m128i h2 = x86::Square(h1), f2 = x86::Fold(h2);
    StorePower(key, 2, h2);
    if (count <= 2) return;
    const __m128i h3 = x86::Multiply(h1, h2, f2), h4 = x86::Square(h2), f4 = x86::Fold(h4);
    StorePower(key, 3, h3);
    if (count <= 3) return;
    StorePower(key, 4, h4);
    const __m128i lower[4] = {h1, h2, h3, h4};
    for (unsigned k = 5; k <= 8 && k <= count; ++k)
        StorePower(key, k, x86::Multiply(lower[k - 5], h4, f4));
    for (unsigned m = 8; m < count; m *= 2) {
        const __m128i top = Load(key.powers[PowerIndex(m)]), top_folded = Load(key.folded[PowerIndex(m)]);
        for (unsigned i = 1; i <= m && m + i <= count; ++i) {
            const __m128i power = x86::Multiply(Load(key.powers[PowerIndex(i)]), top, top_folded);
            StorePower(key, m + i, power);
        }
    }
}

FERRULE_X86 void Update(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data,
                        std::size_t blocks) {
    const __m128i *powers = reinterpret_cast<const __m128i *>(key.powers);
    const __m128i *folded = reinterpret_cast<const __m128i *>(key.folded);
    __m128i acc = x86::LoadBlock(y);
    for (; blocks > key.count && key.count >= 8; blocks -= 8, data += 128)
        acc = x86::Hash8(acc, data, powers + PowerIndex(8), folded + PowerIndex(8));
    while (blocks > 0) {
        const std::size_t n = blocks < key.count ? blocks : key.count;
        acc = x86::HashBlocks(acc, data, n, powers + PowerIndex(static_cast<unsigned>(n)),
                              folded + PowerIndex(static_cast<unsigned>(n)));
        blocks -= n;
        data += 16 * n;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(y), x86::ByteReverse(acc));
}

} // namespace

const GhashImpl *ClmulGhash() {
    static const GhashImpl impl{"pclmulqdq", Init<8>, Update};
    return &impl;
}

GhashInit ClmulGhashInit(unsigned most) {
    return most <= 8 ? Init<8> : most <= 16 ? Init<16> : Init<kMaxPowers>;
}

} // namespace ferrule

#else

namespace ferrule {
const GhashImpl *ClmulGhash() {
    return nullptr;
}
GhashInit ClmulGhashInit(unsigned) {
    return nullptr;
}
} // namespace ferrule

#endif
