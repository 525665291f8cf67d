// Enumeration element family: its class descriptor and its node.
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
    constexpr TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                std::initializer_list<TEnumName> names, TLeafLength length = TLeafLength::None);
    TTable<TEnumName, 48> Names;
    TLeafLength Length;
};

class TEnumerationElement final : public TBase {
public:
    TEnumerationElement(const TEnumerationClass &cls, TXmlKeyword keyword, uint8_t value) noexcept
        : TBase(keyword), Class(cls), Value(value) {}
    TESSERA_ELEMENT_OPERATIONS

    const TEnumerationClass &Class;
    uint8_t Value;
};

constexpr TEnumerationClass::TEnumerationClass(std::string_view name, TXmlKeyword keyword,
                                               std::initializer_list<TEnumName> names, TLeafLength length)
    : TElementClass{name, keyword, &TEnumerationElement::FromXml, &TEnumerationElement::FromPdu},
      Names(names), Length(length) {
    for (const TEnumName &n : Names) {
        for (const TEnumName &m : Names)
            if (&m != &n && (m.Name == n.Name || m.Value == n.Value))
                throw "an enumeration name or value twice";
        if (n.Name.empty() || n.Name.size() > 80) throw "an enumeration name has 1 to 80 characters";
    }
}

} // namespace tessera
