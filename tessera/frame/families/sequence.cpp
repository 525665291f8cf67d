// The sequence element family: its XML constructor, Encode and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The presence byte in front of an optional field.
constexpr uint8_t kAbsent = 0x00;
constexpr uint8_t kPresent = 0x01;

} // namespace

TBase *TSequenceElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = OpenFromXml(cls, holder, reader);
    TBase **fields = NewFieldSlots(reader.Context(), cls.Fields.Count);
    for (int i = 0; i < cls.Fields.Count; ++i) {
        const TField &f = cls.Fields[i];
        bool present = !f.Optional || reader.IsStartTag(f.Class->KeywordUnder(f.Keyword));
        fields[i] = present ? f.Class->FromXml(f.Keyword, reader) : nullptr;
    }
    reader.ExpectStopTag(keyword);
    return NewNode<TSequenceElement>(reader, cls, keyword, fields);
}

void TSequenceElement::ToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                             TXmlWriter &writer) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    writer.WriteStartTag(keyword);
    {
        TIndent indent(writer);
        for (const TField &f : cls.Fields)
            if (!f.Optional || reader.GetByte() != kAbsent) f.Class->ToXml(f.Keyword, reader, writer);
    }
    writer.WriteStopTag(keyword);
}

void TSequenceElement::Encode(TByteString &out) const {
    for (int i = 0; i < Class.Fields.Count; ++i) {
        if (Class.Fields[i].Optional) out.Append(Fields[i] != nullptr ? kPresent : kAbsent);
        if (Fields[i] != nullptr) Fields[i]->Encode(out);
    }
}

void WriteFieldsXml(TXmlWriter &writer, TXmlKeyword keyword, TBase *const *fields, int count) {
    writer.WriteStartTag(keyword);
    {
        TIndent indent(writer);
        for (int i = 0; i < count; ++i)
            if (fields[i] != nullptr) fields[i]->WriteXml(writer);
    }
    writer.WriteStopTag(keyword);
}

} // namespace tessera
