// Bit-string element family: its class descriptor and its node.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Bit-string element: the number of bits, then the bits packed from the most significant bit; in
// XML one "0" or "1" per bit. Its holder has matched the start tag already.
// Failure at Encode: "BERBitString: illegal character" for a character other than "0" and "1".
struct TBitStringClass : TElementClass {
    constexpr TBitStringClass(std::string_view name, TXmlKeyword keyword);
};

class TBitStringElement final : public TBase {
public:
    TBitStringElement(TXmlKeyword keyword, std::string_view bits) noexcept : TBase(keyword), Bits(bits) {}
    TESSERA_ELEMENT_OPERATIONS

    std::string_view Bits;
};

constexpr TBitStringClass::TBitStringClass(std::string_view name, TXmlKeyword keyword)
    : TElementClass{name, keyword, &TBitStringElement::FromXml, &TBitStringElement::FromPdu} {}

} // namespace tessera
