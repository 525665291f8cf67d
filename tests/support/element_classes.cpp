// SPDX-License-Identifier: MIT
#include "tests/support/element_classes.h"

#include <vector>

#include "tessera/association/ber_record.h"
#include "tessera/cosem_pdu.h"
#include "tessera/frame/element.h"

namespace tessera_test {
namespace {

using namespace tessera;

// Collects the element classes reachable from the APDU choice by a depth-first walk, and offers
// lookups over the resulting list. The list is built on the first call to ElementClasses and
// shared by later ones. A class is added before its parts are visited, so a class that contains
// itself ends the recursion, and the holder met first supplies the keyword.
void Visit(const TElementClass *cls, TXmlKeyword holder, std::vector<TClassUse> &all) {
    for (const TClassUse &u : all)
        if (u.Class == cls) return;
    all.push_back({cls, holder});
    switch (cls->Family) {
    case TFamily::Choice:
        for (const TAlternative &a : static_cast<const TChoiceClass *>(cls)->Alternatives)
            Visit(a.Class, a.Keyword, all);
        break;
    case TFamily::Sequence:
        for (const TField &f : static_cast<const TSequenceClass *>(cls)->Fields)
            Visit(f.Class, f.Keyword, all);
        break;
    case TFamily::SequenceOf: {
        const auto *list = static_cast<const TSequenceOfClass *>(cls);
        Visit(list->Item, list->ItemKeywordPdu, all);
        break;
    }
    case TFamily::BerRecord:
        for (const TBERField &f : static_cast<const TBERRecordClass *>(cls)->Fields)
            Visit(f.Class, f.Keyword, all);
        break;
    // These families hold no other classes, so the walk ends here. A new holding family needs its
    // own case, or its parts go unvisited.
    case TFamily::Integer:
    case TFamily::Enumeration:
    case TFamily::OctetString:
    case TFamily::Null:
    case TFamily::BitString:
    case TFamily::ObjectIdentifier:
    case TFamily::Conformance:
        break;
    }
}

} // namespace

std::span<const TClassUse> ElementClasses() {
    // The vector is not changed after this initialisation, so spans and pointers into it stay
    // valid.
    static const std::vector<TClassUse> all = [] {
        std::vector<TClassUse> v;
        Visit(&T_COSEMpdu, xmlIgnore, v);
        return v;
    }();
    return all;
}

std::string_view ReadOnItsOwn(const TClassUse &use, std::string_view pdu) {
    // The empty check has to come before pdu[0] is read.
    if (use.Class->Family != TFamily::Choice ||
        static_cast<const TChoiceClass *>(use.Class)->Form != TChoiceForm::LengthPrefixed || pdu.empty())
        return pdu;
    const auto first = static_cast<uint8_t>(pdu[0]);
    // 0x81 announces one length byte and 0x82 two, so 82 01 00 drops three bytes; a short length
    // is a single byte.
    const size_t length = first == 0x81 ? 2 : first == 0x82 ? 3 : 1;
    // Capped at the size, because substr throws when the start lies past the end.
    return pdu.substr(length < pdu.size() ? length : pdu.size());
}

const TClassUse *ElementClassNamed(std::string_view name) {
    for (const TClassUse &u : ElementClasses())
        if (u.Class->Name == name) return &u;
    return nullptr;
}

} // namespace tessera_test
