// The integer element family: its constructors, Encode and WriteXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

void AppendBigEndian(TByteString &out, uint64_t value, int width) {
    uint8_t *p = out.Extend(static_cast<size_t>(width));
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        p[i] = static_cast<uint8_t>(value);
    out.Commit(static_cast<size_t>(width));
}

} // namespace

TBase *TIntegerElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    uint8_t bytes[8];
    size_t n = HexDecode(reader.GetAttribute(xmlValue), bytes, sizeof bytes);
    if (n != static_cast<size_t>(cls.Width)) Throw(cls.Name, ": Illegal data size");
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value << 8 | bytes[i];
    auto *node = NewNode<TIntegerElement>(reader, cls, keyword, value);
    reader.Next();
    return node;
}

TBase *TIntegerElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    if (cls.Length == TLeafLength::Ber && reader.GetByte() != cls.Width) Throw(cls.Name, ": Illegal data size");
    uint64_t value = reader.GetUnsigned(cls.Width);
    return NewNode<TIntegerElement>(reader, cls, cls.KeywordUnder(holder), value);
}

void TIntegerElement::Encode(TByteString &out) const {
    if (Length == TLeafLength::Ber) out.Append(Width);
    AppendBigEndian(out, Value, Width);
}

void TIntegerElement::WriteXml(TXmlWriter &writer) const {
    uint8_t bytes[8];
    for (int i = Width - 1, v = 0; i >= 0; --i, ++v)
        bytes[i] = static_cast<uint8_t>(Value >> (8 * v));
    writer.WriteHexValueTag(Keyword, TBytes(bytes, Width));
}

} // namespace tessera
