// SPDX-License-Identifier: MIT
#include "tessera/frame/xml_reader.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tessera/frame/exception.h"
#include "tessera/frame/primitives.h"

namespace tessera {
namespace {

constexpr uint8_t cName = 1;  // A-Z, a-z, 0-9, "_"
constexpr uint8_t cSpace = 2; // space, tab, carriage return, line feed

constexpr std::array<uint8_t, 256> kClass = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = cName;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = cName;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = cName;
    t['_'] = cName;
    t[' '] = t['\t'] = t['\r'] = t['\n'] = cSpace;
    return t;
}();

inline bool IsName(char c) {
    return kClass[static_cast<unsigned char>(c)] & cName;
}
inline bool IsSpace(char c) {
    return kClass[static_cast<unsigned char>(c)] & cSpace;
}

// The first character from p on that is not a name character (end: the text's NUL).
inline const char *SkipName(const char *p, const char *end) {
#if defined(__SSE2__)
    // Sixteen characters at a time while they lie within the text. Each range is tested by moving
    // its first character to -128 and comparing (signed) with the character after its last; with
    // bit 5 set, upper-case letters are the lower-case ones. Bytes above 0x7F fall outside.
    const __m128i digitShift = _mm_set1_epi8(static_cast<char>(-128 - '0'));
    const __m128i digitEnd = _mm_set1_epi8(static_cast<char>(-128 + 10));
    const __m128i letterShift = _mm_set1_epi8(static_cast<char>(-128 - 'a'));
    const __m128i letterEnd = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i lowerCase = _mm_set1_epi8(0x20);
    const __m128i underscore = _mm_set1_epi8('_');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i digit = _mm_cmpgt_epi8(digitEnd, _mm_add_epi8(v, digitShift));
        __m128i letter = _mm_cmpgt_epi8(letterEnd, _mm_add_epi8(_mm_or_si128(v, lowerCase), letterShift));
        __m128i name = _mm_or_si128(_mm_or_si128(digit, letter), _mm_cmpeq_epi8(v, underscore));
        unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
        if (others != 0) return p + __builtin_ctz(others);
        p += 16;
    }
#else
    (void)end;
#endif
    while (IsName(*p))
        ++p;
    return p;
}

// " Value=\"" and " Qty=\"" as the bytes LoadBytes gives.
constexpr uint64_t kSpaceValueQuote = detail::LoadBytes(" Value=\"", 8);
constexpr uint64_t kSpaceQtyQuote = detail::LoadBytes(" Qty=\"", 6);
constexpr uint32_t kQuoteSpaceSlashClose = static_cast<uint32_t>(detail::LoadBytes("\" />", 4));

// The mask of the low n bytes of a word (n below 8).
inline uint64_t LowBytes(size_t n) {
    return (uint64_t{1} << (8 * n)) - 1;
}

// Four bytes from p on as LoadBytes gives them.
inline uint32_t QuadAt(const char *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
    return v;
}

// The first occurrence of the quote from p on, or end when the text ends before it.
inline const char *FindQuote(const char *p, const char *end, char quote) {
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8(quote);
    while (end - p >= 16) {
        unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), q)));
        if (hits != 0) return p + __builtin_ctz(hits);
        p += 16;
    }
#endif
    while (p < end && *p != quote)
        ++p;
    return p;
}

} // namespace

TXmlReader::TXmlReader(TContext &context, const char *source) noexcept
    : Owner(context), Source(source), End(source + std::strlen(source)), Cursor(source) {}

int32_t TXmlReader::Pos() const noexcept {
    auto offset = Cursor - Source;
    return offset > INT32_MAX ? INT32_MAX : static_cast<int32_t>(offset);
}

void TXmlReader::Next() {
    const char *p = Cursor;
    // The usual gap between tags: a line end and the indentation, spaces taken eight at a time.
    if (p[0] == '\r' && p[1] == '\n') {
        p += 2;
        constexpr uint64_t kSpaces = 0x2020202020202020u;
        while (End - p >= 8) {
            uint64_t others = detail::LoadBytes(p, 8) ^ kSpaces;
            if (others != 0) {
                if constexpr (std::endian::native == std::endian::little) p += __builtin_ctzll(others) / 8;
                break;
            }
            p += 8;
        }
    }
    if (*p != '<') {
        while (IsSpace(*p))
            ++p;
        if (*p != '<') {
            Cursor = p;
            Token = *p == '\0' ? tkEndOfText : tkNone;
            return;
        }
    }
    ReadTag(p + 1);
}

// Reads one tag from p, just after its "<". Leaves tkNone with Cursor on the character at which the
// tag broke the rules.
[[gnu::always_inline]] inline void TXmlReader::ReadTag(const char *p) {
    Token = tkNone;
    HasAttribute = false;
    TXmlTokenKind kind = tkStartTag;
    if (*p == '/') {
        kind = tkStopTag;
        ++p;
    }
    if (!IsName(*p)) {
        Cursor = p;
        return;
    }
    p = ReadName(p);
    if (ReadUsualAttribute(p, kind)) return;
    if (IsSpace(*p)) ++p;
    if (*p == '>') {
        Cursor = p + 1;
        Token = kind;
        return;
    }
    // Any other attribute is read apart, so that reading the usual tags calls nothing.
    if (IsName(*p)) return ReadOtherAttribute(p, kind);
    CloseTag(p, kind);
}

// Takes the name from p on (p stands on a name character) and returns where it ends. Neighbouring
// tags often carry one name (the items of a list, an end tag after its start tag): when the text
// goes on with the last name and no further name character, it is that name again, keyword and all;
// otherwise the name is scanned and its keyword left to be looked up.
[[gnu::always_inline]] inline const char *TXmlReader::ReadName(const char *p) {
    const size_t last = Name.size();
    const size_t readable = static_cast<size_t>(End - p) + 1; // the NUL included
    const uint64_t word = detail::LoadBytes(p, readable >= 8 ? 8 : readable);
    if (last != 0 && readable > last && (last >= 8 ? word : word & LowBytes(last)) == NameWord &&
        SameNameBeyondFirstWord(p, Name.data(), last) && !IsName(p[last]))
        return p + last;
    const char *end = SkipName(p + 1, End);
    const size_t n = static_cast<size_t>(end - p);
    NameKeyword = kNotLookedUp;
    NameWord = n >= 8 ? word : word & LowBytes(n);
    Name = std::string_view(p, n);
    return end;
}

// The usual attributes at p: one space, Value or Qty, "=" and a double quote, recognised at once as
// one word, and the usual end of a leaf behind the value. True when the tag was read to its end (or
// to where it broke the rules); false when no usual attribute stands at p.
[[gnu::always_inline]] inline bool TXmlReader::ReadUsualAttribute(const char *p, TXmlTokenKind kind) {
    if (End - p < 8) return false;
    const uint64_t next = detail::LoadBytes(p, 8);
    size_t usual;
    if (next == kSpaceValueQuote) {
        usual = 8;
        Attribute = xmlValue;
    } else if ((next & 0xFFFFFFFFFFFFu) == kSpaceQtyQuote) {
        usual = 6;
        Attribute = xmlQty;
    } else {
        return false;
    }
    const char *valueStart = p + usual;
    p = FindQuote(valueStart, End, '"');
    // The usual end of a leaf: the quote, one space and "/>", compared as one word.
    if (End - p >= 4 && QuadAt(p) == kQuoteSpaceSlashClose) {
        Value = std::string_view(valueStart, static_cast<size_t>(p - valueStart));
        HasAttribute = true;
        Cursor = p + 4;
        Token = kind;
        return true;
    }
    ReadValueEnd(p, valueStart, '"');
    CloseTag(p, kind);
    return true;
}

// The end of a tag after its attribute: "/>" or ">".
[[gnu::always_inline]] inline void TXmlReader::CloseTag(const char *p, TXmlTokenKind kind) {
    if (*p == '/') ++p;
    if (*p != '>') {
        Cursor = p;
        return;
    }
    Cursor = p + 1;
    Token = kind;
}

[[gnu::noinline]] void TXmlReader::ReadOtherAttribute(const char *p, TXmlTokenKind kind) {
    if (ReadAttribute(p)) CloseTag(p, kind);
}

// The attribute from its name (at p) to its closing quote and the one white space after it. False,
// with Cursor where reading stopped, when the tag breaks the rules on the way.
bool TXmlReader::ReadAttribute(const char *&p) {
    const char *attrStart = p;
    p = SkipName(p + 1, End);
    Cursor = p;
    std::string_view attrName(attrStart, static_cast<size_t>(p - attrStart));
    uint16_t k = FindKeyword(attrName, Readable(attrName));
    if (k == kNoKeyword) Throw("Unknown Identifier ", attrName);
    Attribute = static_cast<TXmlKeyword>(k);
    if (IsSpace(*p)) ++p;
    if (*p != '=') {
        Cursor = p;
        return false;
    }
    ++p;
    if (IsSpace(*p)) ++p;
    char quote = *p;
    if (quote != '"' && quote != '\'') {
        Cursor = p;
        return false;
    }
    const char *valueStart = ++p;
    p = FindQuote(p, End, quote);
    ReadValueEnd(p, valueStart, quote);
    return true;
}

// Takes the value up to p (its closing quote, or the end of the text) and steps past the quote and
// one white space.
void TXmlReader::ReadValueEnd(const char *&p, const char *valueStart, char quote) {
    Value = std::string_view(valueStart, static_cast<size_t>(p - valueStart));
    if (*p == quote) ++p; // else the text ended inside the value: stay on its NUL
    HasAttribute = true;
    if (IsSpace(*p)) ++p;
}

bool TXmlReader::KeywordIs(TXmlKeyword k) const {
    return TagKeyword() == k;
}

std::string_view TXmlReader::GetValue() const {
    std::string_view v = GetAttribute(xmlValue);
    return v.substr(0, 80);
}

int32_t TXmlReader::GetQty() const {
    return HexToInt(GetAttribute(xmlQty));
}

void TXmlReader::UnknownName() const {
    Throw("Unknown Identifier ", Name);
}

void TXmlReader::ExpectedStartTag(TXmlKeyword k) {
    Throw("Start tag ", XmlName(k), " expected");
}

void TXmlReader::ExpectedStopTag(TXmlKeyword k) {
    Throw("Stop tag ", XmlName(k), " expected");
}

void TXmlReader::ExpectedAttribute(TXmlKeyword k) {
    Throw("\"", XmlName(k), "\" expected");
}

void TXmlReader::UnexpectedKeyword(TXmlKeyword k) {
    Throw("Unexpected keyword ", XmlName(k));
}

} // namespace tessera
