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

template <int Rcon> FERRULE_X86 inline __m128i ExpandStep(__m128i key) {
    const __m128i t = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key, Rcon), 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, t);
}

FERRULE_X86 void Expand(AesKeySchedule &schedule, const std::uint8_t key[16]) {
    __m128i *rk = reinterpret_cast<__m128i *>(schedule.words);
    rk[0] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(key));
    rk[1] = ExpandStep<0x01>(rk[0]);
    rk[2] = ExpandStep<0x02>(rk[1]);
    rk[3] = ExpandStep<0x04>(rk[2]);
    rk[4] = ExpandStep<0x08>(rk[3]);
    rk[5] = ExpandStep<0x10>(rk[4]);
    rk[6] = ExpandStep<0x20>(rk[5]);
    rk[7] = ExpandStep<0x40>(rk[6]);
    rk[8] = ExpandStep<0x80>(rk[7]);
    rk[9] = ExpandStep<0x1B>(rk[8]);
    rk[10] = ExpandStep<0x36>(rk[9]);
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
    for (; length >= 16; length -= 16, in += 16, out += 16, ++counter)
        CtrBlocks<1>(rk, base, counter, in, out);
    if (length > 0) {
        Wiped<std::uint8_t[16]> tail;
        std::memcpy(tail.value, in, length);
        CtrBlocks<1>(rk, base, counter, tail.value, tail.value);
        std::memcpy(out, tail.value, length);
    }
}

} // namespace

const AesImpl *X86Aes() {
    static const AesImpl impl{"aes-ni", Expand, EncryptBlocks, Ctr32};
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
