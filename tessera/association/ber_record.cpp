// SPDX-License-Identifier: MIT
// The BER record family: its two operations, XmlToPdu and PduToXml.
#include "tessera/association/ber_record.h"

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// The APDU choice of user information, whose octet-string length its holder reads; or null.
const TChoiceClass *ApduChoice(const TElementClass &cls) {
    if (cls.Family != TFamily::Choice) return nullptr;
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

// Where each field's element begins on the wire, by the field's place in the table; kAbsent for a
// field the PDU did not carry.
constexpr int32_t kAbsent = -1;
using TFieldStarts = int32_t[decltype(TBERRecordClass::Fields)::kCapacity];

// Reads a field's wrappers and checks its element by converting it into `check`, which discards
// what it writes. Returns where the element begins.
int32_t CheckField(const TBERRecordClass &cls, const TBERField &f, TStringWrapper &reader, TXmlWriter &check) {
    if (f.InnerTag == kImplicit) {
        const int32_t start = reader.Pos();
        f.Class->PduToXml(f.Keyword, reader, check);
        return start;
    }
    TBERLength wrapper(reader);
    if (cls.Form == TBERForm::Choice) {
        reader.ExpectByte(f.InnerTag);
    } else if (uint8_t inner = reader.GetByte(); inner != f.InnerTag) {
        Throw("Unexpected tag2 ", inner);
    }
    int32_t start;
    if (ApduChoice(*f.Class) != nullptr) {
        TBERLength octets(reader);
        start = reader.Pos();
        f.Class->PduToXml(f.Keyword, reader, check);
        octets.Check(cls, f.InnerTag, reader);
    } else {
        start = reader.Pos();
        f.Class->PduToXml(f.Keyword, reader, check);
    }
    wrapper.Check(cls, f.Tag, reader);
    return start;
}

// Reads one field: its tag, then the field, whose start it notes (a later field of the same tag
// replaces an earlier one).
void ReadField(const TBERRecordClass &cls, TFieldStarts &starts, TStringWrapper &reader, TXmlWriter &check) {
    uint8_t tag = reader.GetByte();
    for (int i = 0; i < cls.Fields.Count; ++i) {
        if (cls.Fields[i].Tag == tag) {
            starts[i] = CheckField(cls, cls.Fields[i], reader, check);
            return;
        }
    }
    if (cls.Form == TBERForm::Choice) Throw(cls.Name, " : illegal Tag ", tag);
    Throw("Unexpected tag1 ", tag);
}

// Reads the record's fields up to the end of its length, checking each into `check`.
void ReadFields(const TBERRecordClass &cls, TFieldStarts &starts, TStringWrapper &reader, TXmlWriter &check) {
    TBERLength record(reader);
    if (cls.Form == TBERForm::Choice) {
        ReadField(cls, starts, reader, check);
    } else {
        while (record.Within(reader))
            ReadField(cls, starts, reader, check);
    }
    record.Check(cls, cls.Tag, reader);
}

// True when the reader stands on the start tag of the field. A field without an XML element of its
// own (user information of the association APDUs) stands on the start tag of any of its APDUs.
bool StandsOn(const TBERField &f, const TXmlReader &reader) {
    TXmlKeyword keyword = f.Class->KeywordUnder(f.Keyword);
    if (keyword != xmlIgnore) return reader.IsStartTag(keyword);
    const TChoiceClass *choice = ApduChoice(*f.Class);
    return choice != nullptr && reader.Kind() == tkStartTag && choice->ByKeyword(reader.TagKeyword()) != nullptr;
}

// The first mandatory field that the PDU did not carry, or null.
const TBERField *MissingField(const TBERRecordClass &cls, const TFieldStarts &starts) {
    for (int i = 0; i < cls.Fields.Count; ++i)
        if (starts[i] == kAbsent && !cls.Fields[i].Optional) return &cls.Fields[i];
    return nullptr;
}

} // namespace

void TBERRecordElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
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
            f.Class->XmlToPdu(f.Keyword, reader, out);
        } else {
            const size_t inner = out.Size();
            out.Append(f.InnerTag);
            f.Class->XmlToPdu(f.Keyword, reader, out);
            out.InsertLength(inner);
        }
        chosen = cls.Form == TBERForm::Choice;
    }
    if (cls.Form == TBERForm::Choice && !chosen) Throw(cls.Name, " : illegal choice");
    reader.ExpectStopTag(keyword);
    out.InsertLength(content);
}

void TBERRecordElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                 TXmlWriter &writer) {
    const auto &cls = static_cast<const TBERRecordClass &>(c);
    TDepthGuard level(reader.Context());
    TFieldStarts starts;
    for (int32_t &start : starts)
        start = kAbsent;
    // Inside a holder's check (a discarding writer) the record only reads its fields and checks them
    // into that same writer: what it would write next is discarded anyway.
    if (writer.Discards()) return ReadFields(cls, starts, reader, writer);
    {
        TXmlWriter check(TXmlWriter::kDiscard);
        ReadFields(cls, starts, reader, check);
    }
    if (const TBERField *missing = MissingField(cls, starts))
        return writer.Fail("Field ", XmlName(missing->Class->KeywordUnder(missing->Keyword)), " missing");
    const int32_t end = reader.Pos();
    writer.WriteStartTag(keyword);
    {
        TIndent indent(writer);
        for (int i = 0; i < cls.Fields.Count; ++i) {
            if (starts[i] == kAbsent) continue;
            reader.MoveTo(starts[i]);
            cls.Fields[i].Class->PduToXml(cls.Fields[i].Keyword, reader, writer);
        }
    }
    writer.WriteStopTag(keyword);
    reader.MoveTo(end);
}

} // namespace tessera
