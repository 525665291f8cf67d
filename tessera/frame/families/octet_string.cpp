// SPDX-License-Identifier: MIT
// The octet-string element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TOctetStringElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                   TPduOutput &out) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    reader.ExpectStartTag(cls.KeywordUnder(holder));
    std::string_view text = reader.GetAttribute(xmlValue);
    // The bytes are decoded behind room for their length (one byte, or three for a long text).
    const size_t most = text.size() / 2;
    const bool variable = cls.FixedSize == TOctetStringClass::kVariable;
    const size_t room = !variable ? 0 : most < 128 ? 1 : 3;
    const size_t at = out.Size();
    size_t n = HexDecode(text, out.Extend(room + most) + room, most);
    if (!variable && n != static_cast<size_t>(cls.FixedSize))
        Throw("TOctetString: Illegal data size, expected ", cls.FixedSize, ", found ", n);
    reader.Next();
    out.Commit(room + n);
    if (variable) out.PlaceLength(at, room, n);
}

void TOctetStringElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                   TXmlWriter &writer) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    int32_t n = cls.FixedSize == TOctetStringClass::kVariable ? DecodeVarLength(reader) : cls.FixedSize;
    writer.WriteHexValueTag(keyword, reader.GetBytes(n));
}

} // namespace tessera
