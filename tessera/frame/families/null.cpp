// The null element family: its XML reading (FromXml) and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TNullElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader, TPduOutput &) {
    reader.ExpectStartTag(cls.KeywordUnder(holder));
    reader.Next();
}

void TNullElement::ToXml(const TElementClass &, TXmlKeyword keyword, TStringWrapper &, TXmlWriter &writer) {
    writer.WriteEmptyTag(keyword);
}

} // namespace tessera
