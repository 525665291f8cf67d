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

// The words that the keyword lookup compares: the name's first eight bytes (all of a shorter name)
// and, beyond eight, its last eight bytes (else 0).
struct TNameWords {
    uint64_t First;
    uint64_t Last;
};
constexpr TNameWords NameWordsOf(const char *p, size_t n) {
    return {detail::LoadBytes(p, n < 8 ? n : 8), n > 8 ? detail::LoadBytes(p + n - 8, 8) : 0};
}

// The name's first eight bytes (all of a shorter name) as one number: the First of NameWordsOf. A
// shorter name is read as one word when `readable` (bytes that may be read from p) allows.
inline uint64_t FirstWordOf(const char *p, size_t n, size_t readable) {
    if (n < 8 && readable >= 8) return detail::LoadBytes(p, 8) & ((uint64_t{1} << (8 * n)) - 1);
    return detail::LoadBytes(p, n < 8 ? n : 8);
}

namespace detail {
// The first word of every keyword's name, for comparing a name with one keyword.
inline constexpr auto kFirstWords = [] {
    std::array<uint64_t, kKeywordCount> words{};
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = NameWordsOf(kKeywordNames[k].data(), kKeywordNames[k].size()).First;
    return words;
}();
} // namespace detail

// The hash that the keyword lookup uses: the name's two words multiplied, its length added to the
// second, and the top twelve bits of the sum.
constexpr uint32_t HashOf(TNameWords w, size_t n) {
    return static_cast<uint32_t>((w.First * 0x9E3779B97F4A7C15u + (w.Last + n) * 0xC2B2AE3D27D4EB4Fu) >> 52);
}

namespace detail {
inline constexpr size_t kKeywordSlots = 4096; // a power of two, ten times the names: probes stay short

// The lookup table, built at compile time (keywords.cpp): per slot a keyword or kNoKeyword, and the
// words of every keyword's name.
struct TKeywordTable {
    std::array<uint16_t, kKeywordSlots> Slot{};
    std::array<TNameWords, kKeywordCount> Words{};
    int LongestProbe = 0;
};
extern const TKeywordTable kKeywordTable;

// The probe of the table for the name's words; `middle` compares what lies between them.
template <typename Middle> uint16_t ProbeKeyword(std::string_view name, TNameWords w, Middle &&middle) noexcept {
    const size_t n = name.size();
    size_t i = HashOf(w, n) & (kKeywordSlots - 1);
    for (;;) {
        uint16_t k = kKeywordTable.Slot[i];
        if (k == kNoKeyword) return kNoKeyword;
        const TNameWords &c = kKeywordTable.Words[k];
        if (c.First == w.First && c.Last == w.Last && kKeywordNames[k].size() == n && middle(k)) return k;
        i = (i + 1) & (kKeywordSlots - 1);
    }
}

// The lookup of a name longer than 24 bytes, whose middle takes more than one word.
uint16_t FindLongKeyword(std::string_view name, TNameWords w) noexcept;
} // namespace detail

// The keyword whose XML name equals the name exactly (case-sensitive), or kNoKeyword. xmlLast is
// never found. `readable`: how many bytes from the name's start may be read (the name's length or
// more); with eight of them a short name is read as one word.
uint16_t FindKeyword(std::string_view name, size_t readable = 0) noexcept;

// The same with the name's words (NameWordsOf) at hand. The two words cover names up to sixteen
// bytes; up to 24 the middle is one more word.
inline uint16_t FindKeyword(std::string_view name, TNameWords words) noexcept {
    const size_t n = name.size();
    if (n > 24) return detail::FindLongKeyword(name, words);
    return detail::ProbeKeyword(name, words, [&](uint16_t k) {
        return n <= 16 ||
               detail::LoadBytes(detail::kKeywordNames[k].data() + 8, 8) == detail::LoadBytes(name.data() + 8, 8);
    });
}

// FindKeyword, failing with "Unknown Identifier " + name when there is no such keyword.
TXmlKeyword KeywordOf(std::string_view name);

} // namespace tessera
