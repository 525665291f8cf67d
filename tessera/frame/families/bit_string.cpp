// SPDX-License-Identifier: MIT
// The bit-string element family: its two operations, XmlToPdu and PduToXml.
#include "tessera/frame/element.h"

#include <cstdint>
#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// The most contents octets a single BER length octet can announce (the unused-bits octet counts too).
constexpr size_t kMaxBerOctets = 126;

// n bits of the bytes as "0" and "1", most significant bit first, in the arena.
std::string_view BitsText(TStringWrapper &reader, TBytes bytes, int64_t n) {
    char *bits = reader.Context().Arena.AllocateArray<char>(n == 0 ? 1 : static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        bits[i] = (bytes[static_cast<size_t>(i / 8)] & (0x80 >> (i % 8))) ? '1' : '0';
    return {bits, static_cast<size_t>(n)};
}

// Appends the bits packed from the most significant bit; returns the number of octets appended.
size_t PackBits(TPduOutput &out, std::string_view text) {
    size_t n = (text.size() + 7) / 8;
    uint8_t *p = out.Extend(n);
    std::memset(p, 0, n);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '1')
            p[i / 8] = static_cast<uint8_t>(p[i / 8] | 0x80 >> (i % 8));
        else if (c != '0')
            Throw("BERBitString: illegal character");
    }
    out.Commit(n);
    return n;
}

[[noreturn]] void TooLong() {
    Throw("BERBitString: more than 126 contents octets");
}

} // namespace

std::string_view ReadBerBits(TStringWrapper &reader, uint8_t length) {
    if (length > kMaxBerOctets + 1) TooLong();
    uint8_t unused = reader.GetByte();
    // A length of 0 leaves no room even for the unused-bits octet: the contents run out at once.
    TBytes bytes = reader.GetBytes(length == 0 ? int64_t{INT32_MAX} + 1 : length - 1);
    if (bytes.empty()) return BitsText(reader, bytes, 0);
    if (unused > 7) Throw("BERBitString: unused bits ", unused, " above 7");
    return BitsText(reader, bytes, 8 * static_cast<int64_t>(bytes.size()) - unused);
}

namespace {

void AppendBerBits(TPduOutput &out, std::string_view bits) {
    size_t at = out.Size();
    out.Append(0);
    out.Append(0);
    size_t n = PackBits(out, bits);
    if (n > kMaxBerOctets) TooLong();
    uint8_t *head = out.Data() + at;
    head[0] = static_cast<uint8_t>(n + 1);
    head[1] = static_cast<uint8_t>(n == 0 ? 0 : 8 * n - bits.size());
}

} // namespace

void EncodeBerBits(TPduOutput &out, std::string_view bits) {
    out.Deferred([&] { AppendBerBits(out, bits); });
}

void TBitStringElement::XmlToPdu(const TElementClass &c, TXmlKeyword, TXmlReader &reader, TPduOutput &out) {
    const auto &cls = static_cast<const TBitStringClass &>(c);
    std::string_view bits = reader.GetAttribute(xmlValue);
    reader.Next();
    if (cls.Length == TLeafLength::Ber) return EncodeBerBits(out, bits);
    out.AppendLength(static_cast<int64_t>(bits.size()));
    out.Deferred([&] { PackBits(out, bits); });
}

void TBitStringElement::PduToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                                 TXmlWriter &writer) {
    const auto &cls = static_cast<const TBitStringClass &>(c);
    std::string_view bits;
    if (cls.Length == TLeafLength::Ber) {
        bits = ReadBerBits(reader, reader.GetByte());
    } else {
        int32_t n = DecodeVarLength(reader);
        bits = BitsText(reader, reader.GetBytes((static_cast<int64_t>(n) + 7) / 8), n);
    }
    writer.WriteAttrTag(keyword, xmlValue, bits, true);
}

} // namespace tessera
