// SPDX-License-Identifier: MIT
// Enumeration element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Enumeration element: one byte on the wire, its name in XML.
// Failures: "<Name>: illegal element <value>" (XML name unknown), "<Name>: case range" (a value
// without a name, when writing XML). With TLeafLength::Ber the byte is preceded by the length octet
// 01 (another length octet fails as ExpectByte does).
struct TEnumName {
    uint8_t Value;
    std::string_view Name;
};

struct TEnumerationClass : TElementClass {
    static constexpr int kMaxNames = 48;
    using TNames = TTable<TEnumName, kMaxNames>;
    constexpr TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                std::initializer_list<TEnumName> names, TLeafLength length = TLeafLength::None);
    // The names of `shared` followed by `more`: enumerations whose first names are the same.
    constexpr TEnumerationClass(std::string_view name, TXmlKeyword keyword, const TNames &shared,
                                std::initializer_list<TEnumName> more);
    TNames Names;
    TLeafLength Length = TLeafLength::None;

private:
    constexpr void CheckNames() const;
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TEnumerationElement {
    TESSERA_FAMILY_OPERATIONS(Enumeration)
};

constexpr TEnumerationClass::TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                               std::initializer_list<TEnumName> names, TLeafLength length)
    : TElementClass{FamilyClass<TEnumerationElement>(name, keyword)}, Names(names), Length(length) {
    CheckNames();
}

constexpr TEnumerationClass::TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                               const TNames &shared, std::initializer_list<TEnumName> more)
    : TElementClass{FamilyClass<TEnumerationElement>(name, keyword)}, Names(shared) {
    for (const TEnumName &n : more) {
        if (Names.Count == kMaxNames) throw "too many entries: raise the capacity of the table";
        Names.Entries[Names.Count++] = n;
    }
    CheckNames();
}

constexpr void TEnumerationClass::CheckNames() const {
    for (const TEnumName &n : Names) {
        for (const TEnumName &m : Names)
            if (&m != &n && (m.Name == n.Name || m.Value == n.Value))
                throw "an enumeration name or value twice";
        if (n.Name.empty() || n.Name.size() > 80) throw "an enumeration name has 1 to 80 characters";
    }
}

} // namespace tessera
