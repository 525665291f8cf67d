// SPDX-License-Identifier: MIT
// AES-128 bitsliced in eight 64-bit words per four blocks: the S-box is a Boolean circuit (the 113-gate
// circuit of Boyar and Peralta), so no table is indexed and no branch depends on the key or the data.
// Word q[i] holds bit i of every byte of four blocks. The rounds run on pairs of such words (a GNU
// vector of two 64-bit lanes: SSE2 on x86-64, NEON on ARM, plain pairs elsewhere), eight blocks at once.
#include <cstring>
#include <initializer_list>

#include "ferrule/aes.h"
#include "ferrule/wipe.h"

namespace ferrule {
namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;
// Operators work on each lane separately and a scalar operand is spread to both, which lets the
// templates below take either u64 or this type.
typedef u64 u64x2 __attribute__((vector_size(16)));

// Exchanges the high-mask bits of x with the low-mask bits of y. With shift 4 and mask 0F, the
// bytes x = AB and y = CD become x = DB and y = CA.
inline void SwapBits(u64 &x, u64 &y, u64 low_mask, int shift) {
    const u64 a = x, b = y;
    const u64 high_mask = ~low_mask;
    x = (a & low_mask) | ((b & low_mask) << shift);
    y = ((a & high_mask) >> shift) | (b & high_mask);
}

// Transposes between byte order and bit planes (its own inverse).
inline void Ortho(u64 q[8]) {
    // Three passes swap at distances 1, 2 and 4, which transposes an 8 by 8 bit matrix at every
    // byte position: bit j of word i trades places with bit i of word j.
    for (int i = 0; i < 8; i += 2)
        SwapBits(q[i], q[i + 1], 0x5555555555555555ull, 1);
    for (int i : {0, 1, 4, 5})
        SwapBits(q[i], q[i + 2], 0x3333333333333333ull, 2);
    for (int i = 0; i < 4; ++i)
        SwapBits(q[i], q[i + 4], 0x0F0F0F0F0F0F0F0Full, 4);
}

// Spreads each 32-bit word over every second byte of a 64-bit word, then fills the gaps with
// another one. 0x44332211 becomes 0x0000443300002211 and then 0x0044003300220011. Columns 0 and 2
// of a block share q0, columns 1 and 3 share q1; ShiftRows and MixColumns depend on this layout.
inline void InterleaveIn(u64 &q0, u64 &q1, const u32 w[4]) {
    u64 x[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = w[i];
        x[i] |= x[i] << 16;
        x[i] &= 0x0000FFFF0000FFFFull;
        x[i] |= x[i] << 8;
        x[i] &= 0x00FF00FF00FF00FFull;
    }
    q0 = x[0] | (x[2] << 8);
    q1 = x[1] | (x[3] << 8);
}

// Undoes InterleaveIn: the even bytes of q0 and q1 give words 0 and 1, the odd bytes words 2 and
// 3.
inline void InterleaveOut(u32 w[4], u64 q0, u64 q1) {
    u64 x[4] = {q0 & 0x00FF00FF00FF00FFull, q1 & 0x00FF00FF00FF00FFull, (q0 >> 8) & 0x00FF00FF00FF00FFull,
                (q1 >> 8) & 0x00FF00FF00FF00FFull};
    for (int i = 0; i < 4; ++i) {
        x[i] |= x[i] >> 8;
        x[i] &= 0x0000FFFF0000FFFFull;
        // The fold has left 0x0000443300002211; its low half and the half shifted down by 16 join
        // to 0x44332211.
        w[i] = static_cast<u32>(x[i]) | static_cast<u32>(x[i] >> 16);
    }
}

// Each byte is widened before the shift, since a plain byte would promote to signed int and could
// overflow at 24. Assembling by bytes also works at any alignment and on either host byte order.
inline u32 LoadLe32(const std::uint8_t *p) {
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

inline void StoreLe32(std::uint8_t *p, u32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Intermediate values of the conversion between bytes and bit planes; the caller keeps them in a wiped
// object, so no copy of key or key-stream material stays behind on the stack.
struct Scratch {
    u32 w[16];
    // The planes of the first and the second four blocks while Load8 and Store8 move them between
    // scalar words and lanes.
    u64 low[8], high[8];
};

// Four 16-byte blocks into bit planes.
inline void Load4(const std::uint8_t blocks[64], u64 q[8], Scratch &s) {
    for (int i = 0; i < 16; ++i)
        s.w[i] = LoadLe32(blocks + 4 * i);
    // Block i lands in q[i] and q[i + 4], so after Ortho bits 0 to 3 of each plane byte belong to
    // blocks 0 to 3 in one column, and bits 4 to 7 to the same blocks in the next column.
    for (int i = 0; i < 4; ++i)
        InterleaveIn(q[i], q[i + 4], s.w + 4 * i);
    Ortho(q);
}

// Runs the steps of Load4 backwards. Ortho works in place, so q no longer holds bit planes
// afterwards.
inline void Store4(u64 q[8], std::uint8_t blocks[64], Scratch &s) {
    Ortho(q);
    for (int i = 0; i < 4; ++i)
        InterleaveOut(s.w + 4 * i, q[i], q[i + 4]);
    for (int i = 0; i < 16; ++i)
        StoreLe32(blocks + 4 * i, s.w[i]);
}

// Eight blocks: the first four in lane 0, the others in lane 1.
inline void Load8(const std::uint8_t blocks[128], u64x2 q[8], Scratch &s) {
    Load4(blocks, s.low, s);
    Load4(blocks + 64, s.high, s);
    for (int i = 0; i < 8; ++i)
        q[i] = u64x2{s.low[i], s.high[i]};
}

inline void Store8(u64x2 q[8], std::uint8_t blocks[128], Scratch &s) {
    for (int i = 0; i < 8; ++i) {
        s.low[i] = q[i][0];
        s.high[i] = q[i][1];
    }
    Store4(s.low, blocks, s);
    Store4(s.high, blocks + 64, s);
}

// SubWord runs this on u64 and EncryptPlanes on u64x2; the local alias u64 hides the outer one, so
// one circuit text serves both widths.
template <class W> inline void SubBytes(W q[8]) {
    using u64 = W;
    // The circuit numbers bits from the most significant, so x0 is plane 7; the outputs are stored
    // back in the same reversed order.
    const u64 x0 = q[7], x1 = q[6], x2 = q[5], x3 = q[4], x4 = q[3], x5 = q[2], x6 = q[1], x7 = q[0];

    // Top linear transformation.
    const u64 y14 = x3 ^ x5, y13 = x0 ^ x6, y9 = x0 ^ x3, y8 = x0 ^ x5;
    const u64 t0 = x1 ^ x2, y1 = t0 ^ x7, y4 = y1 ^ x3, y12 = y13 ^ y14;
    const u64 y2 = y1 ^ x0, y5 = y1 ^ x6, y3 = y5 ^ y8, t1 = x4 ^ y12;
    const u64 y15 = t1 ^ x5, y20 = t1 ^ x1, y6 = y15 ^ x7, y10 = y15 ^ t0;
    const u64 y11 = y20 ^ y9, y7 = x7 ^ y11, y17 = y10 ^ y11, y19 = y10 ^ y8;
    const u64 y16 = t0 ^ y11, y21 = y13 ^ y16, y18 = x0 ^ y16;

    // Non-linear section.
    const u64 t2 = y12 & y15, t3 = y3 & y6, t4 = t3 ^ t2, t5 = y4 & x7;
    const u64 t6 = t5 ^ t2, t7 = y13 & y16, t8 = y5 & y1, t9 = t8 ^ t7;
    const u64 t10 = y2 & y7, t11 = t10 ^ t7, t12 = y9 & y11, t13 = y14 & y17;
    const u64 t14 = t13 ^ t12, t15 = y8 & y10, t16 = t15 ^ t12, t17 = t4 ^ t14;
    const u64 t18 = t6 ^ t16, t19 = t9 ^ t14, t20 = t11 ^ t16, t21 = t17 ^ y20;
    const u64 t22 = t18 ^ y19, t23 = t19 ^ y21, t24 = t20 ^ y18;

    // This middle part takes only t21 to t24 and yields t29, t33, t37 and t40, whose sums then
    // gate the eighteen products z0 to z17.
    const u64 t25 = t21 ^ t22, t26 = t21 & t23, t27 = t24 ^ t26, t28 = t25 & t27;
    const u64 t29 = t28 ^ t22, t30 = t23 ^ t24, t31 = t22 ^ t26, t32 = t31 & t30;
    const u64 t33 = t32 ^ t24, t34 = t23 ^ t33, t35 = t27 ^ t33, t36 = t24 & t35;
    const u64 t37 = t36 ^ t34, t38 = t27 ^ t36, t39 = t29 & t38, t40 = t25 ^ t39;

    const u64 t41 = t40 ^ t37, t42 = t29 ^ t33, t43 = t29 ^ t40, t44 = t33 ^ t37;
    const u64 t45 = t42 ^ t41;
    const u64 z0 = t44 & y15, z1 = t37 & y6, z2 = t33 & x7, z3 = t43 & y16;
    const u64 z4 = t40 & y1, z5 = t29 & y7, z6 = t42 & y11, z7 = t45 & y17;
    const u64 z8 = t41 & y10, z9 = t44 & y12, z10 = t37 & y3, z11 = t33 & y4;
    const u64 z12 = t43 & y13, z13 = t40 & y5, z14 = t29 & y2, z15 = t42 & y9;
    const u64 z16 = t45 & y14, z17 = t41 & y8;

    // Bottom linear transformation.
    const u64 t46 = z15 ^ z16, t47 = z10 ^ z11, t48 = z5 ^ z13, t49 = z9 ^ z10;
    const u64 t50 = z2 ^ z12, t51 = z2 ^ z5, t52 = z7 ^ z8, t53 = z0 ^ z3;
    const u64 t54 = z6 ^ z7, t55 = z16 ^ z17, t56 = z12 ^ t48, t57 = t50 ^ t53;
    const u64 t58 = z4 ^ t46, t59 = z3 ^ t54, t60 = t46 ^ t57, t61 = z14 ^ t57;
    const u64 t62 = t52 ^ t58, t63 = t49 ^ t58, t64 = z4 ^ t59, t65 = t61 ^ t62;
    const u64 t66 = z1 ^ t63;
    // The complements add the S-box constant 0x63: they fall on s7, s6, s2 and s1, which are bits
    // 0, 1, 5 and 6. An all-zero input byte therefore gives 63.
    const u64 s0 = t59 ^ t63, s6 = t56 ^ ~t62, s7 = t48 ^ ~t60, t67 = t64 ^ t65;
    const u64 s3 = t53 ^ t66, s4 = t51 ^ t66, s5 = t47 ^ t65, s1 = t64 ^ ~s3;
    const u64 s2 = t55 ^ ~t67;

    q[7] = s0;
    q[6] = s1;
    q[5] = s2;
    q[4] = s3;
    q[3] = s4;
    q[2] = s5;
    q[1] = s6;
    q[0] = s7;
}

// Each 16-bit group of a plane is one row of the state, with four bits per column, one for each
// block. Moving a row by one column is thus a rotation by 4 bits within its group: row 0 stays,
// and rows 1, 2 and 3 rotate right by 4, 8 and 12.
template <class W> inline void ShiftRows(W q[8]) {
    for (int i = 0; i < 8; ++i) {
        const W x = q[i];
        q[i] = (x & 0x000000000000FFFFull) | ((x & 0x00000000FFF00000ull) >> 4) |
               ((x & 0x00000000000F0000ull) << 12) | ((x & 0x0000FF0000000000ull) >> 8) |
               ((x & 0x000000FF00000000ull) << 8) | ((x & 0xF000000000000000ull) >> 12) |
               ((x & 0x0FFF000000000000ull) << 4);
    }
}

// Swapping the halves moves every row by two places.
template <class W> inline W Rotr32(W x) {
    return (x << 32) | (x >> 32);
}

template <class W> inline void MixColumns(W q[8]) {
    W r[8];
    // Rotating by 16 bits brings the next row into place, so q ^ r is the sum of a byte and the
    // one below it in its column.
    for (int i = 0; i < 8; ++i)
        r[i] = (q[i] >> 16) | (q[i] << 48);
    // Doubling in the field shifts each plane up by one, and the bit leaving plane 7 returns as
    // 0x1B. That is why q7r7 enters planes 0, 1, 3 and 4 only.
    const W q7r7 = q[7] ^ r[7];
    W m[8];
    m[0] = q7r7 ^ r[0] ^ Rotr32(q[0] ^ r[0]);
    m[1] = q[0] ^ r[0] ^ q7r7 ^ r[1] ^ Rotr32(q[1] ^ r[1]);
    m[2] = q[1] ^ r[1] ^ r[2] ^ Rotr32(q[2] ^ r[2]);
    m[3] = q[2] ^ r[2] ^ q7r7 ^ r[3] ^ Rotr32(q[3] ^ r[3]);
    m[4] = q[3] ^ r[3] ^ q7r7 ^ r[4] ^ Rotr32(q[4] ^ r[4]);
    m[5] = q[4] ^ r[4] ^ r[5] ^ Rotr32(q[5] ^ r[5]);
    m[6] = q[5] ^ r[5] ^ r[6] ^ Rotr32(q[6] ^ r[6]);
    m[7] = q[6] ^ r[6] ^ r[7] ^ Rotr32(q[7] ^ r[7]);
    // The results wait in m because each line above still reads the old q of the plane before it.
    for (int i = 0; i < 8; ++i)
        q[i] = m[i];
}

inline void AddRoundKey(u64x2 q[8], const u64 *round_key) {
    for (int i = 0; i < 8; ++i)
        q[i] ^= u64x2{round_key[i], round_key[i]};
}

void EncryptPlanes(const AesKeySchedule &schedule, u64x2 q[8]) {
    const u64 *sk = schedule.words;
    AddRoundKey(q, sk);
    for (int round = 1; round < 10; ++round) {
        SubBytes(q);
        ShiftRows(q);
        MixColumns(q);
        AddRoundKey(q, sk + 8 * round);
    }
    // The last round has no MixColumns; its key starts at word 80, which is 8 times 10.
    SubBytes(q);
    ShiftRows(q);
    AddRoundKey(q, sk + 80);
}

// Sends the key schedule's S-box lookups through the same circuit, so key bytes never index a
// table. Only the first four bytes of the block buffer are copied back.
void SubWord(std::uint8_t word[4]) {
    Wiped<std::uint8_t[64]> blocks;
    Wiped<u64[8]> q;
    Wiped<Scratch> scratch;
    std::memcpy(blocks.value, word, 4);
    Load4(blocks.value, q.value, scratch.value);
    SubBytes(q.value);
    Store4(q.value, blocks.value, scratch.value);
    std::memcpy(word, blocks.value, 4);
}

void Expand(AesKeySchedule &schedule, const std::uint8_t key[16]) {
    static constexpr std::uint8_t kRcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};
    Wiped<std::uint8_t[176]> w;
    std::memcpy(w.value, key, 16);
    for (int i = 4; i < 44; ++i) {
        std::uint8_t t[4];
        std::memcpy(t, w.value + 4 * (i - 1), 4);
        // Every fourth word is rotated by one byte, substituted and given a round constant; i runs
        // through 4, 8 to 40 here, which selects kRcon entries 0 to 9.
        if (i % 4 == 0) {
            const std::uint8_t first = t[0];
            t[0] = t[1];
            t[1] = t[2];
            t[2] = t[3];
            t[3] = first;
            SubWord(t);
            t[0] ^= kRcon[i / 4 - 1];
        }
        for (int j = 0; j < 4; ++j)
            w.value[4 * i + j] = w.value[4 * (i - 4) + j] ^ t[j];
        SecureWipe(t, sizeof t);
    }
    // Each round key as four identical blocks in bit planes, so that AddRoundKey is eight XORs.
    Wiped<std::uint8_t[64]> copies;
    Wiped<Scratch> scratch;
    // Eleven round keys of eight words fill the 88 words of the schedule exactly.
    for (int round = 0; round < 11; ++round) {
        for (int b = 0; b < 4; ++b)
            std::memcpy(copies.value + 16 * b, w.value + 16 * round, 16);
        Load4(copies.value, schedule.words + 8 * round, scratch.value);
    }
}

void EncryptBlocks(const AesKeySchedule &schedule, const std::uint8_t *in, std::uint8_t *out,
                   std::size_t count) {
    Wiped<std::uint8_t[128]> blocks;
    Wiped<u64x2[8]> q;
    Wiped<Scratch> scratch;
    while (count > 0) {
        // Ten blocks take two passes, of 8 and 2. A short pass still encrypts eight blocks, the
        // unused ones zero, and copies out only n.
        const std::size_t n = count < 8 ? count : 8;
        std::memset(blocks.value, 0, sizeof blocks.value);
        std::memcpy(blocks.value, in, 16 * n);
        Load8(blocks.value, q.value, scratch.value);
        EncryptPlanes(schedule, q.value);
        Store8(q.value, blocks.value, scratch.value);
        std::memcpy(out, blocks.value, 16 * n);
        in += 16 * n;
        out += 16 * n;
        count -= n;
    }
}

void Ctr32(const AesKeySchedule &schedule, const std::uint8_t iv[12], std::uint32_t counter,
           const std::uint8_t *in, std::uint8_t *out, std::size_t length) {
    Wiped<std::uint8_t[128]> stream;
    Wiped<u64x2[8]> q;
    Wiped<Scratch> scratch;
    while (length > 0) {
        for (int b = 0; b < 8; ++b) {
            std::uint8_t *block = stream.value + 16 * b;
            std::memcpy(block, iv, 12);
            // The sum wraps in 32 bits without a carry into the IV: counter 0xFFFFFFFF is followed
            // by 0.
            const u32 c = counter + static_cast<u32>(b);
            for (int i = 0; i < 4; ++i)
                block[12 + i] = static_cast<std::uint8_t>(c >> (24 - 8 * i));
        }
        counter += 8;
        Load8(stream.value, q.value, scratch.value);
        EncryptPlanes(schedule, q.value);
        Store8(q.value, stream.value, scratch.value);
        const std::size_t n = length < 128 ? length : 128;
        // Going upwards one byte at a time lets out equal in or lie before it, since no input is
        // overwritten before it is read.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] ^ stream.value[i]);
        in += n;
        out += n;
        length -= n;
    }
}

} // namespace

const AesImpl kPortableAes{"portable", sizeof(AesKeySchedule), Expand, EncryptBlocks, Ctr32};

} // namespace ferrule
