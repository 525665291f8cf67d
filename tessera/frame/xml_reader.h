// SPDX-License-Identifier: MIT
// TXmlReader: turns the XML text of one conversion into a stream of tags, read in place.
//
// The dialect is the one the writer produces: nested elements, at most one attribute per tag, no
// text content, declaration, comment or reference. Each element name is looked up in the keyword
// table once, when its tag is read; asking about an unknown name fails only when an element asks.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessera/frame/context.h"
#include "tessera/frame/keywords.h"

namespace tessera {

enum TXmlTokenKind : uint8_t { tkNone = 0, tkStartTag = 1, tkStopTag = 2, tkEndOfText = 3 };

class TXmlReader {
public:
    // A reader at offset 0 of the text, which is neither copied nor modified. The first Next makes
    // the first token current; the driver calls it at once (kept apart so that a failure while
    // reading the first tag still has a reader to report the position).
    TXmlReader(TContext &context, const char *source) noexcept;

    // Reads the next token and makes it current.
    void Next();

    TXmlTokenKind Kind() const noexcept { return Token; }
    // Offset of the next character to read (saturated at INT32_MAX for gigantic texts).
    int32_t Pos() const noexcept;
    // The number of characters of the text.
    size_t Length() const noexcept { return static_cast<size_t>(End - Source); }

    // The keyword of the current tag's name; fails with "Unknown Identifier " + name when it has none.
    TXmlKeyword TagKeyword() const {
        if (NameKeyword == kNotLookedUp) NameKeyword = FindKeyword(Name, TNameKey{NameWord, LastWord()});
        if (NameKeyword == kNoKeyword) UnknownName();
        return static_cast<TXmlKeyword>(NameKeyword);
    }

    // True when the current token is the start tag of the keyword (an unknown name fails).
    bool IsStartTag(TXmlKeyword k) const { return Token == tkStartTag && IsTagKeyword(k); }
    // Fails with "Start tag <name> expected" unless IsStartTag(k). Does not move.
    void ExpectStartTag(TXmlKeyword k) const {
        if (!IsStartTag(k)) ExpectedStartTag(k);
    }
    // Moves past the end tag of the keyword; otherwise fails with "Stop tag <name> expected".
    void ExpectStopTag(TXmlKeyword k) {
        if (Token != tkStopTag || !IsTagKeyword(k)) ExpectedStopTag(k);
        Next();
    }

    // The value of the current start tag's attribute of that keyword; otherwise fails with
    // "\"<name>\" expected". Does not move.
    std::string_view GetAttribute(TXmlKeyword k) const {
        if (Token != tkStartTag || !HasAttribute || Attribute != k) ExpectedAttribute(k);
        return Value;
    }
    // GetAttribute(xmlValue) cut to its first 80 characters (the enumeration elements' buffer).
    std::string_view GetValue() const;
    // HexToInt(GetAttribute(xmlQty)).
    int32_t GetQty() const;

    [[noreturn]] static void UnexpectedKeyword(TXmlKeyword k);

    TContext &Context() const noexcept { return Owner; }

private:
    friend struct TXmlReaderProbe; // the tests' view of the current tag's name

    // Not yet looked up: the keyword of a name is found when an element first asks about it. A
    // question about one keyword compares the name with that keyword's name alone.
    static constexpr uint16_t kNotLookedUp = 0xFFFE;

    // TagKeyword() == k, comparing the name with the keyword's alone while it is not looked up.
    [[gnu::always_inline]] bool IsTagKeyword(TXmlKeyword k) const {
        if (NameKeyword == k) return true;
        if (NameKeyword == kNotLookedUp && k != xmlLast && IsKeywordName(k, Name.data(), Name.size(), NameWord)) {
            NameKeyword = k;
            return true;
        }
        return KeywordIs(k);
    }
    // TagKeyword() == k, out of the way of the usual tags.
    bool KeywordIs(TXmlKeyword k) const;

    // The last eight bytes of a name longer than eight (else 0): the Last of its key.
    uint64_t LastWord() const noexcept {
        return Name.size() > 8 ? detail::LoadBytes(Name.data() + Name.size() - 8, 8) : 0;
    }

    // Bytes that may be read from the start of a name in the text (its NUL included).
    size_t Readable(std::string_view name) const noexcept { return static_cast<size_t>(End - name.data()) + 1; }

    // The steps of reading a tag, in their order: the tag (from just after its "<"), its name, the
    // usual attribute, the end of the tag; any other attribute apart.
    void ReadTag(const char *p);
    const char *ReadName(const char *p);
    bool ReadUsualAttribute(const char *p, TXmlTokenKind kind);
    void CloseTag(const char *p, TXmlTokenKind kind);
    void ReadOtherAttribute(const char *p, TXmlTokenKind kind);
    bool ReadAttribute(const char *&p);
    void ReadValueEnd(const char *&p, const char *valueStart, char quote);
    [[noreturn]] void UnknownName() const;
    [[noreturn]] static void ExpectedStartTag(TXmlKeyword k);
    [[noreturn]] static void ExpectedStopTag(TXmlKeyword k);
    [[noreturn]] static void ExpectedAttribute(TXmlKeyword k);

    TContext &Owner;
    const char *Source;
    const char *End; // the NUL that ends the text
    const char *Cursor;
    TXmlTokenKind Token = tkNone;
    bool HasAttribute = false;
    mutable uint16_t NameKeyword = kNotLookedUp; // the keyword of Name, kNoKeyword or kNotLookedUp
    uint64_t NameWord = 0;                       // the first word of Name's key
    TXmlKeyword Attribute = xmlLast;
    std::string_view Name;
    std::string_view Value;
};

} // namespace tessera
