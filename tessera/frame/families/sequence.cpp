// The sequence element family: its constructors, Encode and WriteXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The presence byte in front of an optional field.
constexpr uint8_t kAbsent = 0x00;
constexpr uint8_t kPresent = 0x01;

} // namespace

void TSequenceElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = OpenFromXml(cls, holder, reader);
    for (const TField &f : cls.Fields) {
        if (f.Optional) {
            bool present = reader.IsStartTag(f.Class->KeywordUnder(f.Keyword));
            out.Append(present ? kPresent : kAbsent);
            if (!present) continue;
        }
        f.Class->ToPdu(f.Keyword, reader, out);
    }
    reader.ExpectStopTag(keyword);
}

TBase *TSequenceElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    TBase **fields = NewFieldSlots(reader.Context(), cls.Fields.Count);
    for (int i = 0; i < cls.Fields.Count; ++i) {
        const TField &f = cls.Fields[i];
        bool present = !f.Optional || reader.GetByte() != kAbsent;
        fields[i] = present ? f.Class->FromPdu(f.Keyword, reader) : nullptr;
    }
    return NewNode<TSequenceElement>(reader, cls, cls.KeywordUnder(holder), fields);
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

void TSequenceElement::WriteXml(TXmlWriter &writer) const {
    WriteFieldsXml(writer, Keyword, Fields, Class.Fields.Count);
}

} // namespace tessera
