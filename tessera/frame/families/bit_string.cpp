// The bit-string element family: its constructors, Encode and WriteXml.
#include "tessera/frame/element.h"

#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {

TBase *TBitStringElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader) {
    auto *node = NewNode<TBitStringElement>(reader, cls.KeywordUnder(holder), reader.GetAttribute(xmlValue));
    reader.Next();
    return node;
}

TBase *TBitStringElement::FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    int32_t n = DecodeVarLength(reader);
    TBytes bytes = reader.GetBytes((static_cast<int64_t>(n) + 7) / 8);
    char *bits = reader.Context().Arena.AllocateArray<char>(n == 0 ? 1 : static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        bits[i] = (bytes[static_cast<size_t>(i / 8)] & (0x80 >> (i % 8))) ? '1' : '0';
    return NewNode<TBitStringElement>(reader, cls.KeywordUnder(holder),
                                      std::string_view(bits, static_cast<size_t>(n)));
}

void TBitStringElement::Encode(TByteString &out) const {
    EncodeVarLength(out, static_cast<int64_t>(Bits.size()));
    size_t n = (Bits.size() + 7) / 8;
    uint8_t *p = out.Extend(n);
    std::memset(p, 0, n);
    for (size_t i = 0; i < Bits.size(); ++i) {
        char c = Bits[i];
        if (c == '1')
            p[i / 8] = static_cast<uint8_t>(p[i / 8] | 0x80 >> (i % 8));
        else if (c != '0')
            Throw("BERBitString: illegal character");
    }
    out.Commit(n);
}

void TBitStringElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteAttrTag(Keyword, xmlValue, Bits, true);
}

} // namespace tessera
