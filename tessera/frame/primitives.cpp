#include "tessera/frame/primitives.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tessera/frame/exception.h"
#include "tessera/frame/string_wrapper.h"

namespace tessera {
namespace {

constexpr uint8_t kSpace = 0xFE;
constexpr uint8_t kBad = 0xFF;
constexpr const std::array<uint8_t, 256> &kHexValue = detail::kHexDigit;

constexpr char kDigits[] = "0123456789ABCDEF";

// The two digits of every byte, side by side.
constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) {
        t[2 * b] = kDigits[b >> 4];
        t[2 * b + 1] = kDigits[b & 15];
    }
    return t;
}();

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

void EncodeVarLength(TByteString &out, int64_t value) {
    if (value < 0 || value > 65535) Throw("Coding of variable-lenght integer ", value, " not implemented");
    if (value < 128) {
        out.Append(static_cast<uint8_t>(value));
    } else if (value < 256) {
        uint8_t *p = out.Extend(2);
        p[0] = 0x81;
        p[1] = static_cast<uint8_t>(value);
        out.Commit(2);
    } else {
        uint8_t *p = out.Extend(3);
        p[0] = 0x82;
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value);
        out.Commit(3);
    }
}

size_t HexDecode(std::string_view text, uint8_t *out, size_t capacity) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = s + text.size();
    size_t count = 0;
    // Plain digit pairs while they fit the output, without the checks the general loop needs.
    const size_t pairs = text.size() / 2 < capacity ? text.size() / 2 : capacity;
    while (count < pairs) {
        uint8_t h = kHexValue[s[0]], l = kHexValue[s[1]];
        if ((h | l) >= 16) break;
        out[count++] = static_cast<uint8_t>(h << 4 | l);
        s += 2;
    }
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

#if defined(__SSE2__)
namespace {

// The sixteen digits of the eight bytes in the low half of v, high nibble first.
inline __m128i HexDigits(__m128i v) noexcept {
    const __m128i mask = _mm_set1_epi8(0x0F);
    __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(v, 4), mask), _mm_and_si128(v, mask));
    // A nibble above 9 gets the 7 that leads from ':' to 'A'.
    __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

inline __m128i LoadFour(const uint8_t *p) noexcept {
    uint32_t four;
    std::memcpy(&four, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(four));
}

} // namespace

void ByteStrToHex(const uint8_t *bytes, size_t n, char *out) noexcept {
    if (n >= 8) {
        // Eight bytes at a time; a rest is done with the last eight, overlapping what came before.
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i),
                             HexDigits(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + i))));
        if (i != n)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * n - 16),
                             HexDigits(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + n - 8))));
        return;
    }
    if (n >= 4) {
        // The first four and the last four, which overlap below eight.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 2 * n - 8), HexDigits(LoadFour(bytes + n - 4)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), HexDigits(LoadFour(bytes)));
        return;
    }
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out + 2 * i, &kHexPairs[2 * bytes[i]], 2);
}
#else
void ByteStrToHex(const uint8_t *bytes, size_t n, char *out) noexcept {
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out + 2 * i, &kHexPairs[2 * bytes[i]], 2);
}
#endif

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
