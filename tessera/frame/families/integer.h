// SPDX-License-Identifier: MIT
// Integer element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Integer element: a value of Width bytes, most significant first; XML Value = the bytes in hex.
// Failure: "<Name>: Illegal data size" when the XML value has another number of bytes.
// With TLeafLength::Ber the value is preceded by a length octet equal to the width; another length
// octet fails with the same text.
struct TIntegerClass : TElementClass {
    constexpr TIntegerClass(std::string_view name, TXmlKeyword keyword, int width,
                            TLeafLength length = TLeafLength::None);
    int Width;
    TLeafLength Length;
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TIntegerElement {
    TESSERA_FAMILY_OPERATIONS(Integer)
};

constexpr TIntegerClass::TIntegerClass(std::string_view name, TXmlKeyword keyword, int width,
                                       TLeafLength length)
    : TElementClass{FamilyClass<TIntegerElement>(name, keyword)}, Width(width), Length(length) {
    if (width != 1 && width != 2 && width != 4 && width != 8)
        throw "an integer element is 1, 2, 4 or 8 bytes wide";
}

} // namespace tessera
