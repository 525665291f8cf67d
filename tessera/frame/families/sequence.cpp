// SPDX-License-Identifier: MIT
// The sequence element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The presence byte in front of an optional field.
constexpr uint8_t kAbsent = 0x00;
constexpr uint8_t kPresent = 0x01;

} // namespace

void TSequenceElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                TPduOutput &out) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    // Held until return, so the fields converted in the loop run one level deeper than this
    // sequence.
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = OpenFromXml(cls, holder, reader);
    for (const TField &f : cls.Fields) {
        if (f.Optional) {
            // Tests the same keyword the field's own XmlToPdu resolves from f.Keyword, and leaves
            // the tag for it to consume. A tag that doesn't match stays current for the next
            // field.
            bool present = reader.IsStartTag(f.Class->KeywordUnder(f.Keyword));
            out.Append(present ? kPresent : kAbsent);
            if (!present) continue;
        }
        f.Class->XmlToPdu(f.Keyword, reader, out);
    }
    // An element that no field took, such as one out of order, is still the current token here.
    reader.ExpectStopTag(keyword);
}

void TSequenceElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                TXmlWriter &writer) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    writer.WriteStartTag(keyword);
    {
        // The inner block ends the indent before the stop tag is written.
        TIndent indent(writer);
        // The short circuit matters: GetByte consumes a byte, and a mandatory field has no
        // presence byte to consume.
        for (const TField &f : cls.Fields)
            if (!f.Optional || reader.GetByte() != kAbsent) f.Class->PduToXml(f.Keyword, reader, writer);
    }
    writer.WriteStopTag(keyword);
}

} // namespace tessera
