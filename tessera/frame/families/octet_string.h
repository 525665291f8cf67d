// Octet-string element family: its class descriptor and its node.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Octet-string element: FixedSize bytes without length, or (FixedSize -1) a length and the bytes.
// Failure: "TOctetString: Illegal data size, expected <n>, found <m>" for a fixed size not met in XML.
struct TOctetStringClass : TElementClass {
    static constexpr int kVariable = -1;
    constexpr TOctetStringClass(std::string_view name, TXmlKeyword keyword, int fixedSize = kVariable);
    int FixedSize;
};

class TOctetStringElement final : public TBase {
public:
    TOctetStringElement(const TOctetStringClass &cls, TXmlKeyword keyword, TBytes bytes) noexcept
        : TBase(keyword), Class(cls), Bytes(bytes) {}
    TESSERA_FAMILY_OPERATIONS

    const TOctetStringClass &Class;
    TBytes Bytes;
};

constexpr TOctetStringClass::TOctetStringClass(std::string_view name, TXmlKeyword keyword, int fixedSize)
    : TElementClass{FamilyClass<TOctetStringElement>(name, keyword)}, FixedSize(fixedSize) {
    if (fixedSize < kVariable) throw "an octet string has a fixed size or kVariable";
}

} // namespace tessera
