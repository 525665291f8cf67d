// SPDX-License-Identifier: MIT
// The wide GCM loops, written once over a vector type V that holds V::kLanes blocks (two in 256-bit,
// four in 512-bit registers): counter mode with VAES, GHASH with VPCLMULQDQ, and the stitched loop that
// encrypts one chunk while it hashes the ciphertext of the previous one. A chunk is eight registers.
//
// Each including file defines FERRULE_X86 for its instruction set and a V whose static functions wrap
// the intrinsics of its register width; the templates below then have internal linkage, so every file
// gets its own copy compiled for its own target (see x86_inline.h).
//
// Register forms: the 11 round keys are broadcast to every lane once per call (a wiped copy on the
// stack). Counter blocks come from one vector add on the last byte while it does not overflow, and
// from a 32-bit add on byte-reversed blocks and PSHUFB back when it does (Counters below). GHASH
// blocks are byte-reversed as in x86_inline.h; each lane accumulates its own Karatsuba product, and the
// lanes are summed into one 128-bit product before the single reduction of a chunk.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>

#include "ferrule/aes.h"
#include "ferrule/engine.h"
#include "ferrule/ghash.h"
#include "ferrule/wipe.h"
#include "ferrule/x86_inline.h"

namespace ferrule::wide {
namespace {

constexpr int kRegisters = 8; // registers per chunk: enough to cover the latency of a VAES round
// Counter mode alone has the registers to spare: more blocks in flight keep both AES pipes busy
// through the round latency.
constexpr int kCtrRegisters = 12;

template <class V> struct RoundKeys {
    typename V::R key[11];
};

template <class V> FERRULE_X86 inline void BroadcastKeys(RoundKeys<V> &out, const AesKeySchedule &schedule) {
    const __m128i *rk = x86::RoundKeys(schedule.words);
    for (int r = 0; r < 11; ++r)
        out.key[r] = V::Broadcast(_mm_load_si128(rk + r));
}

template <class V> FERRULE_X86 inline typename V::R ByteReverse(typename V::R x) {
    return V::ShuffleBytes(x, V::Broadcast(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
}

template <class V> FERRULE_X86 inline typename V::R Step(int blocks) {
    return V::Broadcast(_mm_set_epi32(0, 0, 0, blocks));
}

// The same step added to the last byte of a block (the low byte of its big-endian counter).
template <class V> FERRULE_X86 inline typename V::R StepLowByte(int blocks) {
    return V::Broadcast(_mm_set_epi32(blocks << 24, 0, 0, 0));
}

// The counter blocks IV || (counter + i), i = 0, 1, ..., a register's lanes at a time. While the low
// byte of the big-endian counter does not overflow within a run, a block is the first block of the run
// plus i in its last byte: one vector add. A run that carries out of the low byte takes the general
// form instead, a 32-bit add on byte-reversed blocks (the counter then is the low dword of each lane)
// and a byte shuffle back. The counter is public, so the choice is no leak.
template <class V> class Counters {
public:
    FERRULE_X86 Counters(const std::uint8_t iv[12], std::uint32_t counter) : counter_(counter) {
        std::uint8_t block[16] = {};
        std::memcpy(block, iv, 12);
        iv_ = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
        first_ = FirstBlocks();
    }

    // N registers of counter blocks; the counter then moves on by N registers.
    template <int N> FERRULE_X86 void Next(typename V::R b[N]) {
        constexpr int kBlocks = N * V::kLanes;
        if ((counter_ & 0xFF) <= 256u - kBlocks) {
#pragma GCC unroll 16
            for (int i = 0; i < N; ++i)
                b[i] = V::Add32(first_, StepLowByte<V>(i * V::kLanes));
        } else {
            const __m128i reversed = _mm_insert_epi32(x86::ByteReverse(iv_), static_cast<int>(counter_), 0);
            const typename V::R first = V::Add32(V::Broadcast(reversed), V::LaneIndex());
#pragma GCC unroll 16
            for (int i = 0; i < N; ++i)
                b[i] = ByteReverse<V>(V::Add32(first, Step<V>(i * V::kLanes)));
        }
        counter_ += kBlocks;
        // After a carry out of the low byte the first blocks are built anew.
        first_ = (counter_ & 0xFF) < kBlocks ? FirstBlocks() : V::Add32(first_, StepLowByte<V>(kBlocks));
    }

private:
    // Lane i: IV || (counter + i), for a counter whose low byte does not overflow within the lanes.
    FERRULE_X86 typename V::R FirstBlocks() const {
        const __m128i first = _mm_insert_epi32(iv_, static_cast<int>(__builtin_bswap32(counter_)), 3);
        return V::Add32(V::Broadcast(first), ByteReverse<V>(V::LaneIndex()));
    }

    __m128i iv_; // IV || 0
    std::uint32_t counter_;
    typename V::R first_;
};

template <class V, int N> FERRULE_X86 inline void Whiten(typename V::R b[N], typename V::R k) {
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
        b[i] = V::Xor(b[i], k);
}

template <class V, int N> FERRULE_X86 inline void Round(typename V::R b[N], typename V::R k) {
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
        b[i] = V::AesEnc(b[i], k);
}

template <class V, int N> FERRULE_X86 inline void LastRound(typename V::R b[N], typename V::R k) {
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
        b[i] = V::AesEncLast(b[i], k);
}

template <class V, int N> FERRULE_X86 inline void Encrypt(const RoundKeys<V> &rk, typename V::R b[N]) {
    Whiten<V, N>(b, rk.key[0]);
#pragma GCC unroll 9
    for (int r = 1; r < 10; ++r)
        Round<V, N>(b, rk.key[r]);
    LastRound<V, N>(b, rk.key[10]);
}

template <class V, int N>
FERRULE_X86 inline void XorStore(const typename V::R b[N], const std::uint8_t *in, std::uint8_t *out) {
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
        V::Store(out + 16 * V::kLanes * i, V::Xor(b[i], V::Load(in + 16 * V::kLanes * i)));
}

// Counter mode over whole registers; short inputs and the last few blocks go to the AES-NI code, which
// does up to eight blocks in one pass.
template <class V>
FERRULE_X86 void Ctr32(const AesKeySchedule &schedule, const std::uint8_t iv[12], std::uint32_t counter,
                       const std::uint8_t *in, std::uint8_t *out, std::size_t length) {
    constexpr std::size_t kRegister = 16 * V::kLanes, kChunk = kCtrRegisters * kRegister;
    if (length >= kChunk) {
        Wiped<RoundKeys<V>> rk;
        BroadcastKeys<V>(rk.value, schedule);
        Counters<V> counters(iv, counter);
        typename V::R b[kCtrRegisters];
        const std::size_t whole = length / kRegister * kRegister;
        for (; length >= kChunk; length -= kChunk, in += kChunk, out += kChunk) {
            counters.template Next<kCtrRegisters>(b);
            Encrypt<V, kCtrRegisters>(rk.value, b);
            XorStore<V, kCtrRegisters>(b, in, out);
        }
        for (; length >= kRegister; length -= kRegister, in += kRegister, out += kRegister) {
            counters.template Next<1>(b);
            Encrypt<V, 1>(rk.value, b);
            XorStore<V, 1>(b, in, out);
        }
        counter += static_cast<std::uint32_t>(whole / 16);
    }
    if (length > 0) X86Aes()->ctr32(schedule, iv, counter, in, out, length);
}

// GHASH arithmetic lane by lane (the forms of x86_inline.h).
template <class V> struct Product {
    typename V::R lo, mid, hi;
};

template <class V> FERRULE_X86 inline typename V::R Fold(typename V::R x) {
    return V::Xor(x, V::template Shuffle32<0x4E>(x));
}

template <class V> FERRULE_X86 inline typename V::R LoadBlocks(const std::uint8_t *p) {
    return ByteReverse<V>(V::Load(p));
}

template <class V>
FERRULE_X86 inline void MulAdd(Product<V> &p, typename V::R a, typename V::R h, typename V::R h_folded) {
    p.lo = V::Xor(p.lo, V::template Clmul<0x00>(a, h));
    p.hi = V::Xor(p.hi, V::template Clmul<0x11>(a, h));
    p.mid = V::Xor(p.mid, V::template Clmul<0x00>(Fold<V>(a), h_folded));
    // The sums stay three chains in registers: left alone, the compiler turns them into trees whose
    // many partial products no longer fit the registers and go to the stack.
    __asm__("" : "+v"(p.lo), "+v"(p.mid), "+v"(p.hi));
}

template <class V> FERRULE_X86 inline Product<V> ZeroProduct() {
    return {V::Zero(), V::Zero(), V::Zero()};
}

template <class V> FERRULE_X86 inline __m128i Reduce(const Product<V> &p) {
    return x86::Reduce({V::SumLanes(p.lo), V::SumLanes(p.mid), V::SumLanes(p.hi)});
}

// The powers for a chunk: register i holds H^(n - lanes*i), H^(n - lanes*i - 1), ... with n the blocks
// of a chunk.
template <class V> struct ChunkPowers {
    const std::uint8_t *powers, *folded;
    FERRULE_X86 typename V::R Power(int i) const { return V::Load(powers + 16 * V::kLanes * i); }
    FERRULE_X86 typename V::R Folded(int i) const { return V::Load(folded + 16 * V::kLanes * i); }
};

template <class V> constexpr unsigned kChunkBlocks = kRegisters * V::kLanes;

template <class V> FERRULE_X86 inline ChunkPowers<V> PowersOf(const GhashKey &key) {
    return {key.powers[PowerIndex(kChunkBlocks<V>)], key.folded[PowerIndex(kChunkBlocks<V>)]};
}

// One chunk hashed into acc with one reduction.
template <class V>
FERRULE_X86 inline __m128i HashChunk(__m128i acc, const std::uint8_t *data, const ChunkPowers<V> &h) {
    Product<V> p = ZeroProduct<V>();
    MulAdd<V>(p, V::Xor(V::FromLow(acc), LoadBlocks<V>(data)), h.Power(0), h.Folded(0));
#pragma GCC unroll 7
    for (int i = 1; i < kRegisters; ++i)
        MulAdd<V>(p, LoadBlocks<V>(data + 16 * V::kLanes * i), h.Power(i), h.Folded(i));
    return Reduce<V>(p);
}

// GHASH update over whole chunks; the rest (and keys without enough powers) go to the PCLMULQDQ code.
template <class V>
FERRULE_X86 void Update(const GhashKey &key, std::uint8_t y[16], const std::uint8_t *data, std::size_t blocks) {
    constexpr std::size_t kChunk = kChunkBlocks<V>;
    if (key.count >= kChunk && blocks > kChunk) {
        const ChunkPowers<V> h = PowersOf<V>(key);
        __m128i acc = x86::LoadBlock(y);
        // The last chunk's worth stays for the PCLMULQDQ code, which hashes as many blocks as the key
        // has powers with one reduction.
        for (; blocks > kChunk; blocks -= kChunk, data += 16 * kChunk)
            acc = HashChunk<V>(acc, data, h);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(y), x86::ByteReverse(acc));
    }
    if (blocks > 0) ClmulGhash()->update(key, y, data, blocks);
}

// The stitched loop: while chunk k is encrypted, the ciphertext of chunk k - 1 is hashed, one register
// per AES round. Returns the bytes done (whole chunks; none when the key lacks the powers).
template <class V>
FERRULE_X86 std::size_t Seal(const AesKeySchedule &schedule, const GhashKey &key, const std::uint8_t iv[12],
                             std::uint32_t counter, const std::uint8_t *in, std::uint8_t *out,
                             std::size_t length, std::uint8_t y[16]) {
    constexpr std::size_t kRegister = 16 * V::kLanes, kChunk = kRegisters * kRegister;
    const std::size_t chunks = length / kChunk;
    if (chunks == 0 || key.count < kChunkBlocks<V>) return 0;
    Wiped<RoundKeys<V>> rk;
    BroadcastKeys<V>(rk.value, schedule);
    const ChunkPowers<V> h = PowersOf<V>(key);
    Counters<V> counters(iv, counter);
    __m128i acc = x86::LoadBlock(y);

    typename V::R b[kRegisters];
    counters.template Next<kRegisters>(b);
    Encrypt<V, kRegisters>(rk.value, b);
    XorStore<V, kRegisters>(b, in, out);
    for (std::size_t k = 1; k < chunks; ++k) {
        const std::uint8_t *previous = out + kChunk * (k - 1);
        counters.template Next<kRegisters>(b);
        Whiten<V, kRegisters>(b, rk.value.key[0]);
        // The register that takes the running hash comes last, so that the reduction of the chunk
        // before has the rounds of this one to finish in.
        Product<V> p = ZeroProduct<V>();
#pragma GCC unroll 9
        for (int r = 1; r < 10; ++r) {
            Round<V, kRegisters>(b, rk.value.key[r]);
            if (r < kRegisters)
                MulAdd<V>(p, LoadBlocks<V>(previous + kRegister * r), h.Power(r), h.Folded(r));
            if (r == kRegisters)
                MulAdd<V>(p, V::Xor(V::FromLow(acc), LoadBlocks<V>(previous)), h.Power(0), h.Folded(0));
        }
        LastRound<V, kRegisters>(b, rk.value.key[10]);
        acc = Reduce<V>(p);
        XorStore<V, kRegisters>(b, in + kChunk * k, out + kChunk * k);
    }
    acc = HashChunk<V>(acc, out + kChunk * (chunks - 1), h);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(y), x86::ByteReverse(acc));
    return chunks * kChunk;
}

// The engine of one width: the AES-NI key schedule and single blocks, the wide counter mode, GHASH
// and stitched loop.
template <class V> const Engine *MakeEngine(const char *aes_name, const char *ghash_name) {
    static const AesImpl aes{aes_name, X86Aes()->schedule_bytes, X86Aes()->expand, X86Aes()->encrypt_blocks,
                             Ctr32<V>};
    static const GhashImpl ghash{ghash_name, ClmulGhashInit(kChunkBlocks<V>), Update<V>};
    static const Engine engine{&aes, &ghash, Seal<V>};
    return &engine;
}

} // namespace
} // namespace ferrule::wide

#endif
