// GHASH with PCLMULQDQ: Karatsuba multiplication (three carry-less products per block); eight blocks
// are multiplied by H^8 ... H^1 and summed before a single reduction.
#include "ferrule/ghash.h"

#if defined(__x86_64__) || defined(__i386__)

#include "ferrule/x86_inline.h"

namespace ferrule {
namespace {

FERRULE_X86 inline void Store(std::uint8_t *p, __m128i x) {
    _mm_store_si128(reinterpret_cast<__m128i *>(p), x);
}

FERRULE_X86 void Init(GhashKey &key, const std::uint8_t h[16], std::size_t length_hint) {
    const __m128i h1 = x86::KeyForm(x86::LoadBlock(h)), h1_folded = x86::Fold(h1);
    Store(key.powers[0], h1);
    Store(key.folded[0], h1_folded);
    key.count = 1;
    if (length_hint < 128) return;
    __m128i power = h1;
    for (unsigned i = 1; i < 8; ++i) {
        x86::Product p = x86::ZeroProduct();
        x86::MulAdd(p, power, h1, h1_folded);
        power = x86::Reduce(p);
        Store(key.powers[i], power);
        Store(key.folded[i], x86::Fold(power));
    }
    key.count = 8;
}

FERRULE_X86 void Update(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data,
                        std::size_t blocks) {
    const __m128i *powers = reinterpret_cast<const __m128i *>(key.powers);
    const __m128i *folded = reinterpret_cast<const __m128i *>(key.folded);
    __m128i acc = x86::LoadBlock(y);
    if (key.count == 8)
        for (; blocks >= 8; blocks -= 8, data += 128)
            acc = x86::Hash8(acc, data, powers, folded);
    const __m128i h1 = _mm_load_si128(powers), h1_folded = _mm_load_si128(folded);
    for (; blocks > 0; --blocks, data += 16) {
        x86::Product p = x86::ZeroProduct();
        x86::MulAdd(p, _mm_xor_si128(acc, x86::LoadBlock(data)), h1, h1_folded);
        acc = x86::Reduce(p);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(y), x86::ByteReverse(acc));
}

} // namespace

const GhashImpl *ClmulGhash() {
    static const GhashImpl impl{"pclmulqdq", Init, Update};
    return &impl;
}

} // namespace ferrule

#else

namespace ferrule {
const GhashImpl *ClmulGhash() {
    return nullptr;
}
} // namespace ferrule

#endif
