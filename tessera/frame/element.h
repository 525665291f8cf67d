// The element model: TBase, the descriptor of an element class, and the eight element families.
//
// Every piece of an APDU is an element: a node derived from TBase that can be built from XML (via
// TXmlReader) or from the PDU (via TStringWrapper) and can produce either form again (Encode,
// WriteXml). Nearly every element class is one of eight families, each written once below. A
// class such as T_Integer16 is not code but a constant descriptor naming its family's parameters:
//
//     constexpr TIntegerClass T_Integer16{"T_Integer16", xmlLong, 2};
//     constexpr TSequenceClass T_CompactArray{"T_CompactArray", xmlCompactArray,
//         {{&T_TypeDescription, xmlContentDescription}, {&T_OctetString, xmlArrayContent}}};
//
// Holders refer to the classes of their children through these descriptors; the family's
// functions build the nodes. Nodes live in the conversion's arena and are released with it, so a
// failing constructor leaves nothing behind. A class with operations of its own (the BER records,
// say) derives its node from TBase and declares a TCustomClass<Node> descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "tessera/frame/byte_string.h"
#include "tessera/frame/context.h"
#include "tessera/frame/keywords.h"
#include "tessera/frame/primitives.h"
#include "tessera/frame/string_wrapper.h"
#include "tessera/frame/xml_reader.h"
#include "tessera/frame/xml_writer.h"

namespace tessera {

// The abstract element. Keyword names its XML element; xmlIgnore means it has none of its own.
class TBase {
public:
    explicit TBase(TXmlKeyword keyword) noexcept : Keyword(keyword) {}
    TBase(const TBase &) = delete;
    TBase &operator=(const TBase &) = delete;

    // Appends the element's encoding.
    virtual void Encode(TByteString &out) const = 0;
    // Writes the element's XML lines.
    virtual void WriteXml(TXmlWriter &writer) const = 0;

    TXmlKeyword Keyword;

protected:
    ~TBase() = default; // nodes belong to the conversion's arena
};

// The descriptor of an element class: its name (every error text of the class begins with it), its
// own keyword or FromHolder, and its family's two constructors.
struct TElementClass {
    using TFromXml = TBase *(*)(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader);
    using TFromPdu = TBase *(*)(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader);

    std::string_view Name;
    TXmlKeyword Keyword;
    TFromXml FromXmlFn;
    TFromPdu FromPduFn;

    // The XML constructor: builds the element at the reader's current token and leaves the reader on
    // the first token after it. The holder's keyword is used when the class has none of its own.
    TBase *FromXml(TXmlKeyword holder, TXmlReader &reader) const { return FromXmlFn(*this, holder, reader); }
    // The PDU constructor: builds the element from the bytes at the reader's position.
    TBase *FromPdu(TXmlKeyword holder, TStringWrapper &reader) const {
        return FromPduFn(*this, holder, reader);
    }
    // The keyword an element of this class takes under a holder that passes `holder`.
    constexpr TXmlKeyword KeywordUnder(TXmlKeyword holder) const {
        return Keyword == FromHolder ? holder : Keyword;
    }
};

// Builds a node in the conversion's arena.
template <typename Node, typename Reader, typename... A> Node *NewNode(Reader &reader, A &&...args) {
    return reader.Context().Arena.template New<Node>(std::forward<A>(args)...);
}

// A constant table of at most N entries, filled from a list (the names of an enumeration, the fields
// of a sequence, the alternatives of a choice).
template <typename T, int N> struct TTable {
    constexpr TTable(std::initializer_list<T> entries) : Entries{} {
        if (entries.size() > N) throw "too many entries: raise the capacity of the table";
        for (const T &e : entries)
            Entries[Count++] = e;
    }
    constexpr const T &operator[](int i) const { return Entries[i]; }
    constexpr const T *begin() const { return Entries; }
    constexpr const T *end() const { return Entries + Count; }

    T Entries[N];
    int Count = 0;
};

// The four operations every element class has: Encode and WriteXml on the node, and the XML and
// PDU constructors, which a class descriptor names.
#define TESSERA_ELEMENT_OPERATIONS                                                                           \
    void Encode(TByteString &out) const override;                                                            \
    void WriteXml(TXmlWriter &writer) const override;                                                        \
    static TBase *FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader);                 \
    static TBase *FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader);

// ---------------------------------------------------------------------------------------------
// Integer element: a value of Width bytes, most significant first; XML Value = the bytes in hex.
// Failure: "<Name>: Illegal data size" when the XML value has another number of bytes.
struct TIntegerClass : TElementClass {
    constexpr TIntegerClass(std::string_view name, TXmlKeyword keyword, int width);
    int Width;
};

class TIntegerElement final : public TBase {
public:
    TIntegerElement(const TIntegerClass &cls, TXmlKeyword keyword, uint64_t value) noexcept
        : TBase(keyword), Width(static_cast<uint8_t>(cls.Width)), Value(value) {}
    TESSERA_ELEMENT_OPERATIONS

    uint8_t Width;
    uint64_t Value;
};

constexpr TIntegerClass::TIntegerClass(std::string_view name, TXmlKeyword keyword, int width)
    : TElementClass{name, keyword, &TIntegerElement::FromXml, &TIntegerElement::FromPdu}, Width(width) {
    if (width != 1 && width != 2 && width != 4 && width != 8)
        throw "an integer element is 1, 2, 4 or 8 bytes wide";
}

// ---------------------------------------------------------------------------------------------
// Enumeration element: one byte on the wire, its name in XML.
// Failures: "<Name>: illegal element <value>" (XML name unknown), "<Name>: case range" (a value
// without a name, when writing XML).
struct TEnumName {
    uint8_t Value;
    std::string_view Name;
};

struct TEnumerationClass : TElementClass {
    constexpr TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                std::initializer_list<TEnumName> names);
    TTable<TEnumName, 48> Names;
};

class TEnumerationElement final : public TBase {
public:
    TEnumerationElement(const TEnumerationClass &cls, TXmlKeyword keyword, uint8_t value) noexcept
        : TBase(keyword), Class(cls), Value(value) {}
    TESSERA_ELEMENT_OPERATIONS

    const TEnumerationClass &Class;
    uint8_t Value;
};

constexpr TEnumerationClass::TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                               std::initializer_list<TEnumName> names)
    : TElementClass{name, keyword, &TEnumerationElement::FromXml, &TEnumerationElement::FromPdu},
      Names(names) {
    for (const TEnumName &n : Names) {
        for (const TEnumName &m : Names)
            if (&m != &n && (m.Name == n.Name || m.Value == n.Value))
                throw "an enumeration name or value twice";
        if (n.Name.empty() || n.Name.size() > 80) throw "an enumeration name has 1 to 80 characters";
    }
}

// ---------------------------------------------------------------------------------------------
// Octet-string element: FixedSize bytes without length, or (FixedSize -1) a length and the bytes.
// Failure: "TOctetString: Illegal data size, expected <n>, found <m>" for a fixed size not met in XML.
struct TOctetStringClass : TElementClass {
    static constexpr int kVariable = -1;
    constexpr TOctetStringClass(std::string_view name, TXmlKeyword keyword, int fixedSize = kVariable);
    int FixedSize;
};

class TOctetStringElement final : public TBase {
public:
    TOctetStringElement(const TOctetStringClass &cls, TXmlKeyword keyword, TBytes bytes) noexcept
        : TBase(keyword), Class(cls), Bytes(bytes) {}
    TESSERA_ELEMENT_OPERATIONS

    const TOctetStringClass &Class;
    TBytes Bytes;
};

constexpr TOctetStringClass::TOctetStringClass(std::string_view name, TXmlKeyword keyword, int fixedSize)
    : TElementClass{name, keyword, &TOctetStringElement::FromXml, &TOctetStringElement::FromPdu},
      FixedSize(fixedSize) {
    if (fixedSize < kVariable) throw "an octet string has a fixed size or kVariable";
}

// ---------------------------------------------------------------------------------------------
// Null element: nothing on the wire, one empty XML element (an attribute, if present, is ignored).
struct TNullClass : TElementClass {
    constexpr TNullClass(std::string_view name, TXmlKeyword keyword);
};

class TNullElement final : public TBase {
public:
    explicit TNullElement(TXmlKeyword keyword) noexcept : TBase(keyword) {}
    TESSERA_ELEMENT_OPERATIONS
};

constexpr TNullClass::TNullClass(std::string_view name, TXmlKeyword keyword)
    : TElementClass{name, keyword, &TNullElement::FromXml, &TNullElement::FromPdu} {}

// ---------------------------------------------------------------------------------------------
// Bit-string element: the number of bits, then the bits packed from the most significant bit; in
// XML one "0" or "1" per bit. Its holder has matched the start tag already.
// Failure at Encode: "BERBitString: illegal character" for a character other than "0" and "1".
struct TBitStringClass : TElementClass {
    constexpr TBitStringClass(std::string_view name, TXmlKeyword keyword);
};

class TBitStringElement final : public TBase {
public:
    TBitStringElement(TXmlKeyword keyword, std::string_view bits) noexcept : TBase(keyword), Bits(bits) {}
    TESSERA_ELEMENT_OPERATIONS

    std::string_view Bits;
};

constexpr TBitStringClass::TBitStringClass(std::string_view name, TXmlKeyword keyword)
    : TElementClass{name, keyword, &TBitStringElement::FromXml, &TBitStringElement::FromPdu} {}

// ---------------------------------------------------------------------------------------------
// Sequence-of element: a count, then the items, all of one class. The items are built under
// ItemKeywordXml from XML and ItemKeywordPdu from the PDU. With ItemsBare the items are written as
// their alternative alone (their keyword becomes xmlIgnore), otherwise under their own keyword.
// Failures: "<Name>: UnexpectedKeyword" (a token among the items that is not a tag),
// "<Name>: ExpectedQty=<q>, ActualQty=<n>" (the count differs from Qty).
enum class TItemNames : uint8_t { Own, Bare };

struct TSequenceOfClass : TElementClass {
    constexpr TSequenceOfClass(std::string_view name, TXmlKeyword keyword, const TElementClass *item,
                               TXmlKeyword itemKeywordXml, TXmlKeyword itemKeywordPdu, TItemNames written);
    const TElementClass *Item;
    TXmlKeyword ItemKeywordXml;
    TXmlKeyword ItemKeywordPdu;
    TItemNames Written;
};

class TSequenceOfElement final : public TBase {
public:
    TSequenceOfElement(const TSequenceOfClass &cls, TXmlKeyword keyword) noexcept
        : TBase(keyword), Class(cls) {}
    TESSERA_ELEMENT_OPERATIONS

    const TSequenceOfClass &Class;
    // The items. A list whose items are plain choices written bare (the arrays and structures of
    // Data values) keeps each item as its chosen tag in Tags and the alternative's element in Items;
    // every other list keeps the item elements themselves.
    TArenaList<TBase *> Items;
    TArenaList<uint8_t> Tags;
    bool ChoiceItems = false;
};

constexpr TSequenceOfClass::TSequenceOfClass(std::string_view name, TXmlKeyword keyword,
                                             const TElementClass *item, TXmlKeyword itemKeywordXml,
                                             TXmlKeyword itemKeywordPdu, TItemNames written)
    : TElementClass{name, keyword, &TSequenceOfElement::FromXml, &TSequenceOfElement::FromPdu}, Item(item),
      ItemKeywordXml(itemKeywordXml), ItemKeywordPdu(itemKeywordPdu), Written(written) {
    if (item == nullptr) throw "a sequence-of element names its item class";
}

// ---------------------------------------------------------------------------------------------
// Choice element: a tag byte, then the chosen alternative. In XML the alternative stands alone when
// the keyword is xmlIgnore, otherwise between the start and end tag of the keyword.
// Failures: "<Name> : illegal Tag <tag>", "<Name> : illegal choice".
struct TAlternative {
    uint8_t Tag;
    TXmlKeyword Keyword; // the alternative's XML name; its class is built under it
    const TElementClass *Class;
};

// Plain: the tag and the alternative. LengthPrefixed: the same, preceded by its length (the APDU
// carried in the user-information field of the association and release APDUs).
enum class TChoiceForm : uint8_t { Plain, LengthPrefixed };

struct TChoiceClass : TElementClass {
    static constexpr uint8_t kNone = 0xFF;
    constexpr TChoiceClass(std::string_view name, TXmlKeyword keyword,
                           std::initializer_list<TAlternative> alternatives,
                           TChoiceForm form = TChoiceForm::Plain);
    // The same class (name, keyword, alternatives) in another form.
    constexpr TChoiceClass(const TChoiceClass &base, TChoiceForm form) : TChoiceClass(base) { Form = form; }

    constexpr const TAlternative *ByTag(uint8_t tag) const noexcept {
        uint8_t i = TagIndex[tag];
        return i == kNone ? nullptr : &Alternatives[i];
    }
    constexpr const TAlternative *ByKeyword(TXmlKeyword k) const noexcept {
        uint8_t i = KeywordIndex[k];
        return i == kNone ? nullptr : &Alternatives[i];
    }

    TTable<TAlternative, 96> Alternatives;
    TChoiceForm Form;
    uint8_t TagIndex[256];
    uint8_t KeywordIndex[kKeywordCount];
};

class TChoiceElement final : public TBase {
public:
    // The chosen alternative: its tag byte and its element.
    struct TChosen {
        uint8_t Tag;
        TBase *Child;
    };
    // Chooses by the current start tag and builds the alternative (the choice's own tags aside).
    static TChosen ChooseFromXml(const TChoiceClass &cls, TXmlReader &reader);
    // Reads the tag byte and builds the alternative.
    static TChosen ChooseFromPdu(const TChoiceClass &cls, TStringWrapper &reader);

    TChoiceElement(const TChoiceClass &cls, TXmlKeyword keyword, uint8_t tag, TBase *child) noexcept
        : TBase(keyword), Form(cls.Form), Tag(tag), Child(child) {}
    TESSERA_ELEMENT_OPERATIONS

    TChoiceForm Form;
    uint8_t Tag; // the tag byte of the chosen alternative
    TBase *Child;
};

constexpr TChoiceClass::TChoiceClass(std::string_view name, TXmlKeyword keyword,
                                     std::initializer_list<TAlternative> alternatives, TChoiceForm form)
    : TElementClass{name, keyword, &TChoiceElement::FromXml, &TChoiceElement::FromPdu},
      Alternatives(alternatives), Form(form), TagIndex{}, KeywordIndex{} {
    for (auto &i : TagIndex)
        i = kNone;
    for (auto &i : KeywordIndex)
        i = kNone;
    for (int n = 0; n < Alternatives.Count; ++n) {
        const TAlternative &a = Alternatives[n];
        if (a.Class == nullptr) throw "an alternative names its class";
        if (a.Keyword == xmlIgnore || a.Keyword == FromHolder) throw "an alternative has an XML name";
        if (TagIndex[a.Tag] != kNone) throw "two alternatives with one tag";
        if (KeywordIndex[a.Keyword] != kNone) throw "two alternatives with one XML name";
        TagIndex[a.Tag] = KeywordIndex[a.Keyword] = static_cast<uint8_t>(n);
    }
}

// ---------------------------------------------------------------------------------------------
// Sequence element: the fields in order; an optional field is preceded on the wire by a presence
// byte (00 absent, anything else present; written as 01) and left out of the XML when absent.
struct TField {
    const TElementClass *Class;
    TXmlKeyword Keyword = FromHolder; // the name the field's class takes when it has none of its own
    bool Optional = false;
};
inline constexpr bool Optional = true;

struct TSequenceClass : TElementClass {
    constexpr TSequenceClass(std::string_view name, TXmlKeyword keyword,
                             std::initializer_list<TField> fields);
    TTable<TField, 16> Fields;
};

class TSequenceElement final : public TBase {
public:
    TSequenceElement(const TSequenceClass &cls, TXmlKeyword keyword, TBase **fields) noexcept
        : TBase(keyword), Class(cls), Fields(fields) {}
    TESSERA_ELEMENT_OPERATIONS

    const TSequenceClass &Class;
    TBase **Fields; // one per field of the class; null for an absent optional field
};

constexpr TSequenceClass::TSequenceClass(std::string_view name, TXmlKeyword keyword,
                                         std::initializer_list<TField> fields)
    : TElementClass{name, keyword, &TSequenceElement::FromXml, &TSequenceElement::FromPdu}, Fields(fields) {
    for (const TField &f : Fields)
        if (f.Class == nullptr) throw "a field names its class";
}

// ---------------------------------------------------------------------------------------------
// A class with operations of its own: Node derives from TBase and declares
// TESSERA_ELEMENT_OPERATIONS (Encode, WriteXml and the two static constructors). Constructors that
// build children hold a TDepthGuard for the time they do.
template <typename Node> struct TCustomClass : TElementClass {
    constexpr TCustomClass(std::string_view name, TXmlKeyword keyword)
        : TElementClass{name, keyword, &Node::FromXml, &Node::FromPdu} {}
};

} // namespace tessera
