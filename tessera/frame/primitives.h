// SPDX-License-Identifier: MIT
// The encoding primitives: the A-XDR variable-length integer and the conversions between bytes,
// integers and text that the XML side uses.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "tessera/frame/arena.h"
#include "tessera/frame/byte_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessera {

using TBytes = std::span<const uint8_t>;

class TStringWrapper;

// Reads an A-XDR length: below 0x80 the byte itself, 0x81 one more byte, 0x82 two more bytes.
// Any other first byte fails with "Length <b> of variable-length integer is not implemented".
int32_t DecodeVarLength(TStringWrapper &reader);

// Writes a length in its shortest form to `form` (room for three bytes) and returns its size; above
// 65535 fails with "Coding of variable-lenght integer <value> not implemented".
size_t VarLengthForm(int64_t value, uint8_t *form);

namespace detail {
// The value of each upper-case hexadecimal digit; 0xFE for a space, 0xFF for every other character.
inline constexpr std::array<uint8_t, 256> kHexDigit = [] {
    std::array<uint8_t, 256> t{};
    for (auto &v : t)
        v = 0xFF;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<uint8_t>(c - 'A' + 10);
    t[' '] = 0xFE;
    return t;
}();

// Eight upper-case hexadecimal digits (the first in the lowest byte) as their four bytes, the first
// in the lowest byte; false when any byte is another character. Each byte is classed by adding
// offsets that carry into its top bit.
inline bool EightHexDigits(uint64_t x, uint32_t &bytes) noexcept {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    uint64_t digit = (x + (0x80 - '0') * kOnes) & ~(x + (0x80 - '9' - 1) * kOnes);
    uint64_t letter = (x + (0x80 - 'A') * kOnes) & ~(x + (0x80 - 'F' - 1) * kOnes);
    if (((digit | letter) & kHigh & ~x) != kHigh) return false;
    uint64_t nibbles = (x & 0x0F0F0F0F0F0F0F0Fu) + ((letter & kHigh) >> 7) * 9;
    uint64_t pairs = (nibbles << 4 | nibbles >> 8) & 0x00FF00FF00FF00FFu; // byte 2i: decoded byte i
    pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFu;
    bytes = static_cast<uint32_t>((pairs | pairs >> 16) & 0xFFFFFFFFu);
    return true;
}

// HexDecode from where its plain digit pairs end: spaces, odd digits and bad characters.
size_t DecodeHexRest(const unsigned char *s, const unsigned char *end, uint8_t *out, size_t count,
                     size_t capacity);
} // namespace detail

// The one hexadecimal decoder: digit pairs (0-9, A-F; spaces skipped anywhere; a last single digit
// dropped) into bytes. Writes at most capacity bytes to out and returns how many bytes the text
// holds; fails with "HexStrToByteStr: Illegal character" for any other character, wherever it
// stands. Its usual way is inline: plain digit pairs while they fit the output, eight digits at a
// time, then pair by pair; spaces, odd digits and bad characters go to the general loop.
[[gnu::always_inline]] inline size_t HexDecode(std::string_view text, uint8_t *out, size_t capacity) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = s + text.size();
    size_t count = 0;
    const size_t pairs = text.size() / 2 < capacity ? text.size() / 2 : capacity;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t eight;
        uint32_t four;
        while (count + 4 <= pairs) {
            std::memcpy(&eight, s, 8);
            if (!detail::EightHexDigits(eight, four)) break;
            std::memcpy(out + count, &four, 4);
            count += 4;
            s += 8;
        }
    }
    while (count < pairs) {
        uint8_t h = detail::kHexDigit[s[0]], l = detail::kHexDigit[s[1]];
        if ((h | l) >= 16) break;
        out[count++] = static_cast<uint8_t>(h << 4 | l);
        s += 2;
    }
    return s == end ? count : detail::DecodeHexRest(s, end, out, count, capacity);
}

// Upper-case hexadecimal digits into an integer (a count: no spaces, no byte pairs); only the low 32
// bits remain. The empty text is 0; any character other than 0-9, A-F fails with "HexToInt: illegal
// character".
int32_t HexToInt(std::string_view text);

namespace detail {
// The two digits of every byte, side by side.
inline constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) {
        t[2 * b] = digits[b >> 4];
        t[2 * b + 1] = digits[b & 15];
    }
    return t;
}();

#if defined(__SSE2__)
// The sixteen digits of the eight bytes at p (four with LoadFour), high nibble first.
inline __m128i HexDigits(__m128i v) noexcept {
    const __m128i mask = _mm_set1_epi8(0x0F);
    __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(v, 4), mask), _mm_and_si128(v, mask));
    // A nibble above 9 gets the 7 that leads from ':' to 'A'.
    __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}
inline __m128i LoadEight(const uint8_t *p) noexcept {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
}
inline __m128i LoadFour(const uint8_t *p) noexcept {
    uint32_t four;
    std::memcpy(&four, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(four));
}
#endif
} // namespace detail

// Two upper-case hexadecimal digits per byte, high nibble first, no separator: writes 2n chars.
[[gnu::always_inline]] inline void ByteStrToHex(const uint8_t *bytes, size_t n, char *out) noexcept {
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight bytes at a time; a rest is done with the last eight, overlapping what came before.
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i),
                             detail::HexDigits(detail::LoadEight(bytes + i)));
        if (i != n)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * n - 16),
                             detail::HexDigits(detail::LoadEight(bytes + n - 8)));
        return;
    }
    if (n >= 4) {
        // The first four and the last four, which overlap below eight.
        if (n > 4)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 2 * n - 8),
                             detail::HexDigits(detail::LoadFour(bytes + n - 4)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), detail::HexDigits(detail::LoadFour(bytes)));
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out + 2 * i, &detail::kHexPairs[2 * bytes[i]], 2);
}

// Exactly n upper-case digits from the low-order end of the value; n < 1 gives the empty text.
std::string IntToHexStr(int64_t value, int n);

} // namespace tessera
