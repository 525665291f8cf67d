// SPDX-License-Identifier: MIT
// The enumeration element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// The value on the wire, behind the length octet 01 in the BER form.
void AppendEnumeration(TPduOutput &out, uint8_t value, TLeafLength length) {
    // Value 3 becomes 01 03 in the BER form and 03 otherwise.
    if (length == TLeafLength::Ber) out.Append(1);
    out.Append(value);
}

} // namespace

void TEnumerationElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                   TPduOutput &out) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    std::string_view value = reader.GetValue();
    // The text must equal a table name exactly. The reader advances only after a match, so an
    // unknown name is reported while its tag is still current.
    for (const TEnumName &n : cls.Names) {
        if (n.Name == value) {
            reader.Next();
            AppendEnumeration(out, n.Value, cls.Length);
            return;
        }
    }
    Throw(cls.Name, ": illegal element ", value);
}

void TEnumerationElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                   TXmlWriter &writer) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    // The length octet has to come off first, or GetByte would take it for the value.
    if (cls.Length == TLeafLength::Ber) reader.ExpectByte(1);
    uint8_t value = reader.GetByte();
    // If two names share a value, the earlier entry is the one written.
    for (const TEnumName &n : cls.Names) {
        if (n.Value == value) {
            writer.WriteAttrTag(keyword, xmlValue, n.Name, true);
            return;
        }
    }
    // The value octet is already consumed, so the reader stands at the next element and the holder
    // can read on; no line is written for this one.
    writer.Fail(cls.Name, ": case range");
}

} // namespace tessera
