// SPDX-License-Identifier: MIT
// The null element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TNullElement::XmlToPdu(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &) {
    reader.ExpectStartTag(cls.KeywordUnder(holder));
    reader.Next();
}

void TNullElement::PduToXml(const TElementClass &, TXmlKeyword keyword, TStringWrapper &,
                            TXmlWriter &writer) {
    writer.WriteEmptyTag(keyword);
}

} // namespace tessera
