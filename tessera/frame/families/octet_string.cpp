// The octet-string element family: its XML constructor, Encode and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

TBase *TOctetStringElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    TBytes bytes = HexStrToByteStr(reader.GetAttribute(xmlValue), reader.Context().Arena);
    if (cls.FixedSize != TOctetStringClass::kVariable && bytes.size() != static_cast<size_t>(cls.FixedSize))
        Throw("TOctetString: Illegal data size, expected ", cls.FixedSize, ", found ", bytes.size());
    auto *node = NewNode<TOctetStringElement>(reader, cls, keyword, bytes);
    reader.Next();
    return node;
}

void TOctetStringElement::ToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                TXmlWriter &writer) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    int32_t n = cls.FixedSize == TOctetStringClass::kVariable ? DecodeVarLength(reader) : cls.FixedSize;
    writer.WriteHexValueTag(keyword, reader.GetBytes(n));
}

void TOctetStringElement::Encode(TByteString &out) const {
    if (Class.FixedSize == TOctetStringClass::kVariable)
        EncodeVarLength(out, static_cast<int64_t>(Bytes.size()));
    out.Append(Bytes.data(), Bytes.size());
}

} // namespace tessera
