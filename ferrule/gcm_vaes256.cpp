// SPDX-License-Identifier: MIT
// GCM with VAES and VPCLMULQDQ in 256-bit registers (AVX2 CPUs that have the two, without AVX-512):
// the wide loops of x86_wide.h over two blocks per register.
#include "ferrule/gcm_wide.h"

#if defined(__x86_64__) || defined(__i386__)

// Describes a 256-bit register to the shared templates through Ymm, from which MakeEngine builds
// the engine. The target attribute enables the instructions only for the functions that carry it,
// so the rest of the library can still be built for older CPUs. Other architectures get a stub
// that returns nullptr.
#define FERRULE_X86 __attribute__((target("aes,pclmul,avx2,vaes,vpclmulqdq")))
#include "ferrule/x86_wide.h"

namespace ferrule {
namespace {

struct Ymm {
    using R = __m256i;
    static constexpr int kLanes = 2;
    FERRULE_X86 static R Load(const std::uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const R *>(p)); }
    FERRULE_X86 static void Store(std::uint8_t *p, R x) { _mm256_storeu_si256(reinterpret_cast<R *>(p), x); }
    FERRULE_X86 static R Zero() { return _mm256_setzero_si256(); }
    FERRULE_X86 static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
    FERRULE_X86 static R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
    FERRULE_X86 static R AesEnc(R a, R k) { return _mm256_aesenc_epi128(a, k); }
    FERRULE_X86 static R AesEncLast(R a, R k) { return _mm256_aesenclast_epi128(a, k); }
    // The selector is a template parameter because the instruction needs it as a compile-time
    // constant; it applies to both lanes alike.
    template <int Select> FERRULE_X86 static R Clmul(R a, R b) { return _mm256_clmulepi64_epi128(a, b, Select); }
    template <int Order> FERRULE_X86 static R Shuffle32(R a) { return _mm256_shuffle_epi32(a, Order); }
    // Bytes move only within their own 128-bit lane, so the mask must hold a pattern for each
    // lane.
    FERRULE_X86 static R ShuffleBytes(R a, R mask) { return _mm256_shuffle_epi8(a, mask); }
    FERRULE_X86 static R Broadcast(__m128i x) { return _mm256_broadcastsi128_si256(x); }
    // Zero-extends; a plain cast would leave the upper lane undefined.
    FERRULE_X86 static R FromLow(__m128i x) { return _mm256_zextsi128_si256(x); }
    // Arguments run from the highest element down: the low lane is 0 and the high lane has 1 in
    // its lowest element.
    FERRULE_X86 static R LaneIndex() { return _mm256_set_epi32(0, 0, 0, 1, 0, 0, 0, 0); }
    FERRULE_X86 static __m128i SumLanes(R x) {
        return _mm_xor_si128(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
    }
};

} // namespace

const Engine *Vaes256Engine() {
    return wide::MakeEngine<Ymm>("vaes-256", "vpclmulqdq-256");
}

} // namespace ferrule

#else

namespace ferrule {
const Engine *Vaes256Engine() {
    return nullptr;
}
} // namespace ferrule

#endif
