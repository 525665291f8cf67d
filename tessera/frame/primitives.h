// The encoding primitives: the A-XDR variable-length integer and the conversions between bytes,
// integers and text that the XML side uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// The text as exactly `width` bytes (1 to 8) of plain digit pairs, most significant first: the usual
// integer value, decoded without the general routine. False (value untouched) for any other text,
// which HexDecode then judges.
inline bool FixedHexToUnsigned(std::string_view text, int width, uint64_t &value) noexcept {
    if (text.size() != 2 * static_cast<size_t>(width)) return false;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    uint64_t v = 0;
    unsigned bad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t d = detail::kHexDigit[s[i]];
        bad |= d;
        v = v << 4 | (d & 15u);
    }
    if (bad >= 16) return false;
    value = v;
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
