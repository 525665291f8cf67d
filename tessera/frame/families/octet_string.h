// SPDX-License-Identifier: MIT
// Octet-string element family: its class descriptor and its operations.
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

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TOctetStringElement {
    TESSERA_FAMILY_OPERATIONS(OctetString)
};

constexpr TOctetStringClass::TOctetStringClass(std::string_view name, TXmlKeyword keyword, int fixedSize)
    : TElementClass{FamilyClass<TOctetStringElement>(name, keyword)}, FixedSize(fixedSize) {
    if (fixedSize < kVariable) throw "an octet string has a fixed size or kVariable";
}

} // namespace tessera
