// The null element family: its XML constructor, Encode and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

TBase *TNullElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader) {
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    auto *node = NewNode<TNullElement>(reader, keyword);
    reader.Next();
    return node;
}

void TNullElement::ToXml(const TElementClass &, TXmlKeyword keyword, TStringWrapper &, TXmlWriter &writer) {
    writer.WriteEmptyTag(keyword);
}

void TNullElement::Encode(TByteString &) const {}

} // namespace tessera
