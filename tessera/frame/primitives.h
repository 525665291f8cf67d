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

// Hexadecimal digit pairs (0-9, A-F; spaces skipped anywhere; a last single digit dropped) into
// bytes. Writes at most capacity bytes to out and returns how many bytes the text holds; fails
// with "HexStrToByteStr: Illegal character" for any other character, wherever it stands.
size_t HexDecode(std::string_view text, uint8_t *out, size_t capacity);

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
} // namespace detail

namespace detail {
// Eight upper-case hexadecimal digits (the first in the lowest byte) as a number; false when any
// byte is another character. Each byte is classed by adding offsets that carry into its top bit.
inline bool EightHexDigits(uint64_t x, uint32_t &value) noexcept {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    uint64_t digit = (x + (0x80 - '0') * kOnes) & ~(x + (0x80 - '9' - 1) * kOnes);
    uint64_t letter = (x + (0x80 - 'A') * kOnes) & ~(x + (0x80 - 'F' - 1) * kOnes);
    if (((digit | letter) & kHigh & ~x) != kHigh) return false;
    uint64_t nibbles = (x & 0x0F0F0F0F0F0F0F0Fu) + ((letter & kHigh) >> 7) * 9;
    uint64_t bytes = (nibbles << 4 | nibbles >> 8) & 0x00FF00FF00FF00FFu; // byte 2i: decoded byte i
    bytes = (bytes | bytes >> 8) & 0x0000FFFF0000FFFFu;
    bytes = (bytes | bytes >> 16) & 0xFFFFFFFFu;
    value = __builtin_bswap32(static_cast<uint32_t>(bytes));
    return true;
}
} // namespace detail

// The text as exactly `width` bytes (1, 2, 4 or 8) of plain digit pairs, most significant first: the
// usual integer value, decoded without the general routine. False (value untouched) for any other
// text, which HexDecode then judges.
inline bool FixedHexToUnsigned(std::string_view text, int width, uint64_t &value) noexcept {
    if (text.size() != 2 * static_cast<size_t>(width)) return false;
    if (std::endian::native != std::endian::little || width <= 2) {
        // Digit by digit through the table: two or four digits, or any width on a big-endian machine.
        uint64_t v = 0;
        unsigned bad = 0;
        for (char c : text) {
            uint8_t d = detail::kHexDigit[static_cast<unsigned char>(c)];
            bad |= d;
            v = v << 4 | (d & 15u);
        }
        if (bad >= 16) return false;
        value = v;
        return true;
    }
    uint64_t x;
    uint32_t high = 0, low;
    switch (width) {
    case 8:
        std::memcpy(&x, text.data(), 8);
        if (!detail::EightHexDigits(x, high)) return false;
        std::memcpy(&x, text.data() + 8, 8);
        break;
    default:
        std::memcpy(&x, text.data(), 8);
        break;
    }
    if (!detail::EightHexDigits(x, low)) return false;
    value = uint64_t{high} << 32 | low;
    return true;
}

// HexDecode of the whole text into the arena.
TBytes HexStrToByteStr(std::string_view text, TArena &arena);

// Upper-case hexadecimal digits into an integer; only the low 32 bits remain. The empty text is 0;
// any character other than 0-9, A-F fails with "HexToInt: illegal character".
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

std::string ByteStrToHexStr(TBytes bytes);

// Exactly n upper-case digits from the low-order end of the value; n < 1 gives the empty text.
std::string IntToHexStr(int64_t value, int n);

// The value in decimal with a minus sign in front of a negative value.
std::string IntToStr(int64_t value);

} // namespace tessera
