// SPDX-License-Identifier: MIT
// TXmlKeyword: the 420 element and attribute names of the converter's XML, and KeywordOf.
#pragma once

#include <array>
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
// n bytes (at most 8) of p as one little-endian number. Fewer than eight are read as two
// overlapping halves of four or two bytes.
constexpr uint64_t LoadBytes(const char *p, size_t n) {
    uint64_t v = 0;
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
        for (size_t i = n; i-- > 0;)
            v = v << 8 | static_cast<unsigned char>(p[i]);
    } else if (n >= 8) {
        __builtin_memcpy(&v, p, 8);
    } else if (n >= 4) {
        uint32_t low, high;
        __builtin_memcpy(&low, p, 4);
        __builtin_memcpy(&high, p + n - 4, 4);
        v = low | uint64_t{high} << (8 * (n - 4));
    } else if (n >= 2) {
        uint16_t low, high;
        __builtin_memcpy(&low, p, 2);
        __builtin_memcpy(&high, p + n - 2, 2);
        v = low | uint64_t{high} << (8 * (n - 2));
    } else if (n == 1) {
        v = static_cast<unsigned char>(p[0]);
    }
    return v;
}

} // namespace detail

// The first word of a name's key: its first eight bytes (all of a shorter name, the bytes beyond it
// 0). A shorter name is read as one word when `readable` (the bytes that may be read from p) allows.
constexpr uint64_t FirstWordOf(const char *p, size_t n, size_t readable = 0) {
    if (n < 8 && readable >= 8 && !std::is_constant_evaluated())
        return detail::LoadBytes(p, 8) & ((uint64_t{1} << (8 * n)) - 1);
    return detail::LoadBytes(p, n < 8 ? n : 8);
}

// A name's key: the first word and, beyond eight bytes, the name's last eight bytes (else 0). The
// keyword table is hashed by it.
struct TNameKey {
    uint64_t First;
    uint64_t Last;
};
constexpr TNameKey NameKeyOf(const char *p, size_t n, size_t readable = 0) {
    return {FirstWordOf(p, n, readable), n > 8 ? detail::LoadBytes(p + n - 8, 8) : 0};
}

// The one match of two names of n bytes whose first words are equal: their last eight bytes, then
// the words between, reading within both names. Every comparison of names goes through it (the
// keyword lookup, a tag asked about one keyword, a tag that repeats the last name).
[[gnu::always_inline]] inline bool SameNameBeyondFirstWord(const char *a, const char *b, size_t n) {
    if (n <= 8) return true;
    if (detail::LoadBytes(a + n - 8, 8) != detail::LoadBytes(b + n - 8, 8)) return false;
    for (size_t i = 8; i + 8 < n; i += 8)
        if (detail::LoadBytes(a + i, 8) != detail::LoadBytes(b + i, 8)) return false;
    return true;
}

namespace detail {
// The first word of every keyword's name.
inline constexpr auto kFirstWords = [] {
    std::array<uint64_t, kKeywordCount> words{};
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = FirstWordOf(kKeywordNames[k].data(), kKeywordNames[k].size());
    return words;
}();
} // namespace detail

// True when the name of n bytes at p, whose first word is `first`, is the keyword's name.
[[gnu::always_inline]] inline bool IsKeywordName(TXmlKeyword k, const char *p, size_t n, uint64_t first) {
    return detail::kKeywordNames[k].size() == n && detail::kFirstWords[k] == first &&
           SameNameBeyondFirstWord(detail::kKeywordNames[k].data(), p, n);
}

// The hash that the keyword lookup uses: the key's two words multiplied, the name's length added to
// the second, and the top twelve bits of the sum.
constexpr uint32_t HashOf(TNameKey key, size_t n) {
    return static_cast<uint32_t>((key.First * 0x9E3779B97F4A7C15u + (key.Last + n) * 0xC2B2AE3D27D4EB4Fu) >> 52);
}

namespace detail {
inline constexpr size_t kKeywordSlots = 4096; // a power of two, ten times the names: probes stay short

// The lookup table, built at compile time (keywords.cpp): per slot a keyword or kNoKeyword.
struct TKeywordTable {
    std::array<uint16_t, kKeywordSlots> Slot{};
    int LongestProbe = 0;
};
extern const TKeywordTable kKeywordTable;
} // namespace detail

// The keyword whose XML name equals the name exactly (case-sensitive), or kNoKeyword, for the name's
// key at hand. xmlLast is never found.
inline uint16_t FindKeyword(std::string_view name, TNameKey key) noexcept {
    const size_t n = name.size();
    for (size_t i = HashOf(key, n) & (detail::kKeywordSlots - 1);; i = (i + 1) & (detail::kKeywordSlots - 1)) {
        uint16_t k = detail::kKeywordTable.Slot[i];
        if (k == kNoKeyword || IsKeywordName(static_cast<TXmlKeyword>(k), name.data(), n, key.First)) return k;
    }
}

// The same for a name alone. `readable`: how many bytes from the name's start may be read (the
// name's length or more); with eight of them a short name is read as one word.
inline uint16_t FindKeyword(std::string_view name, size_t readable = 0) noexcept {
    return FindKeyword(name, NameKeyOf(name.data(), name.size(), readable));
}

// FindKeyword, failing with "Unknown Identifier " + name when there is no such keyword.
TXmlKeyword KeywordOf(std::string_view name);

} // namespace tessera
