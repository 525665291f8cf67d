#include "tessera/frame/primitives.h"

#include <array>
#include <bit>
#include <cstring>

#include "tessera/frame/exception.h"
#include "tessera/frame/string_wrapper.h"

namespace tessera {
namespace {

constexpr uint8_t kSpace = 0xFE;
constexpr uint8_t kBad = 0xFF;
constexpr const std::array<uint8_t, 256> &kHexValue = detail::kHexDigit;

constexpr char kDigits[] = "0123456789ABCDEF";

// The eight digits from p on as EightHexDigits reads them.
inline bool EightDigitsAt(const unsigned char *p, uint32_t &value) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return detail::EightHexDigits(x, value);
}

size_t DecodeRest(const unsigned char *s, const unsigned char *end, uint8_t *out, size_t count, size_t capacity);

[[noreturn]] void IllegalHexCharacter() {
    Throw("HexStrToByteStr: Illegal character");
}

} // namespace

int32_t DecodeVarLength(TStringWrapper &reader) {
    uint8_t b = reader.GetByte();
    if (b < 0x80) return b;
    if (b == 0x81) return reader.GetByte();
    if (b == 0x82) {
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

size_t HexDecode(std::string_view text, uint8_t *out, size_t capacity) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = s + text.size();
    size_t count = 0;
    // Plain digit pairs while they fit the output, without the checks the general loop needs: eight
    // digits at a time, then pair by pair.
    const size_t pairs = text.size() / 2 < capacity ? text.size() / 2 : capacity;
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t four;
        while (count + 4 <= pairs && EightDigitsAt(s, four)) {
            four = __builtin_bswap32(four);
            std::memcpy(out + count, &four, 4);
            count += 4;
            s += 8;
        }
    }
    while (count < pairs) {
        uint8_t h = kHexValue[s[0]], l = kHexValue[s[1]];
        if ((h | l) >= 16) break;
        out[count++] = static_cast<uint8_t>(h << 4 | l);
        s += 2;
    }
    return s == end ? count : DecodeRest(s, end, out, count, capacity);
}

namespace {

// HexDecode from where its plain pairs end: spaces, odd digits and bad characters.
[[gnu::noinline]] size_t DecodeRest(const unsigned char *s, const unsigned char *end, uint8_t *out, size_t count,
                                    size_t capacity) {
    unsigned pending = 0;
    bool half = false;
    while (s != end) {
        // Two digits at once while no space or odd digit is in the way.
        if (!half && end - s >= 2) {
            uint8_t h = kHexValue[s[0]], l = kHexValue[s[1]];
            if ((h | l) < 16) {
                if (count < capacity) out[count] = static_cast<uint8_t>(h << 4 | l);
                ++count;
                s += 2;
                continue;
            }
        }
        uint8_t v = kHexValue[*s++];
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
    return count;
}

} // namespace

TBytes HexStrToByteStr(std::string_view text, TArena &arena) {
    size_t most = text.size() / 2;
    auto *bytes = arena.AllocateArray<uint8_t>(most == 0 ? 1 : most);
    size_t n = HexDecode(text, bytes, most);
    return TBytes(bytes, n);
}

int32_t HexToInt(std::string_view text) {
    uint32_t v = 0;
    for (char c : text) {
        uint8_t d = kHexValue[static_cast<unsigned char>(c)];
        if (d >= 16) Throw("HexToInt: illegal character");
        v = v << 4 | d;
    }
    return static_cast<int32_t>(v);
}

std::string ByteStrToHexStr(TBytes bytes) {
    std::string s(2 * bytes.size(), '\0');
    ByteStrToHex(bytes.data(), bytes.size(), s.data());
    return s;
}

std::string IntToHexStr(int64_t value, int n) {
    if (n < 1) return std::string();
    std::string s(static_cast<size_t>(n), '0');
    auto u = static_cast<uint64_t>(value);
    for (int i = n - 1; i >= 0 && u != 0; --i, u >>= 4)
        s[static_cast<size_t>(i)] = kDigits[u & 15];
    return s;
}

std::string IntToStr(int64_t value) {
    std::string s;
    AppendDecimal(s, value);
    return s;
}

} // namespace tessera
