// SPDX-License-Identifier: MIT
// Sequence element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Sequence element: the fields in order; an optional field is preceded on the wire by a presence
// byte (00 absent, anything else present; written as 01) and left out of the XML when absent.
struct TField {
    const TElementClass *Class;
    TXmlKeyword Keyword = FromHolder; // the name the field's class takes when it has none of its own
    bool Optional = false;
};
inline constexpr bool Optional = true;

struct TSequenceClass : TElementClass {
    constexpr TSequenceClass(std::string_view name, TXmlKeyword keyword,
                             std::initializer_list<TField> fields);
    TTable<TField, 16> Fields;
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TSequenceElement {
    TESSERA_FAMILY_OPERATIONS(Sequence)
};

constexpr TSequenceClass::TSequenceClass(std::string_view name, TXmlKeyword keyword,
                                         std::initializer_list<TField> fields)
    : TElementClass{FamilyClass<TSequenceElement>(name, keyword)}, Fields(fields) {
    for (const TField &f : Fields)
        if (f.Class == nullptr) throw "a field names its class";
}

} // namespace tessera
