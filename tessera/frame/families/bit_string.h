// SPDX-License-Identifier: MIT
// Bit-string element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Bit-string element: the number of bits, then the bits packed from the most significant bit; in
// XML one "0" or "1" per bit. Its holder has matched the start tag already.
// With TLeafLength::Ber (the BER bit strings of the association APDUs) the bits are preceded by a
// single length octet and the unused-bits octet instead of the number of bits.
// Failures of the encoding (they wait until the text is read): "BERBitString: illegal character" for a character other than "0" and "1";
// in the BER form "BERBitString: more than 126 contents octets" (the length is a single octet).
// Failures on reading the BER form: the same text for a length octet above 127,
// "BERBitString: unused bits <n> above 7".
struct TBitStringClass : TElementClass {
    constexpr TBitStringClass(std::string_view name, TXmlKeyword keyword, TLeafLength length = TLeafLength::None);
    TLeafLength Length;
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TBitStringElement {
    TESSERA_FAMILY_OPERATIONS(BitString)
};

// The BER form of a bit string after its length octet, which the caller has read: the unused-bits
// octet and the contents, as text in the conversion's arena.
std::string_view ReadBerBits(TStringWrapper &reader, uint8_t length);
// Appends the BER form of the bits: length octet, unused-bits octet, contents; its failures wait
// until the text is read.
void EncodeBerBits(TPduOutput &out, std::string_view bits);

constexpr TBitStringClass::TBitStringClass(std::string_view name, TXmlKeyword keyword, TLeafLength length)
    : TElementClass{FamilyClass<TBitStringElement>(name, keyword)}, Length(length) {}

} // namespace tessera
