// SPDX-License-Identifier: MIT
// The choice element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TChoiceElement::ChooseXmlToPdu(const TChoiceClass &cls, TXmlReader &reader, TPduOutput &out) {
    // The first alternative whose start tag this is; the names are distinct, so it is the only one.
    const TAlternative *chosen = reader.Kind() == tkStartTag ? cls.ByKeyword(reader.TagKeyword()) : nullptr;
    if (chosen == nullptr) Throw(cls.Name, " : illegal choice");
    out.Append(chosen->Tag);
    chosen->Class->XmlToPdu(chosen->Keyword, reader, out);
}

void TChoiceElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                              TPduOutput &out) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    if (keyword != xmlIgnore) {
        reader.ExpectStartTag(keyword);
        reader.Next();
    }
    const size_t start = out.Size();
    ChooseXmlToPdu(cls, reader, out);
    if (cls.Form == TChoiceForm::LengthPrefixed) out.InsertLength(start);
    if (keyword != xmlIgnore) reader.ExpectStopTag(keyword);
}

namespace {

[[noreturn]] void IllegalTag(const TChoiceClass &cls, uint8_t tag) {
    Throw(cls.Name, " : illegal Tag ", tag);
}

// The alternative between the start and stop tag of the choice's keyword: out of the choice's own
// function, which thereby stays small for the bare choices (the items of the Data lists).
[[gnu::noinline]] void WriteWrapped(TXmlKeyword keyword, const TAlternative &chosen, TStringWrapper &reader,
                                    TXmlWriter &writer) {
    writer.WriteStartTag(keyword);
    {
        TIndent indent(writer);
        chosen.Class->PduToXml(chosen.Keyword, reader, writer);
    }
    writer.WriteStopTag(keyword);
}

} // namespace

void TChoiceElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                              TXmlWriter &writer) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    TDepthGuard level(reader.Context());
    uint8_t tag = reader.GetByte();
    const TAlternative *chosen = cls.ByTag(tag);
    if (chosen == nullptr) IllegalTag(cls, tag);
    if (keyword == xmlIgnore)
        chosen->Class->PduToXml(chosen->Keyword, reader, writer);
    else
        WriteWrapped(keyword, *chosen, reader, writer);
}

} // namespace tessera
