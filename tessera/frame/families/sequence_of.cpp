// SPDX-License-Identifier: MIT
// The sequence-of element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The item class as a plain choice whose items are written bare, or null.
const TChoiceClass *BareChoiceItems(const TSequenceOfClass &cls) {
    if (cls.Written != TItemNames::Bare || cls.Item->Family != TFamily::Choice) return nullptr;
    const auto *choice = static_cast<const TChoiceClass *>(cls.Item);
    return choice->Form == TChoiceForm::Plain ? choice : nullptr;
}

} // namespace

void TSequenceOfElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                  TPduOutput &out) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    int32_t announced = reader.GetQty();
    reader.Next();
    // The count written is the announced one: any other number of items fails below.
    out.AppendLength(announced);
    int64_t count = 0;
    const TChoiceClass *choice = cls.ItemKeywordXml == xmlIgnore ? BareChoiceItems(cls) : nullptr;
    if (choice != nullptr) {
        // Each item is the choice under xmlIgnore: no tags of its own, one level deeper.
        for (; reader.Kind() == tkStartTag; ++count) {
            TDepthGuard itemLevel(reader.Context());
            TChoiceElement::ChooseXmlToPdu(*choice, reader, out);
        }
    } else {
        for (; reader.Kind() == tkStartTag; ++count)
            cls.Item->XmlToPdu(cls.ItemKeywordXml, reader, out);
    }
    if (reader.Kind() == tkNone) Throw(cls.Name, ": UnexpectedKeyword");
    if (count != announced) Throw(cls.Name, ": ExpectedQty=", announced, ", ActualQty=", count);
    reader.ExpectStopTag(keyword);
}

void TSequenceOfElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                  TXmlWriter &writer) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    int32_t n = DecodeVarLength(reader);
    writer.WriteQtyTag(keyword, static_cast<size_t>(n));
    {
        TIndent indent(writer);
        // An item written bare is its alternative alone (a choice) or its element without a name.
        if (cls.Written == TItemNames::Bare) {
            for (int32_t i = 0; i < n; ++i)
                cls.Item->PduToXmlAs(xmlIgnore, reader, writer);
        } else {
            for (int32_t i = 0; i < n; ++i)
                cls.Item->PduToXml(cls.ItemKeywordPdu, reader, writer);
        }
    }
    writer.WriteStopTag(keyword);
}

} // namespace tessera
