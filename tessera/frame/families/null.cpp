// The null element family: its constructors, Encode and WriteXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TNullElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &) {
    reader.ExpectStartTag(cls.KeywordUnder(holder));
    reader.Next();
}

TBase *TNullElement::FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    return NewNode<TNullElement>(reader, cls.KeywordUnder(holder));
}

void TNullElement::Encode(TByteString &) const {}

void TNullElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteEmptyTag(Keyword);
}

} // namespace tessera
