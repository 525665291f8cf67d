// TXmlKeyword: the 420 element and attribute names of the converter's XML, and KeywordOf.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tessera/frame/keyword_list.h"

namespace tessera {

// The keyword xml<Name> stands for the XML name "Name". xmlLast ends the list and is never matched.
enum TXmlKeyword : uint16_t {
#define TESSERA_KEYWORD_ENUMERATOR(name) xml##name,
    TESSERA_KEYWORDS(TESSERA_KEYWORD_ENUMERATOR)
#undef TESSERA_KEYWORD_ENUMERATOR
};

inline constexpr int kKeywordCount = xmlLast + 1;
static_assert(kKeywordCount == 420, "the keyword list has 420 entries");
static_assert(xmlGetRequest == 33 && xmlValue == 323 && xmlIgnore == 414 && xmlName == 415 && xmlQty == 416,
              "keywords with a fixed role keep their numbers");

// Sentinel in element class tables: "the keyword comes from the holder". Never a name in XML.
inline constexpr TXmlKeyword FromHolder = xmlLast;

// The result of a name lookup that found nothing.
inline constexpr uint16_t kNoKeyword = 0xFFFF;

namespace detail {
inline constexpr std::string_view kKeywordNames[kKeywordCount] = {
#define TESSERA_KEYWORD_NAME(name) #name,
    TESSERA_KEYWORDS(TESSERA_KEYWORD_NAME)
#undef TESSERA_KEYWORD_NAME
};
} // namespace detail

// The XML name of a keyword ("GetRequest" for xmlGetRequest).
constexpr std::string_view XmlName(TXmlKeyword k) {
    return detail::kKeywordNames[k];
}

namespace detail {
// n bytes (at most 8) of p as one little-endian number.
constexpr uint64_t LoadBytes(const char *p, size_t n) {
    uint64_t v = 0;
    if (std::is_constant_evaluated() || n < 8 || std::endian::native != std::endian::little) {
        for (size_t i = n; i-- > 0;)
            v = v << 8 | static_cast<unsigned char>(p[i]);
    } else {
        __builtin_memcpy(&v, p, 8);
    }
    return v;
}

// Equal bytes, comparing words that lie within both strings (no read beyond either).
inline bool SameBytes(const char *a, const char *b, size_t n) {
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (LoadBytes(a + i, 8) != LoadBytes(b + i, 8)) return false;
        return LoadBytes(a + n - 8, 8) == LoadBytes(b + n - 8, 8);
    }
    return LoadBytes(a, n) == LoadBytes(b, n);
}
} // namespace detail

// The hash that the keyword lookup uses: the name's length, its first, middle and last eight
// bytes, multiplied and folded. It reads only bytes of the name.
constexpr uint32_t HashOf(const char *p, size_t n) {
    uint64_t first = detail::LoadBytes(p, n < 8 ? n : 8);
    uint64_t last = n > 8 ? detail::LoadBytes(p + n - 8, 8) : 0;
    uint64_t middle = n > 16 ? detail::LoadBytes(p + n / 2 - 4, 8) : 0;
    uint64_t h =
        (first * 0x9E3779B97F4A7C15u) ^ (last * 0xC2B2AE3D27D4EB4Fu) ^ (middle * 0x165667B19E3779F9u) ^ n;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9u;
    return static_cast<uint32_t>(h >> 32);
}
constexpr uint32_t HashOf(std::string_view name) {
    return HashOf(name.data(), name.size());
}

// The keyword whose XML name equals the name exactly (case-sensitive), or kNoKeyword. xmlLast is
// never found.
uint16_t FindKeyword(std::string_view name) noexcept;

// FindKeyword, failing with "Unknown Identifier " + name when there is no such keyword.
TXmlKeyword KeywordOf(std::string_view name);

} // namespace tessera
