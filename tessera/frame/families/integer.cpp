// SPDX-License-Identifier: MIT
// The integer element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The integer on the wire: the length octet of the BER form, then its `width` bytes, most
// significant first as the text holds them (all eight copied at once; the first `width` count).
void AppendInteger(TPduOutput &out, const uint8_t (&bytes)[8], int width, TLeafLength length) {
    uint8_t *p = out.Extend(9);
    size_t n = 0;
    if (length == TLeafLength::Ber) p[n++] = static_cast<uint8_t>(width);
    std::memcpy(p + n, bytes, 8);
    out.Commit(n + static_cast<size_t>(width));
}

} // namespace

void TIntegerElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                               TPduOutput &out) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    std::string_view text = reader.GetAttribute(xmlValue);
    uint8_t bytes[8] = {};
    if (HexDecode(text, bytes, sizeof bytes) != static_cast<size_t>(cls.Width))
        Throw(cls.Name, ": Illegal data size");
    reader.Next();
    AppendInteger(out, bytes, cls.Width, cls.Length);
}

void TIntegerElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                               TXmlWriter &writer) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    if (cls.Length == TLeafLength::Ber && reader.GetByte() != cls.Width)
        Throw(cls.Name, ": Illegal data size");
    writer.WriteHexValueTag(keyword, reader.GetBytes(cls.Width));
}

} // namespace tessera
