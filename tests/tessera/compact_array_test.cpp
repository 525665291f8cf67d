// SPDX-License-Identifier: MIT
// Compact arrays and type descriptions.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"

using namespace tessera_test;

namespace {

// Converts compact arrays, whose type is described once ahead of a single block of packed
// contents. The tests cover the array, structure and simple forms of the description in both
// directions, then the failures on each side. WithDescription puts a description into an otherwise
// fixed message, so a case varies only the part it is about. The contents are carried as plain
// bytes and are not interpreted through the description.
const std::string kThreeLongUnsigned = Lines({
    "<Data>",
    "  <CompactArray>",
    "    <ContentDescription>",
    "      <Array>",
    "        <NumberOfElements Value=\"0003\" />",
    "        <TypeDescription>",
    "          <LongUnsigned />",
    "        </TypeDescription>",
    "      </Array>",
    "    </ContentDescription>",
    "    <ArrayContent Value=\"000100020003\" />",
    "  </CompactArray>",
    "</Data>",
});

// A compact array whose description is given in XML lines (each at level 2 below ContentDescription).
std::string WithDescription(const std::string &description, const std::string &content = "") {
    // With the default content the message ends in an empty ArrayContent, which is why the PDUs
    // expected from it end in 00, a content length of zero.
    return "<Data><CompactArray><ContentDescription>" + description +
           "</ContentDescription><ArrayContent Value=\"" + content + "\" /></CompactArray></Data>";
}

} // namespace

TEST(CompactArray, ConvertsTheExampleBothWays) {
    // After FF and the compact array tag 13 come the description, 01 for an array, 00 03 for its
    // count and 12 for the element type, and then 06 and the six content bytes.
    Outcome x = ToXml(Hex("FF 13 01 00 03 12 06 00 01 00 02 00 03"));
    ASSERT_TRUE(x.Ok()) << x.Message;
    EXPECT_EQ(x.Output, kThreeLongUnsigned);
    EXPECT_EQ(HexOf(ToPdu(kThreeLongUnsigned).Pdu()), "FF 13 01 00 03 12 06 00 01 00 02 00 03");
    // The contents are never compared with the description.
    Outcome nine = ToXml(Hex("FF 13 01 00 03 12 09 00 01 00 02 00 03 00 04 00"));
    ASSERT_TRUE(nine.Ok());
    EXPECT_NE(nine.Output.find("<ArrayContent Value=\"000100020003000400\" />"), std::string::npos);
}

TEST(CompactArray, StructureAndSimpleDescriptions) {
    // A structure gives its count in 02 and then one type per member, here 11 and 12. Each member
    // gets its own _TypeDescription element in the text. The last 00 is the empty content.
    Outcome s = ToXml(Hex("FF 13 02 02 11 12 00"));
    ASSERT_TRUE(s.Ok()) << s.Message;
    EXPECT_EQ(s.Output,
              Lines({"<Data>", "  <CompactArray>", "    <ContentDescription>", "      <Structure Qty=\"02\">",
                     "        <_TypeDescription>", "          <Unsigned />", "        </_TypeDescription>",
                     "        <_TypeDescription>", "          <LongUnsigned />",
                     "        </_TypeDescription>", "      </Structure>", "    </ContentDescription>",
                     "    <ArrayContent Value=\"\" />", "  </CompactArray>", "</Data>"}));
    EXPECT_EQ(HexOf(ToPdu(s.Output).Pdu()), "FF 13 02 02 11 12 00");

    // The last case nests all forms: 01 00 02 is an array of two, 02 01 a structure of one, 01 00
    // 01 an array of one, 0D the Bcd type and the final 00 the empty content. Array counts take
    // two bytes, the structure counts here one.
    struct Case {
        const char *Description;
        const char *Pdu;
    } cases[] = {
        {"<DontCare />", "FF 13 FF 00"},
        {"<NullData />", "FF 13 00 00"},
        {"<DateTime />", "FF 13 19 00"},
        {"<Structure Qty=\"00\"></Structure>", "FF 13 02 00 00"},
        {"<Array><NumberOfElements Value=\"0002\" /><TypeDescription><Structure Qty=\"01\"><_TypeDescription>"
         "<Array><NumberOfElements Value=\"0001\" /><TypeDescription><Bcd /></TypeDescription></Array>"
         "</_TypeDescription></Structure></TypeDescription></Array>",
         "FF 13 01 00 02 02 01 01 00 01 0D 00"},
    };
    for (const Case &c : cases) {
        Outcome o = ToPdu(WithDescription(c.Description));
        ASSERT_TRUE(o.Ok()) << c.Description << ": " << o.Message;
        EXPECT_EQ(HexOf(o.Pdu()), c.Pdu) << c.Description;
        Outcome x = ToXml(o.Pdu());
        ASSERT_TRUE(x.Ok()) << c.Pdu << ": " << x.Message;
        // The text produced from the PDU is indented while the input was not, so comparing the
        // PDUs checks the meaning and not the layout.
        EXPECT_EQ(HexOf(ToPdu(x.Output).Pdu()), c.Pdu);
    }
}

TEST(CompactArray, Failures) {
    // The cases cover types that a description cannot hold, a count of the wrong width (03 is one
    // byte where two are needed), a structure with fewer members than its Qty, and elements that
    // are missing, unwrapped or repeated.
    struct Case {
        std::string Xml;
        const char *Message;
    } xml[] = {
        {WithDescription("<CompactArray />"), "T_TypeDescription : illegal choice"},
        {WithDescription(
             "<Array><NumberOfElements Value=\"03\" /><TypeDescription><Bcd /></TypeDescription></Array>"),
         "T_Unsigned16: Illegal data size"},
        {WithDescription("<Structure Qty=\"02\"><_TypeDescription><Bcd /></_TypeDescription></Structure>"),
         "T_StructureTypeDescription: ExpectedQty=2, ActualQty=1"},
        {WithDescription("<Structure Qty=\"01\">x</Structure>"),
         "T_StructureTypeDescription: UnexpectedKeyword"},
        {WithDescription("<Structure Qty=\"01\"><Bcd /></Structure>"), "Start tag _TypeDescription expected"},
        {"<Data><CompactArray><ContentDescription><Bcd /></ContentDescription></CompactArray></Data>",
         "Start tag ArrayContent expected"},
        {"<Data><CompactArray><ArrayContent Value=\"\" /></CompactArray></Data>",
         "Start tag ContentDescription expected"},
        {WithDescription("<Bcd /><Bcd />"), "Stop tag ContentDescription expected"},
    };
    for (const Case &c : xml)
        EXPECT_EQ(ToPdu(c.Xml).Message, c.Message) << c.Xml;

    // Positions count the bytes consumed. An illegal tag at offset 2 is reported at 3, after it
    // was read, while input that runs out is reported at its end: a content length of 3 with one
    // byte left gives 5.
    struct PduCase {
        const char *Pdu;
        const char *Message;
        int32_t Position;
    } pdu[] = {
        {"FF 13 13", "T_TypeDescription : illegal Tag 19", 3},
        {"FF 13 08", "T_TypeDescription : illegal Tag 8", 3},
        {"FF 13 01 00", "TStringWrapper: No more bytes", 4},
        {"FF 13 02 02 11", "TStringWrapper: No more bytes", 5},
        {"FF 13 11 03 01", "TStringWrapper: No more bytes", 5},
    };
    for (const PduCase &c : pdu)
        ExpectPduFailure(c.Pdu, c.Message, c.Position);
}
