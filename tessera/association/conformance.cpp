// SPDX-License-Identifier: MIT
// T_Conformance: the conformance block of the initiate APDUs, a BER bit string behind the
// application tag 5F 1F whose bits are named in XML.
#include "tessera/association/association.h"

#include <iterator>

#include "tessera/association/conformance_bits.h"
#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// The first octet of the application-class tag 31 and its second octet in the two-octet form.
constexpr uint8_t kTag = 0x5F;
constexpr uint8_t kTagNumber = 0x1F;
// A block read from XML has this many bits.
constexpr size_t kBits = std::size(kConformanceBitNames);

// Older names of three bits, accepted on reading.
struct TAlias {
    std::string_view Name;
    size_t Bit;
};
constexpr TAlias kAliases[] = {
    {"Attribute0Supported", 10},
    {"BlockTransferWithGet", 11},
    {"BlockTransferWithSet", 12},
};

size_t NameToValue(std::string_view name) {
    for (size_t i = 0; i < kBits; ++i)
        if (kConformanceBitNames[i] == name) return i;
    for (const TAlias &a : kAliases)
        if (a.Name == name) return a.Bit;
    Throw("T_Conformance::NameToValue, no such name ", name);
}

// The family of the conformance block (its one class): a bit string on the wire, one named element
// per set bit in XML.
struct TConformanceElement {
    TESSERA_FAMILY_OPERATIONS(Conformance)
};

// The block on the wire: its two tag octets, then the bits in the BER form.
void AppendConformance(TPduOutput &out, std::string_view bits) {
    out.Append(kTag);
    out.Append(kTagNumber);
    EncodeBerBits(out, bits);
}

// The block's bit elements are its value written out, not elements of their own: the block counts no
// nesting level, in XML as on the wire, where it is a leaf.
void TConformanceElement::XmlToPdu(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader,
                                   TPduOutput &out) {
    // The block's element is the one the reader stands on, whatever its name.
    if (reader.Kind() != tkStartTag) reader.ExpectStartTag(cls.KeywordUnder(holder));
    TXmlKeyword block = reader.TagKeyword();
    char bits[kBits];
    for (size_t i = 0; i < kBits; ++i)
        bits[i] = '0';
    reader.Next();
    while (reader.Kind() == tkStartTag) {
        if (reader.TagKeyword() != xmlConformanceBit) TXmlReader::UnexpectedKeyword(reader.TagKeyword());
        bits[NameToValue(reader.GetAttribute(xmlName))] = '1';
        reader.Next();
    }
    reader.ExpectStopTag(block);
    AppendConformance(out, std::string_view(bits, kBits));
}

// A set bit without a name (beyond the 24 named ones) fails the writing; the bits below it are then
// not written, nor the block's stop tag.
void TConformanceElement::PduToXml(const TElementClass &, TXmlKeyword keyword, TStringWrapper &reader,
                                   TXmlWriter &writer) {
    reader.ExpectByte(kTag);
    uint8_t length = reader.GetByte();
    // The one-octet form of the tag (5F and the length directly) is read too.
    if (length == kTagNumber) length = reader.GetByte();
    std::string_view bits = ReadBerBits(reader, length); // "0" or "1" per bit, bit 0 first
    writer.WriteStartTag(keyword);
    {
        TIndent indent(writer);
        for (size_t i = bits.size(); i-- > 0;) {
            if (bits[i] != '1') continue;
            if (i >= kBits) return writer.Fail("T_Conformance::ValueToName, illegal value ", i);
            writer.WriteAttrTag(xmlConformanceBit, xmlName, kConformanceBitNames[i], true);
        }
    }
    writer.WriteStopTag(keyword);
}

} // namespace

constexpr TElementClass T_Conformance = FamilyClass<TConformanceElement>("T_Conformance", FromHolder);

} // namespace tessera
