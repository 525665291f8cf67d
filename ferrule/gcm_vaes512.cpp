// SPDX-License-Identifier: MIT
// GCM with VAES and VPCLMULQDQ in 512-bit registers (AVX-512 F, BW and VL): the wide loops of
// x86_wide.h over four blocks per register.
#include "ferrule/gcm_wide.h"

#if defined(__x86_64__) || defined(__i386__)

// GCC 12's AVX-512 intrinsics start some results from an undefined register, which its own
// uninitialised-value analysis then reports inside the intrinsic headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define FERRULE_X86 __attribute__((target("aes,pclmul,avx2,avx512f,avx512bw,avx512vl,vaes,vpclmulqdq")))
#include "ferrule/x86_wide.h"

namespace ferrule {
namespace {

struct Zmm {
    using R = __m512i;
    static constexpr int kLanes = 4;
    FERRULE_X86 static R Load(const std::uint8_t *p) { return _mm512_loadu_si512(p); }
    FERRULE_X86 static void Store(std::uint8_t *p, R x) { _mm512_storeu_si512(p, x); }
    FERRULE_X86 static R Zero() { return _mm512_setzero_si512(); }
    FERRULE_X86 static R Xor(R a, R b) { return _mm512_xor_si512(a, b); }
    FERRULE_X86 static R Add32(R a, R b) { return _mm512_add_epi32(a, b); }
    FERRULE_X86 static R AesEnc(R a, R k) { return _mm512_aesenc_epi128(a, k); }
    FERRULE_X86 static R AesEncLast(R a, R k) { return _mm512_aesenclast_epi128(a, k); }
    template <int Select> FERRULE_X86 static R Clmul(R a, R b) { return _mm512_clmulepi64_epi128(a, b, Select); }
    template <int Order> FERRULE_X86 static R Shuffle32(R a) {
        return _mm512_shuffle_epi32(a, static_cast<_MM_PERM_ENUM>(Order));
    }
    FERRULE_X86 static R ShuffleBytes(R a, R mask) { return _mm512_shuffle_epi8(a, mask); }
    FERRULE_X86 static R Broadcast(__m128i x) { return _mm512_broadcast_i32x4(x); }
    FERRULE_X86 static R FromLow(__m128i x) { return _mm512_zextsi128_si512(x); }
    FERRULE_X86 static R LaneIndex() { return _mm512_set_epi32(0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0); }
    FERRULE_X86 static __m128i SumLanes(R x) {
        const __m128i low = _mm_xor_si128(_mm512_castsi512_si128(x), _mm512_extracti32x4_epi32(x, 1));
        return _mm_xor_si128(low, _mm_xor_si128(_mm512_extracti32x4_epi32(x, 2), _mm512_extracti32x4_epi32(x, 3)));
    }
};

} // namespace

const Engine *Vaes512Engine() {
    return wide::MakeEngine<Zmm>("vaes-512", "vpclmulqdq-512");
}

} // namespace ferrule

#else

namespace ferrule {
const Engine *Vaes512Engine() {
    return nullptr;
}
} // namespace ferrule

#endif
