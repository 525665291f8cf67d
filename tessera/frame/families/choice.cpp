// The choice element family: its constructors, Encode and WriteXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TChoiceElement::ChooseFromXml(const TChoiceClass &cls, TXmlReader &reader, TPduOutput &out) {
    // The first alternative whose start tag this is; the names are distinct, so it is the only one.
    const TAlternative *chosen = reader.Kind() == tkStartTag ? cls.ByKeyword(reader.TagKeyword()) : nullptr;
    if (chosen == nullptr) Throw(cls.Name, " : illegal choice");
    out.Append(chosen->Tag);
    chosen->Class->ToPdu(chosen->Keyword, reader, out);
}

TChoiceElement::TChosen TChoiceElement::ChooseFromPdu(const TChoiceClass &cls, TStringWrapper &reader) {
    uint8_t tag = reader.GetByte();
    const TAlternative *chosen = cls.ByTag(tag);
    if (chosen == nullptr) Throw(cls.Name, " : illegal Tag ", tag);
    return {tag, chosen->Class->FromPdu(chosen->Keyword, reader)};
}

void TChoiceElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    if (keyword != xmlIgnore) {
        reader.ExpectStartTag(keyword);
        reader.Next();
    }
    const size_t start = out.Size();
    ChooseFromXml(cls, reader, out);
    if (cls.Form == TChoiceForm::LengthPrefixed) out.InsertLength(start);
    if (keyword != xmlIgnore) reader.ExpectStopTag(keyword);
}

TBase *TChoiceElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    TDepthGuard level(reader.Context());
    TChosen chosen = ChooseFromPdu(cls, reader);
    return NewNode<TChoiceElement>(reader, cls, cls.KeywordUnder(holder), chosen.Tag, chosen.Child);
}

void TChoiceElement::Encode(TByteString &out) const {
    if (Form == TChoiceForm::LengthPrefixed) {
        TByteString inner;
        inner.Append(Tag);
        Child->Encode(inner);
        EncodeVarLength(out, static_cast<int64_t>(inner.Size()));
        out.Append(inner);
        return;
    }
    out.Append(Tag);
    Child->Encode(out);
}

void TChoiceElement::WriteXml(TXmlWriter &writer) const {
    if (Keyword == xmlIgnore) {
        Child->WriteXml(writer);
        return;
    }
    writer.WriteStartTag(Keyword);
    {
        TIndent indent(writer);
        Child->WriteXml(writer);
    }
    writer.WriteStopTag(Keyword);
}

} // namespace tessera
