// SPDX-License-Identifier: MIT
// Null element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Null element: nothing on the wire, one empty XML element (an attribute, if present, is ignored).
struct TNullClass : TElementClass {
    constexpr TNullClass(std::string_view name, TXmlKeyword keyword);
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TNullElement {
    TESSERA_FAMILY_OPERATIONS(Null)
};

constexpr TNullClass::TNullClass(std::string_view name, TXmlKeyword keyword)
    : TElementClass{FamilyClass<TNullElement>(name, keyword)} {}

} // namespace tessera
