// SPDX-License-Identifier: MIT
// BER records: the association control APDUs (AARQ, AARE, RLRQ, RLRE) and the result source
// diagnostic are each a table of fields over one family written here. The BER length, tag and
// wrapper handling is shared by all of them.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// The inner tag of a field that is tagged implicitly: the tag is followed by the element itself.
inline constexpr uint8_t kImplicit = 0x00;

// One field of a record: the tag on the wire, the universal tag inside an explicit wrapper (or
// kImplicit), the element class, the XML name its element takes, and whether it may be absent.
// A field whose class is the APDU choice carried in user information holds an octet string: its
// length comes between the inner tag and the APDU.
struct TBERField {
    uint8_t Tag;
    uint8_t InnerTag;
    const TElementClass *Class;
    TXmlKeyword Keyword;
    bool Optional = false;
};

// Record: the fields in any order until the record's length is used up, the later of two equal
// tags kept; in XML in table order, each optional one where its start tag stands.
// Choice: exactly one of the fields, which are all optional; in XML the one whose start tag stands.
enum class TBERForm : uint8_t { Record, Choice };

// The record's Tag is the tag its holder writes in front of its length; it names the record in the
// length failures.
//
// Failures on reading a PDU:
// - a field tag not in the table: "Unexpected tag1 <tag>" (Choice: "<Name> : illegal Tag <tag>");
// - a wrong inner tag: "Unexpected tag2 <octet>" (Choice: the ExpectByte failure);
// - a length that disagrees with what it holds (the record's, an explicit wrapper's, the octet
//   string's of user information): "<Name>: length <n> of tag <tag> disagrees with its contents of
//   <m> bytes".
// Failures on reading XML: the start- and stop-tag failures of the reader; Choice:
// "<Name> : illegal choice". Writing the XML of a PDU that did not carry a mandatory field fails
// with "Field <XML name> missing".
struct TBERRecordClass : TElementClass {
    constexpr TBERRecordClass(std::string_view name, TXmlKeyword keyword, uint8_t tag,
                              std::initializer_list<TBERField> fields, TBERForm form = TBERForm::Record);

    uint8_t Tag;
    TBERForm Form;
    TTable<TBERField, 16> Fields;
};

// The family's operations. From the PDU a record reads its fields' tags and lengths once, in wire
// order, checking each field by converting it into a writer that discards what it writes; then it
// writes the field last read under each tag, in table order, from where it stands on the wire.
struct TBERRecordElement {
    TESSERA_FAMILY_OPERATIONS(BerRecord)
};

constexpr TBERRecordClass::TBERRecordClass(std::string_view name, TXmlKeyword keyword, uint8_t tag,
                                           std::initializer_list<TBERField> fields, TBERForm form)
    : TElementClass{FamilyClass<TBERRecordElement>(name, keyword)}, Tag(tag), Form(form), Fields(fields) {
    for (const TBERField &f : Fields) {
        if (f.Class == nullptr) throw "a field names its class";
        if (form == TBERForm::Choice && !f.Optional) throw "the alternatives of a choice are optional fields";
        for (const TBERField &g : Fields)
            if (&f != &g && f.Tag == g.Tag) throw "two fields with one tag";
    }
}

} // namespace tessera
