// The enumeration element family: its XML constructor, Encode and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

TBase *TEnumerationElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    std::string_view value = reader.GetValue();
    for (const TEnumName &n : cls.Names) {
        if (n.Name == value) {
            auto *node = NewNode<TEnumerationElement>(reader, cls, keyword, n.Value);
            reader.Next();
            return node;
        }
    }
    Throw(cls.Name, ": illegal element ", value);
}

void TEnumerationElement::ToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                TXmlWriter &writer) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    if (cls.Length == TLeafLength::Ber) reader.ExpectByte(1);
    uint8_t value = reader.GetByte();
    for (const TEnumName &n : cls.Names) {
        if (n.Value == value) {
            writer.WriteAttrTag(keyword, xmlValue, n.Name, true);
            return;
        }
    }
    writer.Fail(cls.Name, ": case range");
}

void TEnumerationElement::Encode(TByteString &out) const {
    if (Class.Length == TLeafLength::Ber) out.Append(1);
    out.Append(Value);
}

} // namespace tessera
