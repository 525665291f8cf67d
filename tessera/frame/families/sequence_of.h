// SPDX-License-Identifier: MIT
// Sequence-of element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"
#include "tessera/frame/arena.h"

namespace tessera {

// Sequence-of element: a count, then the items, all of one class. The items are built under
// ItemKeywordXml from XML and ItemKeywordPdu from the PDU. With TItemNames::Bare the items are written as
// their alternative alone (their keyword becomes xmlIgnore), otherwise under their own keyword.
// Failures: "<Name>: UnexpectedKeyword" (a token among the items that is not a tag),
// "<Name>: ExpectedQty=<q>, ActualQty=<n>" (the count differs from Qty).
enum class TItemNames : uint8_t { Own, Bare };

struct TSequenceOfClass : TElementClass {
    constexpr TSequenceOfClass(std::string_view name, TXmlKeyword keyword, const TElementClass *item,
                               TXmlKeyword itemKeywordXml, TXmlKeyword itemKeywordPdu, TItemNames written);
    const TElementClass *Item;
    TXmlKeyword ItemKeywordXml;
    TXmlKeyword ItemKeywordPdu;
    TItemNames Written;
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TSequenceOfElement {
    TESSERA_FAMILY_OPERATIONS(SequenceOf)
};

constexpr TSequenceOfClass::TSequenceOfClass(std::string_view name, TXmlKeyword keyword,
                                             const TElementClass *item, TXmlKeyword itemKeywordXml,
                                             TXmlKeyword itemKeywordPdu, TItemNames written)
    : TElementClass{FamilyClass<TSequenceOfElement>(name, keyword)}, Item(item),
      ItemKeywordXml(itemKeywordXml), ItemKeywordPdu(itemKeywordPdu), Written(written) {
    if (item == nullptr) throw "a sequence-of element names its item class";
}

} // namespace tessera
