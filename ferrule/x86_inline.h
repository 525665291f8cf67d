// SPDX-License-Identifier: MIT
// Inline building blocks for the AES-NI and PCLMULQDQ code: AES rounds over N blocks and the
// carry-less multiply-accumulate with one reduction. Included only by the x86 implementation files;
// every function carries the target attribute FERRULE_X86, which an including file may set to a wider
// instruction set before the include (gcm_x86.cpp asks for AVX encodings). The functions therefore
// have internal linkage: each file gets its own copy, compiled for its own target, and the linker can
// never hand a caller in a baseline file the copy built for a wider one.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#ifndef FERRULE_X86
#define FERRULE_X86 __attribute__((target("aes,pclmul,sse2,ssse3,sse4.1")))
#endif

namespace ferrule::x86 {
namespace {

// Round keys 0..10 of an AES-128 schedule.
FERRULE_X86 inline const __m128i *RoundKeys(const std::uint64_t *words) {
    return reinterpret_cast<const __m128i *>(words);
}

template <int N> FERRULE_X86 inline void Whiten(__m128i b[N], __m128i k) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        b[i] = _mm_xor_si128(b[i], k);
}

template <int N> FERRULE_X86 inline void Round(__m128i b[N], __m128i k) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        b[i] = _mm_aesenc_si128(b[i], k);
}

template <int N> FERRULE_X86 inline void LastRound(__m128i b[N], __m128i k) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        b[i] = _mm_aesenclast_si128(b[i], k);
}

template <int N> FERRULE_X86 inline void Encrypt(const __m128i *rk, __m128i b[N]) {
    Whiten<N>(b, _mm_load_si128(rk));
#pragma GCC unroll 9
    for (int r = 1; r < 10; ++r)
        Round<N>(b, _mm_load_si128(rk + r));
    LastRound<N>(b, _mm_load_si128(rk + 10));
}

// Counter blocks IV || (counter + i), the counter big-endian in the last four bytes. When the low byte
// of the counter does not overflow within the N blocks, adding i to that byte (the top byte of lane 3)
// is enough.
template <int N> FERRULE_X86 inline void CounterBlocks(__m128i b[N], __m128i base, std::uint32_t counter) {
    const __m128i first = _mm_insert_epi32(base, static_cast<int>(__builtin_bswap32(counter)), 3);
    if ((counter & 0xFF) <= 256 - N) {
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i)
            b[i] = _mm_add_epi32(first, _mm_set_epi32(i << 24, 0, 0, 0));
        return;
    }
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
        b[i] = _mm_insert_epi32(
            base, static_cast<int>(__builtin_bswap32(counter + static_cast<std::uint32_t>(i))), 3);
}

template <int N>
FERRULE_X86 inline void XorStore(const __m128i b[N], const std::uint8_t *in, std::uint8_t *out) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) {
        const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), _mm_xor_si128(b[i], data));
    }
}

FERRULE_X86 inline __m128i ByteReverse(__m128i x) {
    return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// A GHASH block in the register form of the multiplication (bytes reversed).
FERRULE_X86 inline __m128i LoadBlock(const std::uint8_t *p) {
    return ByteReverse(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// Both 64-bit halves XORed, in the low lane: the middle operand of Karatsuba multiplication.
FERRULE_X86 inline __m128i Fold(__m128i x) {
    return _mm_xor_si128(x, _mm_shuffle_epi32(x, 0x4E));
}

// An unreduced sum of 256-bit products, Karatsuba style: lo = sum a0*b0, hi = sum a1*b1,
// mid = sum (a0+a1)*(b0+b1).
struct Product {
    __m128i lo, mid, hi;
};

FERRULE_X86 inline Product ZeroProduct() {
    return {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
}

// p += a * h, with h_folded = Fold(h).
FERRULE_X86 inline void MulAdd(Product &p, __m128i a, __m128i h, __m128i h_folded) {
    p.lo = _mm_xor_si128(p.lo, _mm_clmulepi64_si128(a, h, 0x00));
    p.hi = _mm_xor_si128(p.hi, _mm_clmulepi64_si128(a, h, 0x11));
    p.mid = _mm_xor_si128(p.mid, _mm_clmulepi64_si128(Fold(a), h_folded, 0x00));
}

// The field arithmetic of GHASH on byte-reversed registers, where bit i of a register stands for
// y^i with y = 1/x. A carry-less product of two such registers is the product of the field elements
// times y^-1 (against the reflected modulus P*(y) = y^128 + y^127 + y^126 + y^121 + 1); keeping the
// hash key as H * y (see KeyForm) cancels that factor, so no bit shift is needed. Reduce divides the
// 256-bit product by y^128 modulo P* (a Montgomery reduction) in two 64-bit folds, each one carry-less
// multiplication by y^63 + y^62 + y^57.
FERRULE_X86 inline __m128i Reduce(const Product &p) {
    const __m128i mid = _mm_xor_si128(p.mid, _mm_xor_si128(p.lo, p.hi));
    const __m128i lo = _mm_xor_si128(p.lo, _mm_slli_si128(mid, 8));
    const __m128i hi = _mm_xor_si128(p.hi, _mm_srli_si128(mid, 8));
    const __m128i fold = _mm_set_epi64x(0, static_cast<long long>(0xC200000000000000ull));
    const __m128i u = _mm_xor_si128(_mm_shuffle_epi32(lo, 0x4E), _mm_clmulepi64_si128(lo, fold, 0x00));
    const __m128i v = _mm_xor_si128(_mm_shuffle_epi32(u, 0x4E), _mm_clmulepi64_si128(u, fold, 0x00));
    return _mm_xor_si128(hi, v);
}

// H * y from the byte-reversed H: a left shift by one bit, with y^128 replaced by
// y^127 + y^126 + y^121 + 1 when the top bit falls out (selected by a mask, not a branch).
FERRULE_X86 inline __m128i KeyForm(__m128i h) {
    const __m128i carries = _mm_srli_epi64(h, 63);
    const __m128i shifted = _mm_or_si128(_mm_slli_epi64(h, 1), _mm_slli_si128(carries, 8));
    const __m128i top = _mm_shuffle_epi32(_mm_srai_epi32(h, 31), 0xFF);
    const __m128i modulus = _mm_set_epi64x(static_cast<long long>(0xC200000000000000ull), 1);
    return _mm_xor_si128(shifted, _mm_and_si128(top, modulus));
}

// The product of two field elements in register form (h_folded = Fold(h)).
FERRULE_X86 inline __m128i Multiply(__m128i a, __m128i h, __m128i h_folded) {
    Product p = ZeroProduct();
    MulAdd(p, a, h, h_folded);
    return Reduce(p);
}

// The square of a field element in register form: the cross terms of a square cancel, so two
// carry-less products (the middle operand is their sum, as Reduce expects of Karatsuba).
FERRULE_X86 inline __m128i Square(__m128i a) {
    const __m128i lo = _mm_clmulepi64_si128(a, a, 0x00), hi = _mm_clmulepi64_si128(a, a, 0x11);
    return Reduce({lo, _mm_xor_si128(lo, hi), hi});
}

// n blocks hashed into acc with one reduction: acc = (acc + d0) H^n + d1 H^(n-1) + ... + d(n-1) H.
// `powers` and `folded` point at H^n (the key's highest-first layout), n >= 1.
FERRULE_X86 inline __m128i HashBlocks(__m128i acc, const std::uint8_t *data, std::size_t n, const __m128i *powers,
                                      const __m128i *folded) {
    Product p = ZeroProduct();
    MulAdd(p, _mm_xor_si128(acc, LoadBlock(data)), _mm_load_si128(powers), _mm_load_si128(folded));
    for (std::size_t i = 1; i < n; ++i)
        MulAdd(p, LoadBlock(data + 16 * i), _mm_load_si128(powers + i), _mm_load_si128(folded + i));
    return Reduce(p);
}

// Eight blocks with one reduction, unrolled (powers and folded point at H^8).
FERRULE_X86 inline __m128i Hash8(__m128i acc, const std::uint8_t *data, const __m128i *powers,
                                 const __m128i *folded) {
    Product p = ZeroProduct();
    MulAdd(p, _mm_xor_si128(acc, LoadBlock(data)), _mm_load_si128(powers), _mm_load_si128(folded));
#pragma GCC unroll 7
    for (int i = 1; i < 8; ++i)
        MulAdd(p, LoadBlock(data + 16 * i), _mm_load_si128(powers + i), _mm_load_si128(folded + i));
    return Reduce(p);
}

} // namespace
} // namespace ferrule::x86

#endif
