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

namespace tessera {

using TBytes = std::span<const uint8_t>;

class TStringWrapper;

// Reads an A-XDR length: below 0x80 the byte itself, 0x81 one more byte, 0x82 two more bytes.
// Any other first byte fails with "Length <b> of variable-length integer is not implemented".
int32_t DecodeVarLength(TStringWrapper &reader);

// Appends a length in its shortest form; above 65535 fails with
// "Coding of variable-lenght integer <value> not implemented".
void EncodeVarLength(TByteString &out, int64_t value);
// The same form written to `form` (room for three bytes); returns its size. Fails as EncodeVarLength.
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

// Two upper-case hexadecimal digits per byte, high nibble first, no separator: writes 2n chars.
void ByteStrToHex(const uint8_t *bytes, size_t n, char *out) noexcept;
std::string ByteStrToHexStr(TBytes bytes);

// Exactly n upper-case digits from the low-order end of the value; n < 1 gives the empty text.
std::string IntToHexStr(int64_t value, int n);

// The value in decimal with a minus sign in front of a negative value.
std::string IntToStr(int64_t value);

} // namespace tessera
