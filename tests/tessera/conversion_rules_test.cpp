// SPDX-License-Identifier: MIT
// Conversions through the C interface at the finer rules of the reader, the families and the compact
// array: forms that are accepted, failures with their texts and positions, and the nesting bound of
// type descriptions. In XML inputs an '@' marks the expected position; without it the position is 0.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"

using namespace tessera_test;

namespace {

struct Marked {
    std::string Text;
    int32_t Position = 0;
};

Marked Unmark(const std::string &marked) {
    Marked m{marked};
    if (auto at = marked.find('@'); at != std::string::npos) {
        m.Text.erase(at, 1);
        m.Position = static_cast<int32_t>(at);
    }
    return m;
}

const std::string kOpen = "<Data><CompactArray><ContentDescription>";
const std::string kClose = "</ContentDescription><ArrayContent Value=\"\" /></CompactArray></Data>";

} // namespace

TEST(ConversionRules, AcceptedXmlForms) {
    const std::pair<std::string, const char *> cases[] = {
        // A single digit left over is dropped before the width is checked.
        {R"(<Data><Long Value="FFFE0" /></Data>)", "FF 10 FF FE"},
        {R"(<Data><DateTime Value="07E5010105FF0000FF8000001" /></Data>)",
         "FF 19 07 E5 01 01 05 FF 00 00 FF 80 00 00"},
        {R"(<glo_GetRequest Value="ABC" />)", "C8 01 AB"},
        // Whatever follows the APDU's element is not read, an end tag of the leaf included.
        {R"(<glo_GetRequest Value="AA"></glo_GetRequest>)", "C8 01 AA"},
        // End tags closed by "/>" or carrying an attribute are end tags.
        {R"(<Data><NullData /></Data />)", "FF 00"},
        {R"(<Data><Array Qty="01"><NullData /></Array Value="1"></Data>)", "FF 01 01 00"},
        // One white space of any kind wherever a tag allows one.
        {"<Data\t><Unsigned\rValue\n=\t\"05\"\r/></Data\n>", "FF 11 05"},
        // Attributes that no element asks for are ignored, in type descriptions too.
        {"<Data><CompactArray Qty=\"01\"><ContentDescription Value=\"x\"><Array Qty=\"05\">"
         "<NumberOfElements Value=\"00 01\"/><TypeDescription Value=\"1\"><Bcd "
         "Value=\"99\"/></TypeDescription>"
         "</Array></ContentDescription><ArrayContent Value=\"A B\"/></CompactArray></Data>",
         "FF 13 01 00 01 0D 01 AB"},
        {kOpen +
             R"(<Structure Qty="01"><_TypeDescription Qty="7"><DontCare/></_TypeDescription></Structure>)" +
             kClose,
         "FF 13 02 01 FF 00"},
        // Bits are packed from the most significant bit, the last byte filled up with zeros.
        {R"(<Data><BitString Value="100000001" /></Data>)", "FF 04 09 80 80"},
        {R"(<Data><BitString Value="1010101001010101" /></Data>)", "FF 04 10 AA 55"},
    };
    for (const auto &[xml, pdu] : cases) {
        Outcome o = ToPdu(xml);
        EXPECT_TRUE(o.Ok()) << xml << ": " << o.Message << " at " << o.Position;
        EXPECT_EQ(HexOf(o.Pdu()), pdu) << xml;
    }
}

TEST(ConversionRules, XmlFailuresWithTheirPositions) {
    const std::pair<std::string, const char *> cases[] = {
        // A choice does not look up the name of an end tag; an end tag check does not look up a start tag's.
        {"<Data></Foo>@", "T_Data : illegal choice"},
        {"<Data><NullData /><Foo>@", "Stop tag Data expected"},
        {R"(<Data><NullData /></Data Foo@="1">)", "Unknown Identifier Foo"},
        // The attribute asked for must be the one the tag carries.
        {R"(<Data><Unsigned Name="05" />@</Data>)", R"("Value" expected)"},
        {R"(<Data><Array Name="01">@</Array></Data>)", R"("Qty" expected)"},
        // At the end of the text the count is checked before the end tag is expected.
        {R"(<Data><Array Qty="02"><NullData />@)", "T_Array: ExpectedQty=2, ActualQty=1"},
        // A leaf does not read an end tag of its own.
        {R"(<Data><Unsigned Value="05"></Unsigned>@</Data>)", "Stop tag Data expected"},
        {R"(<Data><OctetString Value="ABCx" />@</Data>)", "HexStrToByteStr: Illegal character"},
        {R"(<Data><Long Value="FFF" />@</Data>)", "T_Integer16: Illegal data size"},
        // Bits are not hexadecimal: a space is an illegal character, found when encoding.
        {R"(<Data><BitString Value="1 0" /></Data>)", "BERBitString: illegal character"},
        // Type descriptions.
        {kOpen + "<Unsigned></Unsigned>@" + kClose, "Stop tag ContentDescription expected"},
        {kOpen + "<TypeDescription>@<Unsigned /></TypeDescription>" + kClose,
         "T_TypeDescription : illegal choice"},
        {kOpen + "<_TypeDescription>@<Unsigned /></_TypeDescription>" + kClose,
         "T_TypeDescription : illegal choice"},
        {kOpen + "<Foo />@" + kClose, "Unknown Identifier Foo"},
        {kOpen +
             R"(<Array><NumberOfElements Value="0003" /><TypeDescription><Bcd /></TypeDescription>)"
             R"(<TypeDescription>@<Bcd /></TypeDescription></Array>)" +
             kClose,
         "Stop tag Array expected"},
        {kOpen +
             R"(<Array><NumberOfElements Value="0001" /><TypeDescription><CompactArray />@)"
             R"(</TypeDescription></Array>)" +
             kClose,
         "T_TypeDescription : illegal choice"},
        {kOpen + R"(<Structure Qty="01"><_TypeDescription><Bcd /><Bcd />@</_TypeDescription></Structure>)" +
             kClose,
         "Stop tag _TypeDescription expected"},
        {kOpen + R"(<Unsigned /></ContentDescription><ArrayContent Value="0g" />@</CompactArray></Data>)",
         "HexStrToByteStr: Illegal character"},
        {kOpen + R"(<Unsigned /></ContentDescription><ArrayContent Value="" /></Data>@)",
         "Stop tag CompactArray expected"},
    };
    for (const auto &[marked, message] : cases) {
        Marked m = Unmark(marked);
        Outcome o = ToPdu(m.Text);
        EXPECT_EQ(o.Code, 1) << m.Text;
        EXPECT_EQ(o.Message, message) << m.Text;
        EXPECT_EQ(o.Position, m.Position) << m.Text;
    }
}

TEST(ConversionRules, PduFormsOfCompactArraysAndLengths) {
    Outcome widest = ToXml(Hex("FF 13 01 FF FF FF 00"));
    ASSERT_TRUE(widest.Ok()) << widest.Message;
    EXPECT_EQ(widest.Output,
              Lines({"<Data>", "  <CompactArray>", "    <ContentDescription>", "      <Array>",
                     "        <NumberOfElements Value=\"FFFF\" />", "        <TypeDescription>",
                     "          <DontCare />", "        </TypeDescription>", "      </Array>",
                     "    </ContentDescription>", "    <ArrayContent Value=\"\" />", "  </CompactArray>",
                     "</Data>"}));
    EXPECT_EQ(HexOf(ToPdu(widest.Output).Pdu()), "FF 13 01 FF FF FF 00");

    // Read in a longer form, written back in the shortest one.
    const std::pair<const char *, const char *> forms[] = {
        {"FF 09 81 00", "FF 09 00"},
        {"FF 04 82 00 00", "FF 04 00"},
        {"C8 82 00 01 AA", "C8 01 AA"},
        {"FF 13 02 82 00 01 11 00", "FF 13 02 01 11 00"},
        {"FF 13 11 82 00 00", "FF 13 11 00"},
        {"FF 02 01 13 02 01 01 00 01 02 00 00", "FF 02 01 13 02 01 01 00 01 02 00 00"},
    };
    for (auto [raw, canonical] : forms)
        ExpectCanonicalForm(raw, canonical);

    struct Failure {
        const char *Pdu;
        const char *Message;
        int32_t Position;
    } failures[] = {
        {"FF 13 01 00 01 13", "T_TypeDescription : illegal Tag 19", 6},
        {"FF 13 02 01 1C", "T_TypeDescription : illegal Tag 28", 5},
        {"FF 13 11 80", "Length 128 of variable-length integer is not implemented", 4},
        {"FF 13 02 80", "Length 128 of variable-length integer is not implemented", 4},
        {"FF 04 11 FF FF", "TStringWrapper: No more bytes", 5},
    };
    for (const Failure &f : failures)
        ExpectPduFailure(f.Pdu, f.Message, f.Position);
}

// Below the compact array and its content description each array description and its element type
// take one level each: 126 of them fit within the bound, the 127th fails in either direction where
// it begins.
TEST(ConversionRules, TypeDescriptionsNestWithinTheBound) {
    static_assert(TESSERA_MAX_DEPTH == 256);
    const std::string level = "<Array><NumberOfElements Value=\"0001\" /><TypeDescription>";
    const std::string end = "</TypeDescription></Array>";
    auto xml = [&](int n) {
        std::string s = "<Data><CompactArray><ContentDescription>";
        for (int i = 0; i < n; ++i)
            s += level;
        s += "<Unsigned />";
        for (int i = 0; i < n; ++i)
            s += end;
        return s + "</ContentDescription><ArrayContent Value=\"\" /></CompactArray></Data>";
    };
    auto pdu = [](int n) {
        Bytes b{0xFF, 0x13};
        for (int i = 0; i < n; ++i)
            b.insert(b.end(), {0x01, 0x00, 0x01});
        b.insert(b.end(), {0x11, 0x00});
        return b;
    };
    Outcome fits = ToPdu(xml(126));
    ASSERT_TRUE(fits.Ok()) << fits.Message;
    EXPECT_EQ(fits.Pdu(), pdu(126));
    Outcome back = ToXml(pdu(126));
    ASSERT_TRUE(back.Ok()) << back.Message;
    EXPECT_EQ(ToPdu(back.Output).Pdu(), pdu(126));

    Outcome deepXml = ToPdu(xml(127));
    EXPECT_EQ(deepXml.Code, 1);
    EXPECT_EQ(deepXml.Message, "Nesting deeper than 256 levels");
    EXPECT_EQ(deepXml.Position, static_cast<int32_t>(40 + 126 * level.size() + 7)); // after its <Array>
    Outcome deepPdu = ToXml(pdu(127));
    EXPECT_EQ(deepPdu.Code, 3);
    EXPECT_EQ(deepPdu.Message, "Nesting deeper than 256 levels");
    EXPECT_EQ(deepPdu.Position, 2 + 126 * 3 + 1); // after its tag byte
}
