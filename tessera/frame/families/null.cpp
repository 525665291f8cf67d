// The null element family: its constructors, Encode and WriteXml.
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

TBase *TNullElement::FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    return NewNode<TNullElement>(reader, cls.KeywordUnder(holder));
}

void TNullElement::Encode(TByteString &) const {}

void TNullElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteEmptyTag(Keyword);
}

} // namespace tessera
