// SPDX-License-Identifier: MIT
#include "convert.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tessera_test {

// Thin adapters that turn the library's calls into plain values a test can compare. ToPdu and
// ToXml run a whole conversion through the C interface, and Collect copies the result into an
// Outcome. FromXml and FromPdu drive a single element class instead, catching its Exception and
// recording the text and the reader's position. The two Expect helpers build on ToXml and ToPdu
// and take bytes as hex text.
tessera::TBytes HexStrToByteStr(std::string_view text, tessera::TArena &arena) {
    const size_t most = text.size() / 2;
    // A text of fewer than two digits makes most 0. One byte is still requested then, while the
    // capacity given to HexDecode stays 0.
    auto *bytes = arena.AllocateArray<uint8_t>(most == 0 ? 1 : most);
    return tessera::TBytes(bytes, tessera::HexDecode(text, bytes, most));
}

std::string ByteStrToHexStr(tessera::TBytes bytes) {
    std::string s(2 * bytes.size(), '\0');
    tessera::ByteStrToHex(bytes.data(), bytes.size(), s.data());
    return s;
}

std::string IntToStr(int64_t value) {
    std::string s;
    tessera::AppendDecimal(s, value);
    return s;
}

// The buffer is read only when Code is 0. Its bytes are copied into Output before the release,
// because data points into the buffer.
static Outcome Collect(const TConversionResult &r, TOutputBuffer buffer) {
    Outcome o;
    o.Code = r.Code;
    if (r.Code != 0) {
        o.Message = r.Message;
        o.Position = r.Position;
        return o;
    }
    const auto *data = TesseraBufferData(buffer);
    o.Output.assign(reinterpret_cast<const char *>(data), static_cast<size_t>(TesseraBufferSize(buffer)));
    TesseraReleaseBuffer(&buffer);
    return o;
}

Outcome ToPdu(const std::string &xml) {
    TConversionResult r{};
    TOutputBuffer buffer = nullptr;
    XmlToPdu(xml.c_str(), &buffer, &r);
    return Collect(r, buffer);
}

Outcome ToXml(const Bytes &pdu) {
    TConversionResult r{};
    TOutputBuffer buffer = nullptr;
    PduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &buffer, &r);
    return Collect(r, buffer);
}

Converted FromXml(const tessera::TElementClass &cls, tessera::TXmlKeyword keyword, const std::string &xml) {
    using namespace tessera;
    Converted c;
    TContext context;
    // Declared outside the try so that the catch block can still ask for its position.
    TXmlReader reader(context, xml.c_str());
    try {
        reader.Next();
        TPduOutput out;
        cls.XmlToPdu(keyword, reader, out);
        // Runs before the bytes are taken and inside the try, so an Exception raised here becomes
        // Failure and Text stays empty.
        out.ThrowDeferred();
        c.Text = HexOf(Bytes(out.Data(), out.Data() + out.Size()));
    } catch (const Exception &e) {
        c.Failure = e.Text();
        c.Pos = reader.Pos();
    }
    return c;
}

Converted FromPdu(const tessera::TElementClass &cls, tessera::TXmlKeyword keyword, const std::string &hex) {
    using namespace tessera;
    Converted c;
    TContext context;
    Bytes pdu = Hex(hex);
    TStringWrapper reader(context, pdu.data(), static_cast<int32_t>(pdu.size()));
    try {
        TXmlWriter w;
        cls.PduToXml(keyword, reader, w);
        // A failure the writer only recorded is raised here, so it takes the same path through the
        // catch as one thrown while reading.
        if (w.Failed) Throw(w.Failure);
        c.Text.assign(reinterpret_cast<const char *>(w.Output.Data()), w.Output.Size());
    } catch (const Exception &e) {
        c.Failure = e.Text();
        c.Pos = reader.Pos();
    }
    return c;
}

std::string Lines(std::initializer_list<const char *> lines) {
    std::string s;
    for (const char *l : lines) {
        if (!s.empty()) s += "\r\n";
        s += l;
    }
    return s;
}

void ExpectCanonicalForm(const char *raw, const char *canonical) {
    Outcome xml = ToXml(Hex(raw));
    // A failed ASSERT leaves only this helper, so a caller looping over a table goes on with its
    // next row.
    ASSERT_TRUE(xml.Ok()) << raw << ": " << xml.Message;
    Outcome back = ToPdu(xml.Output);
    ASSERT_TRUE(back.Ok()) << raw << ": " << back.Message;
    EXPECT_EQ(HexOf(back.Pdu()), canonical) << raw;
}

void ExpectPduFailure(const char *pdu, const char *message, int32_t position) {
    Outcome o = ToXml(Hex(pdu));
    EXPECT_EQ(o.Code, 3) << pdu;
    EXPECT_EQ(o.Message, message) << pdu;
    EXPECT_EQ(o.Position, position) << pdu;
}

} // namespace tessera_test
