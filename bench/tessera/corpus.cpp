// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <cstdint>

namespace bench_tessera {
namespace {

// Builds each sample value twice, as XML text and as PDU bytes, writing the two forms side by side
// so that they agree. LargeCorpus generates its rows through Leaf and Append, BlockCorpus feeds a
// byte pattern through Append, and the small samples are fixed literals. GetResponseCorpus wraps
// the output of LargeCorpus in a response header. Nothing random or external enters, so repeated
// calls give equal results.
constexpr char kDigits[] = "0123456789ABCDEF";

// Appends `width` bytes of `value`, most significant first, to both forms.
void Append(Corpus &c, uint64_t value, int width) {
    // For value 0x07E8 and width 2 this emits 07, then E8; bits above the width are dropped.
    for (int i = width - 1; i >= 0; --i) {
        const auto b = static_cast<uint8_t>(value >> (8 * i));
        c.pdu.push_back(static_cast<char>(b));
        c.xml.push_back(kDigits[b >> 4]);
        c.xml.push_back(kDigits[b & 15]);
    }
}

// The tag goes only to the bytes and the name only to the text, so the caller must pass a matching
// pair. The indentation fits a child of a Structure in the array.
void Leaf(Corpus &c, const char *name, uint8_t tag, uint64_t value, int width) {
    c.pdu.push_back(static_cast<char>(tag));
    c.xml += "      <";
    c.xml += name;
    c.xml += " Value=\"";
    Append(c, value, width);
    c.xml += "\" />\r\n";
}

} // namespace

Corpus LargeCorpus() {
    constexpr int kRows = 2000; // 0x07D0
    Corpus c;
    // 82 announces two length bytes, 07 D0; these and the Qty text below must change together with
    // kRows.
    c.pdu = "\xFF\x01\x82\x07\xD0";
    c.xml = "<Data>\r\n  <Array Qty=\"07D0\">\r\n";
    uint64_t lcg = 12345;
    auto next = [&lcg] {
        lcg = lcg * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper half is used because the low bits of a generator modulo 2^64 repeat after
        // short periods.
        return static_cast<uint32_t>(lcg >> 32);
    };
    for (int row = 0; row < kRows; ++row) {
        // Eight members: one DateTime, six DoubleLongUnsigned and one Unsigned.
        c.pdu += "\x02\x08";
        c.xml += "    <Structure Qty=\"08\">\r\n";
        // 2024-01-01 00:00 onwards in 15-minute steps: year, month, day, weekday, hour, minute, second,
        // hundredths, deviation (two bytes), clock status.
        const int minutes = row * 15;
        // Row 96 is minute 1440, hence day 2 at 00:00. The last row, 1999, falls on day 21 at
        // 19:45, so the month can stay constant; beyond 2976 rows the day would pass 31.
        const uint64_t day = 1 + static_cast<uint64_t>(minutes / (24 * 60));
        const uint64_t hour = static_cast<uint64_t>(minutes / 60 % 24);
        const uint64_t minute = static_cast<uint64_t>(minutes % 60);
        c.pdu.push_back('\x19');
        c.xml += "      <DateTime Value=\"";
        Append(c, 0x07E8, 2);
        Append(c, 1, 1);
        Append(c, day, 1);
        Append(c, 0xFF, 1);
        Append(c, hour, 1);
        Append(c, minute, 1);
        Append(c, 0, 1);
        Append(c, 0, 1);
        Append(c, 0x8000, 2);
        Append(c, 0, 1);
        c.xml += "\" />\r\n";
        for (int i = 0; i < 6; ++i)
            Leaf(c, "DoubleLongUnsigned", 0x06, next(), 4);
        Leaf(c, "Unsigned", 0x11, next() & 0xFF, 1);
        c.xml += "    </Structure>\r\n";
    }
    c.xml += "  </Array>\r\n</Data>";
    return c;
}

Corpus SmallCorpus() {
    return {"<Data>\r\n  <Structure Qty=\"02\">\r\n    <Unsigned Value=\"05\" />\r\n"
            "    <OctetString Value=\"0102\" />\r\n  </Structure>\r\n</Data>",
            std::string("\xFF\x02\x02\x11\x05\x09\x02\x01\x02", 9)};
}

Corpus BlockCorpus() {
    constexpr int kBytes = 65535;
    Corpus c;
    // The explicit length keeps the zero bytes, at which a plain literal would end. The closing FF
    // FF is kBytes.
    c.pdu = std::string("\xE0\x81\x00\x01\x00\x00\x82\xFF\xFF", 9);
    c.xml =
        "<GeneralBlockTransfer>\r\n  <BlockControl Value=\"81\" />\r\n  <BlockNumber Value=\"0001\" />\r\n"
        "  <BlockNumberAck Value=\"0000\" />\r\n  <BlockData Value=\"";
    // The pattern starts 03, 0A, 11 and, 7 being odd, runs through all 256 byte values before
    // repeating.
    for (int i = 0; i < kBytes; ++i)
        Append(c, static_cast<uint64_t>(i * 7 + 3) & 0xFF, 1);
    c.xml += "\" />\r\n</GeneralBlockTransfer>";
    return c;
}

namespace {

// Every line of the text indented by `pad`.
std::string Indented(const std::string &text, const std::string &pad) {
    std::string out = pad;
    for (char c : text) {
        out.push_back(c);
        if (c == '\n') out += pad;
    }
    return out;
}

} // namespace

// The large Data value as the result of a Get-Response-Normal, invoke id C1.
Corpus GetResponseCorpus() {
    const Corpus data = LargeCorpus();
    Corpus c;
    c.pdu = std::string("\xC4\x01\xC1\x00", 4) + data.pdu.substr(1); // the Data encoding after its FF
    c.xml = "<GetResponse>\r\n  <GetResponseNormal>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
            "    <Result>\r\n" +
            Indented(data.xml, "      ") + "\r\n    </Result>\r\n  </GetResponseNormal>\r\n</GetResponse>";
    return c;
}

// The final 00 of the bytes has no element in the text.
Corpus GetRequestCorpus() {
    return {"<GetRequest>\r\n  <GetRequestNormal>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
            "    <AttributeDescriptor>\r\n      <ClassId Value=\"0007\" />\r\n"
            "      <InstanceId Value=\"0100630100FF\" />\r\n      <AttributeId Value=\"02\" />\r\n"
            "    </AttributeDescriptor>\r\n  </GetRequestNormal>\r\n</GetRequest>",
            std::string("\xC0\x01\xC1\x00\x07\x01\x00\x63\x01\x00\xFF\x02\x00", 13)};
}

} // namespace bench_tessera
