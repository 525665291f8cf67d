// The BER record family: reading from XML, the node read from the PDU and its WriteXml.
#include "tessera/association/ber_record.h"

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// The APDU choice of user information, whose octet-string length its holder reads; or null.
const TChoiceClass *ApduChoice(const TElementClass &cls) {
    if (cls.ToXmlFn != &TChoiceElement::ToXml) return nullptr;
    const auto *choice = static_cast<const TChoiceClass *>(&cls);
    return choice->Form == TChoiceForm::LengthPrefixed ? choice : nullptr;
}

// Reads a BER length and remembers where its contents begin.
struct TBERLength {
    explicit TBERLength(TStringWrapper &reader) : Length(DecodeVarLength(reader)), Start(reader.Pos()) {}

    // Fails unless the reader stands exactly at the end of the contents.
    void Check(const TBERRecordClass &cls, uint8_t tag, const TStringWrapper &reader) const {
        int64_t used = static_cast<int64_t>(reader.Pos()) - Start;
        if (used != Length)
            Throw(cls.Name, ": length ", Length, " of tag ", tag, " disagrees with its contents of ", used,
                  " bytes");
    }
    bool Within(const TStringWrapper &reader) const {
        return static_cast<int64_t>(reader.Pos()) - Start < Length;
    }

    int32_t Length;
    int32_t Start;
};

TBase *FieldFromPdu(const TBERRecordClass &cls, const TBERField &f, TStringWrapper &reader) {
    if (f.InnerTag == kImplicit) return f.Class->FromPdu(f.Keyword, reader);
    TBERLength wrapper(reader);
    if (cls.Form == TBERForm::Choice) {
        reader.ExpectByte(f.InnerTag);
    } else if (uint8_t inner = reader.GetByte(); inner != f.InnerTag) {
        Throw("Unexpected tag2 ", inner);
    }
    TBase *element;
    if (ApduChoice(*f.Class) != nullptr) {
        TBERLength octets(reader);
        element = f.Class->FromPdu(f.Keyword, reader);
        octets.Check(cls, f.InnerTag, reader);
    } else {
        element = f.Class->FromPdu(f.Keyword, reader);
    }
    wrapper.Check(cls, f.Tag, reader);
    return element;
}

// Reads one field: its tag, then the field into its slot.
void ReadField(const TBERRecordClass &cls, TBase **fields, TStringWrapper &reader) {
    uint8_t tag = reader.GetByte();
    for (int i = 0; i < cls.Fields.Count; ++i) {
        if (cls.Fields[i].Tag == tag) {
            fields[i] = FieldFromPdu(cls, cls.Fields[i], reader);
            return;
        }
    }
    if (cls.Form == TBERForm::Choice) Throw(cls.Name, " : illegal Tag ", tag);
    Throw("Unexpected tag1 ", tag);
}

// True when the reader stands on the start tag of the field. A field without an XML element of its
// own (user information of the association APDUs) stands on the start tag of any of its APDUs.
bool StandsOn(const TBERField &f, const TXmlReader &reader) {
    TXmlKeyword keyword = f.Class->KeywordUnder(f.Keyword);
    if (keyword != xmlIgnore) return reader.IsStartTag(keyword);
    const TChoiceClass *choice = ApduChoice(*f.Class);
    return choice != nullptr && reader.Kind() == tkStartTag && choice->ByKeyword(reader.TagKeyword()) != nullptr;
}

// Fails for a mandatory field that a PDU did not carry.
void CheckPresent(const TBERField &f, const TBase *element) {
    if (element == nullptr && !f.Optional) Throw("Field ", XmlName(f.Class->KeywordUnder(f.Keyword)), " missing");
}

} // namespace

void TBERRecordElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                TPduOutput &out) {
    const auto &cls = static_cast<const TBERRecordClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = OpenFromXml(cls, holder, reader);
    const size_t content = out.Size();
    bool chosen = false;
    for (int i = 0; i < cls.Fields.Count && !chosen; ++i) {
        const TBERField &f = cls.Fields[i];
        if (!f.Optional)
            reader.ExpectStartTag(f.Class->KeywordUnder(f.Keyword));
        else if (!StandsOn(f, reader))
            continue;
        out.Append(f.Tag);
        if (f.InnerTag == kImplicit) {
            f.Class->ToPdu(f.Keyword, reader, out);
        } else {
            const size_t inner = out.Size();
            out.Append(f.InnerTag);
            f.Class->ToPdu(f.Keyword, reader, out);
            out.InsertLength(inner);
        }
        chosen = cls.Form == TBERForm::Choice;
    }
    if (cls.Form == TBERForm::Choice && !chosen) Throw(cls.Name, " : illegal choice");
    reader.ExpectStopTag(keyword);
    out.InsertLength(content);
}

TBase *TBERRecordElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TBERRecordClass &>(c);
    TDepthGuard level(reader.Context());
    TBase **fields = NewFieldSlots(reader.Context(), cls.Fields.Count);
    TBERLength record(reader);
    if (cls.Form == TBERForm::Choice) {
        ReadField(cls, fields, reader);
    } else {
        while (record.Within(reader))
            ReadField(cls, fields, reader);
    }
    record.Check(cls, cls.Tag, reader);
    return NewNode<TBERRecordElement>(reader, cls, cls.KeywordUnder(holder), fields);
}

void TBERRecordElement::WriteXml(TXmlWriter &writer) const {
    for (int i = 0; i < Class.Fields.Count; ++i)
        CheckPresent(Class.Fields[i], Fields[i]);
    WriteFieldsXml(writer, Keyword, Fields, Class.Fields.Count);
}

} // namespace tessera
