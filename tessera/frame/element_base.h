// The element model's base: TBase, the descriptor of an element class, and the pieces every family
// shares (the constant table, the node allocator, the custom-class descriptor).
//
// Every piece of an APDU is an element, and each family converts its elements both ways without a
// node: read from XML (via TXmlReader) an element appends its encoding to the PDU as it reads
// (TPduOutput); read from the PDU (via TStringWrapper) it writes its XML as it reads (TXmlWriter).
// Nearly every element class is one of eight families, each written once in families/. A class such
// as T_Integer16 is not code but a constant descriptor naming its family's parameters:
//
//     constexpr TIntegerClass T_Integer16{"T_Integer16", xmlLong, 2};
//     constexpr TSequenceClass T_CompactArray{"T_CompactArray", xmlCompactArray,
//         {{&T_TypeDescription, xmlContentDescription}, {&T_OctetString, xmlArrayContent}}};
//
// Holders refer to the classes of their children through these descriptors; the family's
// Holders refer to the classes of their children through these descriptors; the family's
// functions do the reading and writing. A class with operations of its own (the BER records, say)
// derives its node from TBase and declares a TCustomClass<Node> descriptor; it builds its node from
// the PDU and writes the XML from it. Nodes live in the conversion's arena and are released with it,
// so a failing constructor leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "tessera/frame/byte_string.h"
#include "tessera/frame/context.h"
#include "tessera/frame/keywords.h"
#include "tessera/frame/pdu_output.h"
#include "tessera/frame/primitives.h"
#include "tessera/frame/string_wrapper.h"
#include "tessera/frame/xml_reader.h"
#include "tessera/frame/xml_writer.h"

namespace tessera {

// A node: an element read from a PDU and kept until its XML is written (the classes with operations
// of their own, and a family's element where one of them needs it as a node). Keyword names its XML
// element; xmlIgnore means it has none of its own.
class TBase {
public:
    explicit TBase(TXmlKeyword keyword) noexcept : Keyword(keyword) {}
    TBase(const TBase &) = delete;
    TBase &operator=(const TBase &) = delete;

    // Writes the element's XML lines.
    virtual void WriteXml(TXmlWriter &writer) const = 0;

    TXmlKeyword Keyword;

protected:
    ~TBase() = default; // nodes belong to the conversion's arena
};

// The descriptor of an element class: its name (every error text of the class begins with it), its
// own keyword or FromHolder, and its family's operations: reading from XML (which appends the
// encoding), the PDU constructor and the PDU-to-XML writer.
struct TElementClass {
    using TFromXml = void (*)(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out);
    using TFromPdu = TBase *(*)(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader);
    using TToXml = void (*)(const TElementClass &cls, TXmlKeyword keyword, TStringWrapper &reader,
                            TXmlWriter &writer);

    std::string_view Name;
    TXmlKeyword Keyword;
    TFromXml FromXmlFn;
    TFromPdu FromPduFn;
    TToXml ToXmlFn;

    // Reads the element at the reader's current token, appends its encoding and leaves the reader on
    // the first token after it. The holder's keyword is used when the class has none of its own.
    void ToPdu(TXmlKeyword holder, TXmlReader &reader, TPduOutput &out) const { FromXmlFn(*this, holder, reader, out); }
    // The PDU constructor: builds the element from the bytes at the reader's position (the element of
    // a family as the XML text it writes, see TXmlTextElement).
    TBase *FromPdu(TXmlKeyword holder, TStringWrapper &reader) const {
        return FromPduFn(*this, holder, reader);
    }
    // Reads the element from the bytes at the reader's position and writes its XML lines as it goes,
    // under the keyword it takes under `holder`. A failure of the reading is thrown; one that only
    // writing finds (a value without a name, say) is kept by the writer (TXmlWriter::Fail) and the
    // reading goes on, so that a later reading failure still comes first.
    void ToXml(TXmlKeyword holder, TStringWrapper &reader, TXmlWriter &writer) const {
        ToXmlFn(*this, KeywordUnder(holder), reader, writer);
    }
    // ToXml under exactly this keyword, whatever the class's own (xmlIgnore: the items of a list
    // written bare).
    void ToXmlAs(TXmlKeyword keyword, TStringWrapper &reader, TXmlWriter &writer) const {
        ToXmlFn(*this, keyword, reader, writer);
    }
    // The keyword an element of this class takes under a holder that passes `holder`.
    constexpr TXmlKeyword KeywordUnder(TXmlKeyword holder) const {
        return Keyword == FromHolder ? holder : Keyword;
    }
};

// Whether a leaf's value is preceded by a BER length (the leaves of the association APDUs): an integer
// or enumeration then carries the length octet of its width, a bit string the BER length octet and
// the unused-bits octet instead of the number of bits.
enum class TLeafLength : uint8_t { None, Ber };

// Builds a node in the conversion's arena.
template <typename Node, typename Reader, typename... A> Node *NewNode(Reader &reader, A &&...args) {
    return reader.Context().Arena.template New<Node>(std::forward<A>(args)...);
}

// One child slot per field of a holder, all null (absent) until the fields are read.
inline TBase **NewFieldSlots(TContext &context, int count) {
    TBase **fields = context.Arena.AllocateArray<TBase *>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        fields[i] = nullptr;
    return fields;
}

// Opens a holding element in XML: the start tag of the keyword it takes under its holder, then the next
// token. Returns that keyword.
inline TXmlKeyword OpenFromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader) {
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    reader.Next();
    return keyword;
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

// The operations every custom element class has: WriteXml on the node, FromXml (reads the element
// from XML and appends its encoding) and the PDU constructor, which a class descriptor names.
#define TESSERA_ELEMENT_OPERATIONS                                                                           \
    void WriteXml(TXmlWriter &writer) const override;                                                        \
    static void FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out);  \
    static TBase *FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader);

// The two operations of a family: FromXml, which reads the element from XML and appends its
// encoding, and ToXml, which reads the bytes and writes the XML (its keyword already resolved, see
// TElementClass::ToXml). Neither builds a node.
#define TESSERA_FAMILY_OPERATIONS                                                                            \
    static void FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out);  \
    static void ToXml(const TElementClass &cls, TXmlKeyword keyword, TStringWrapper &reader,                 \
                      TXmlWriter &writer);

// The PDU constructor of every family: runs ToXml into a writer of its own and keeps the text.
TBase *FromPduAsText(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader);

// The descriptor's operations for a family, whose struct Family declares TESSERA_FAMILY_OPERATIONS.
template <typename Family>
constexpr TElementClass FamilyClass(std::string_view name, TXmlKeyword keyword) {
    return TElementClass{name, keyword, &Family::FromXml, &FromPduAsText, &Family::ToXml};
}

// ToXml of a custom class: builds the node and writes it; a failure of the writing is kept by the
// writer (see TElementClass::ToXml).
void NodeToXml(TBase *node, TXmlKeyword keyword, TXmlWriter &writer);
template <typename Node>
void CustomToXml(const TElementClass &cls, TXmlKeyword keyword, TStringWrapper &reader, TXmlWriter &writer) {
    NodeToXml(Node::FromPdu(cls, keyword, reader), keyword, writer);
}

// ---------------------------------------------------------------------------------------------
// A class with operations of its own: Node derives from TBase and declares
// TESSERA_ELEMENT_OPERATIONS (WriteXml, FromXml and the PDU constructor). FromXml and the PDU
// constructor hold a TDepthGuard while they read children.
template <typename Node> struct TCustomClass : TElementClass {
    constexpr TCustomClass(std::string_view name, TXmlKeyword keyword)
        : TElementClass{name, keyword, &Node::FromXml, &Node::FromPdu, &CustomToXml<Node>} {}
};

} // namespace tessera
