// SPDX-License-Identifier: MIT
// AES-128 with the AES-NI instructions. Each function carries its own target attribute, so the rest of
// the library stays baseline x86-64 and this code runs only after the CPUID probe (engine.cpp) found
// the instructions. Counter mode keeps eight blocks in flight to cover the latency of AESENC; the last
// few blocks of a message, and short runs of single blocks, go through one pass of their own width.
#include "ferrule/aes.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>
#include <type_traits>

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

// Calls body(std::integral_constant<int, n>) for n from 1 to 8, so that a short run of blocks gets a
// pass of exactly its own width.
template <class Body> FERRULE_X86 inline void WithWidth(std::size_t n, Body &&body) {
    switch (n) {
    case 1: return body(std::integral_constant<int, 1>{});
    case 2: return body(std::integral_constant<int, 2>{});
    case 3: return body(std::integral_constant<int, 3>{});
    case 4: return body(std::integral_constant<int, 4>{});
    case 5: return body(std::integral_constant<int, 5>{});
    case 6: return body(std::integral_constant<int, 6>{});
    case 7: return body(std::integral_constant<int, 7>{});
    default: return body(std::integral_constant<int, 8>{});
    }
}

template <int N>
FERRULE_X86 inline void EncryptN(const __m128i *rk, const std::uint8_t *in, std::uint8_t *out) {
    __m128i b[N];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        b[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16 * i));
    x86::Encrypt<N>(rk, b);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), b[i]);
}

FERRULE_X86 void EncryptBlocks(const AesKeySchedule &schedule, const std::uint8_t *in, std::uint8_t *out,
                               std::size_t count) {
    const __m128i *rk = x86::RoundKeys(schedule.words);
    for (; count >= 8; count -= 8, in += 128, out += 128)
        EncryptN<8>(rk, in, out);
    if (count > 0) WithWidth(count, [&](auto n) { EncryptN<decltype(n)::value>(rk, in, out); });
}

// Counter mode over the last `length` bytes (1 to 128): N = the number of blocks, the last one
// possibly partial and then taken through a wiped block.
template <int N>
FERRULE_X86 inline void CtrTail(const __m128i *rk, __m128i base, std::uint32_t counter, const std::uint8_t *in,
                                std::uint8_t *out, std::size_t length) {
    __m128i b[N];
    x86::CounterBlocks<N>(b, base, counter);
    x86::Encrypt<N>(rk, b);
    const std::size_t whole = length / 16;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(i) < whole) {
            const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), _mm_xor_si128(b[i], data));
        }
    }
    if (whole < N) {
        Wiped<std::uint8_t[16]> last;
        const std::size_t rest = length - 16 * whole;
        std::memcpy(last.value, in + 16 * whole, rest);
        x86::XorStore<1>(b + whole, last.value, last.value);
        std::memcpy(out + 16 * whole, last.value, rest);
    }
}

FERRULE_X86 void Ctr32(const AesKeySchedule &schedule, const std::uint8_t iv[12], std::uint32_t counter,
                       const std::uint8_t *in, std::uint8_t *out, std::size_t length) {
    const __m128i *rk = x86::RoundKeys(schedule.words);
    std::uint8_t iv_block[16] = {};
    std::memcpy(iv_block, iv, 12);
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i *>(iv_block));
    for (; length >= 128; length -= 128, in += 128, out += 128, counter += 8) {
        __m128i b[8];
        x86::CounterBlocks<8>(b, base, counter);
        x86::Encrypt<8>(rk, b);
        x86::XorStore<8>(b, in, out);
    }
    // The last blocks in one pass of their own width.
    if (length > 0)
        WithWidth((length + 15) / 16,
                  [&](auto n) { CtrTail<decltype(n)::value>(rk, base, counter, in, out, length); });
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
