// SPDX-License-Identifier: MIT
// The element model's base: the descriptor of an element class, its family and its two operations,
// and the pieces every family shares (the constant table, the opening of a holding element).
//
// Every piece of an APDU is an element, and each family converts its elements both ways as it reads
// them, without a node: XmlToPdu reads the element from XML (via TXmlReader) and appends its
// encoding to the PDU (TPduOutput); PduToXml reads it from the PDU (via TStringWrapper) and writes
// its XML lines (TXmlWriter). Every element class belongs to one family, written once in families/
// (or, for the association records, the object identifiers and the conformance block, in
// association/). A class such as T_Integer16 is not code but a constant descriptor naming its
// family's parameters:
//
//     constexpr TIntegerClass T_Integer16{"T_Integer16", xmlLong, 2};
//     constexpr TSequenceClass T_CompactArray{"T_CompactArray", xmlCompactArray,
//         {{&T_TypeDescription, xmlContentDescription}, {&T_OctetString, xmlArrayContent}}};
//
// Holders refer to the classes of their children through these descriptors; the family's
// operations do the reading and writing.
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

// The family of an element class: which descriptor the class is, so that a holder may look into
// the class of its child (a list of bare choices, the APDU carried in user information).
enum class TFamily : uint8_t {
    Integer,
    Enumeration,
    OctetString,
    Null,
    BitString,
    SequenceOf,
    Choice,
    Sequence,
    BerRecord,        // association/ber_record.h
    ObjectIdentifier, // association/ber_elements.cpp
    Conformance,      // association/conformance.cpp
};

// The descriptor of an element class: its name (every error text of the class begins with it), its
// own keyword or FromHolder, its family and the family's two operations, named after the
// conversions they serve.
struct TElementClass {
    using TXmlToPdu = void (*)(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out);
    using TPduToXml = void (*)(const TElementClass &cls, TXmlKeyword keyword, TStringWrapper &reader,
                               TXmlWriter &writer);

    std::string_view Name;
    TXmlKeyword Keyword;
    TFamily Family;
    TXmlToPdu XmlToPduFn;
    TPduToXml PduToXmlFn;

    // Reads the element at the reader's current token, appends its encoding and leaves the reader on
    // the first token after it. The holder's keyword is used when the class has none of its own.
    void XmlToPdu(TXmlKeyword holder, TXmlReader &reader, TPduOutput &out) const {
        XmlToPduFn(*this, holder, reader, out);
    }
    // Reads the element from the bytes at the reader's position and writes its XML lines as it goes,
    // under the keyword it takes under `holder`. A failure of the reading is thrown; one that only
    // writing finds (a value without a name, say) is kept by the writer (TXmlWriter::Fail) and the
    // reading goes on, so that a later reading failure still comes first.
    void PduToXml(TXmlKeyword holder, TStringWrapper &reader, TXmlWriter &writer) const {
        PduToXmlFn(*this, KeywordUnder(holder), reader, writer);
    }
    // PduToXml under exactly this keyword, whatever the class's own (xmlIgnore: the items of a list
    // written bare).
    void PduToXmlAs(TXmlKeyword keyword, TStringWrapper &reader, TXmlWriter &writer) const {
        PduToXmlFn(*this, keyword, reader, writer);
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

    static constexpr int kCapacity = N;
    T Entries[N];
    int Count = 0;
};

// The two operations of a family, which its struct declares with its TFamily: XmlToPdu, which reads
// the element from XML and appends its encoding, and PduToXml, which reads the bytes and writes the
// XML (its keyword already resolved, see TElementClass::PduToXml).
#define TESSERA_FAMILY_OPERATIONS(family)                                                                    \
    static constexpr TFamily kFamily = TFamily::family;                                                      \
    static void XmlToPdu(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out); \
    static void PduToXml(const TElementClass &cls, TXmlKeyword keyword, TStringWrapper &reader,              \
                         TXmlWriter &writer);

// The descriptor's family and operations, for a family whose struct declares TESSERA_FAMILY_OPERATIONS.
template <typename Family>
constexpr TElementClass FamilyClass(std::string_view name, TXmlKeyword keyword) {
    return TElementClass{name, keyword, Family::kFamily, &Family::XmlToPdu, &Family::PduToXml};
}

} // namespace tessera
