// SPDX-License-Identifier: MIT
#include "ferrule/gcm_x86.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>

// The fused loop holds sixteen blocks and three partial products at once; the three-operand AVX
// encodings of the same AES-NI and PCLMULQDQ instructions save the register copies that the SSE forms
// need. The engine uses this loop only on CPUs with AVX.
#define FERRULE_X86 __attribute__((target("aes,pclmul,avx")))
#include "ferrule/x86_inline.h"

namespace ferrule {
namespace {

// While chunk k is encrypted, the ciphertext of chunk k - 1 is multiplied by H^8 ... H^1, one block per
// AES round.
FERRULE_X86 std::size_t Seal(const AesKeySchedule &schedule, const GhashKey &key, const std::uint8_t iv[12],
                             std::uint32_t counter, const std::uint8_t *in, std::uint8_t *out,
                             std::size_t length, std::uint8_t y[16]) {
    const std::size_t chunks = length / 128;
    if (chunks == 0 || key.count < 8) return 0;
    const __m128i *rk = x86::RoundKeys(schedule.words);
    const __m128i *powers = reinterpret_cast<const __m128i *>(key.powers[PowerIndex(8)]);
    const __m128i *folded = reinterpret_cast<const __m128i *>(key.folded[PowerIndex(8)]);
    std::uint8_t iv_block[16] = {};
    std::memcpy(iv_block, iv, 12);
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i *>(iv_block));
    __m128i acc = x86::LoadBlock(y);

    __m128i b[8];
    x86::CounterBlocks<8>(b, base, counter);
    x86::Encrypt<8>(rk, b);
    x86::XorStore<8>(b, in, out);
    for (std::size_t k = 1; k < chunks; ++k) {
        const std::uint8_t *previous = out + 128 * (k - 1);
        counter += 8;
        x86::CounterBlocks<8>(b, base, counter);
        x86::Whiten<8>(b, _mm_load_si128(rk));
        x86::Product p = x86::ZeroProduct();
        x86::MulAdd(p, _mm_xor_si128(acc, x86::LoadBlock(previous)), _mm_load_si128(powers),
                    _mm_load_si128(folded));
#pragma GCC unroll 9
        for (int r = 1; r < 10; ++r) {
            x86::Round<8>(b, _mm_load_si128(rk + r));
            if (r < 8)
                x86::MulAdd(p, x86::LoadBlock(previous + 16 * r), _mm_load_si128(powers + r),
                            _mm_load_si128(folded + r));
        }
        x86::LastRound<8>(b, _mm_load_si128(rk + 10));
        acc = x86::Reduce(p);
        x86::XorStore<8>(b, in + 128 * k, out + 128 * k);
    }
    acc = x86::Hash8(acc, out + 128 * (chunks - 1), powers, folded);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(y), x86::ByteReverse(acc));
    return 128 * chunks;
}

} // namespace

FusedSeal X86FusedSeal() {
    return Seal;
}

} // namespace ferrule

#else

namespace ferrule {
FusedSeal X86FusedSeal() {
    return nullptr;
}
} // namespace ferrule

#endif
