// SPDX-License-Identifier: MIT
#include "tessera/frame/primitives.h"

#include <array>
#include <bit>
#include <cstring>

#include "tessera/frame/exception.h"
#include "tessera/frame/string_wrapper.h"

namespace tessera {
namespace {

// Converts between bytes, integers and hexadecimal text, and codes variable-length integers. The
// two length functions mirror each other, while both hexadecimal readers classify characters
// through one table. Malformed input ends in an exception.
constexpr uint8_t kSpace = 0xFE;
constexpr uint8_t kBad = 0xFF;
constexpr const std::array<uint8_t, 256> &kHexValue = detail::kHexDigit;

constexpr char kDigits[] = "0123456789ABCDEF";

[[noreturn]] void IllegalHexCharacter() {
    Throw("HexStrToByteStr: Illegal character");
}

} // namespace

int32_t DecodeVarLength(TStringWrapper &reader) {
    uint8_t b = reader.GetByte();
    if (b < 0x80) return b;
    if (b == 0x81) return reader.GetByte();
    if (b == 0x82) {
        // The high byte is read in its own statement because the operands of | have no fixed order
        // of evaluation. The bytes 82 01 00 give 256.
        int32_t high = reader.GetByte();
        return high << 8 | reader.GetByte();
    }
    Throw("Length ", b, " of variable-length integer is not implemented");
}

size_t VarLengthForm(int64_t value, uint8_t *form) {
    if (value < 0 || value > 65535) Throw("Coding of variable-lenght integer ", value, " not implemented");
    if (value < 128) {
        form[0] = static_cast<uint8_t>(value);
        return 1;
    }
    if (value < 256) {
        form[0] = 0x81;
        form[1] = static_cast<uint8_t>(value);
        return 2;
    }
    form[0] = 0x82;
    form[1] = static_cast<uint8_t>(value >> 8);
    form[2] = static_cast<uint8_t>(value);
    return 3;
}

namespace detail {

[[gnu::noinline]] size_t DecodeHexRest(const unsigned char *s, const unsigned char *end, uint8_t *out,
                                       size_t count, size_t capacity) {
    unsigned pending = 0;
    bool half = false;
    while (s != end) {
        // Two digits at once while no space or odd digit is in the way.
        if (!half && end - s >= 2) {
            uint8_t h = kHexValue[s[0]], l = kHexValue[s[1]];
            // Space and bad markers both have high bits set, so the OR stays below 16 only when
            // both characters are digits.
            if ((h | l) < 16) {
                // Past capacity the bytes are still counted but not stored, so the caller learns
                // the full size.
                if (count < capacity) out[count] = static_cast<uint8_t>(h << 4 | l);
                ++count;
                s += 2;
                continue;
            }
        }
        uint8_t v = kHexValue[*s++];
        // A space leaves half and pending alone, so "A B" still gives the byte AB.
        if (v == kSpace) continue;
        if (v == kBad) IllegalHexCharacter();
        if (half) {
            if (count < capacity) out[count] = static_cast<uint8_t>(pending << 4 | v);
            ++count;
        } else {
            pending = v;
        }
        half = !half;
    }
    // A digit still pending here was never counted, so "ABC" yields one byte.
    return count;
}

} // namespace detail

int32_t HexToInt(std::string_view text) {
    uint32_t v = 0;
    for (char c : text) {
        uint8_t d = kHexValue[static_cast<unsigned char>(c)];
        if (d >= 16) Throw("HexToInt: illegal character");
        // Unsigned shifting drops the digits above the low 32 bits without overflow; "FFFFFFFF"
        // becomes -1.
        v = v << 4 | d;
    }
    return static_cast<int32_t>(v);
}

std::string IntToHexStr(int64_t value, int n) {
    if (n < 1) return std::string();
    std::string s(static_cast<size_t>(n), '0');
    // Unsigned, so that shifting a negative value brings in zeros and the loop can end early.
    auto u = static_cast<uint64_t>(value);
    // Digits are filled from the right over the zeros: 10 with n 4 gives "000A", 0x1234 with n 2
    // gives "34".
    for (int i = n - 1; i >= 0 && u != 0; --i, u >>= 4)
        s[static_cast<size_t>(i)] = kDigits[u & 15];
    return s;
}

} // namespace tessera
