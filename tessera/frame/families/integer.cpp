// The integer element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include <bit>
#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// Stores the low `width` bytes of the value, most significant first, as eight bytes at p: the
// first `width` of them count.
void StoreBigEndian(uint8_t *p, uint64_t value, int width) {
    uint64_t word = value << (8 * (8 - width));
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(p, &word, 8);
}

// The integer on the wire: the length octet of the BER form, then the value.
void AppendInteger(TPduOutput &out, uint64_t value, int width, TLeafLength length) {
    uint8_t *p = out.Extend(9);
    size_t n = 0;
    if (length == TLeafLength::Ber) p[n++] = static_cast<uint8_t>(width);
    StoreBigEndian(p + n, value, width);
    out.Commit(n + static_cast<size_t>(width));
}

} // namespace

void TIntegerElement::XmlToPdu(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader, TPduOutput &out) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    std::string_view text = reader.GetAttribute(xmlValue);
    uint64_t value = 0;
    if (!FixedHexToUnsigned(text, cls.Width, value)) {
        // Spaces, odd digits, another size or a bad character: the general routine decides.
        uint8_t bytes[8];
        size_t n = HexDecode(text, bytes, sizeof bytes);
        if (n != static_cast<size_t>(cls.Width)) Throw(cls.Name, ": Illegal data size");
        for (size_t i = 0; i < n; ++i)
            value = value << 8 | bytes[i];
    }
    reader.Next();
    AppendInteger(out, value, cls.Width, cls.Length);
}

void TIntegerElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                            TXmlWriter &writer) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    if (cls.Length == TLeafLength::Ber && reader.GetByte() != cls.Width) Throw(cls.Name, ": Illegal data size");
    writer.WriteHexValueTag(keyword, reader.GetBytes(cls.Width));
}

} // namespace tessera
