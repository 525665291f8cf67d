// AES-128 with the AES-NI instructions. Each function carries its own target attribute, so the rest of
// the library stays baseline x86-64 and this code runs only after the CPUID probe (engine.cpp) found
// the instructions. Counter mode keeps eight blocks in flight to cover the latency of AESENC.
#include "ferrule/aes.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>

#include "ferrule/wipe.h"
#include "ferrule/x86_inline.h"

namespace ferrule {
namespace {

// One step of the key schedule. SubWord(RotWord(w3)) ^ rcon comes from AESENCLAST on a register whose
// four columns all hold RotWord(w3) (PSHUFB puts it there): ShiftRows then moves nothing, SubBytes is
// the S-box, and the round key supplies rcon. This is several times faster than AESKEYGENASSIST.
FERRULE_X86 inline __m128i ExpandStep(__m128i key, __m128i rcon) {
    const __m128i rot_word = _mm_set1_epi32(0x0C0F0E0D);
    const __m128i t = _mm_aesenclast_si128(_mm_shuffle_epi8(key, rot_word), rcon);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 8));
    return _mm_xor_si128(key, t);
}

FERRULE_X86 void Expand(AesKeySchedule &schedule, const std::uint8_t key[16]) {
    __m128i *rk = reinterpret_cast<__m128i *>(schedule.words);
    __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i *>(key));
    __m128i rcon = _mm_set1_epi32(1);
    rk[0] = k;
    for (int i = 1; i <= 8; ++i, rcon = _mm_slli_epi32(rcon, 1))
        rk[i] = k = ExpandStep(k, rcon);
    rk[9] = k = ExpandStep(k, _mm_set1_epi32(0x1B));
    rk[10] = ExpandStep(k, _mm_set1_epi32(0x36));
}

FERRULE_X86 void EncryptBlocks(const AesKeySchedule &schedule, const std::uint8_t *in, std::uint8_t *out,
                               std::size_t count) {
    const __m128i *rk = x86::RoundKeys(schedule.words);
    for (; count > 0; --count, in += 16, out += 16) {
        __m128i b[1] = {_mm_loadu_si128(reinterpret_cast<const __m128i *>(in))};
        x86::Encrypt<1>(rk, b);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), b[0]);
    }
}

template <int N>
FERRULE_X86 inline void CtrBlocks(const __m128i *rk, __m128i base, std::uint32_t counter,
                                  const std::uint8_t *in, std::uint8_t *out) {
    __m128i b[N];
    x86::CounterBlocks<N>(b, base, counter);
    x86::Encrypt<N>(rk, b);
    x86::XorStore<N>(b, in, out);
}

FERRULE_X86 void Ctr32(const AesKeySchedule &schedule, const std::uint8_t iv[12], std::uint32_t counter,
                       const std::uint8_t *in, std::uint8_t *out, std::size_t length) {
    const __m128i *rk = x86::RoundKeys(schedule.words);
    std::uint8_t iv_block[16] = {};
    std::memcpy(iv_block, iv, 12);
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i *>(iv_block));
    for (; length >= 128; length -= 128, in += 128, out += 128, counter += 8)
        CtrBlocks<8>(rk, base, counter, in, out);
    if (length > 0) {
        // The last blocks (and a partial one) in one pass of eight, through a wiped buffer.
        Wiped<std::uint8_t[128]> tail;
        std::memcpy(tail.value, in, length);
        CtrBlocks<8>(rk, base, counter, tail.value, tail.value);
        std::memcpy(out, tail.value, length);
    }
}

} // namespace

const AesImpl *X86Aes() {
    static const AesImpl impl{"aes-ni", 11 * 16, Expand, EncryptBlocks, Ctr32};
    return &impl;
}

} // namespace ferrule

#else

namespace ferrule {
const AesImpl *X86Aes() {
    return nullptr;
}
} // namespace ferrule

#endif
