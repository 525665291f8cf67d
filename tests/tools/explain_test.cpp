// SPDX-License-Identifier: MIT
// explain: the annotations of single elements, and whole Data values whose annotated XML still
// converts back to the same bytes.
#include <gtest/gtest.h>

#include "process.h"
#include "tools/common/hex.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"

namespace dlmstool {
namespace {

// Calls the explain functions directly, without a process, from the note on one element up to the
// annotated XML of a whole PDU. Annotate maps an element name and its hexadecimal value to a text,
// DescribeException reads an exception response from its bytes, and Explain returns XML with such
// notes as comments. XmlToBytes then turns annotated text back into bytes to show that the notes
// change nothing. The final test covers input that cannot be converted.
TEST(ExplainTest, AnnotationsOfElements) {
    // Value holds the text of the XML attribute, mostly hexadecimal digits but a name for
    // ConformanceBit. An empty Expected means that the element gets no note.
    struct Case {
        const char *Element, *Value, *Expected;
    };
    // In the first DateTime, 07EA 01 01 04 is Thursday 2026-01-01, 0F 1E 2D 00 is 15:30:45.00,
    // FF88 is -120 as a signed 16-bit number, and 80 is the daylight saving bit. Fields of FF
    // count as not specified and show as dashes, while a month of FE names the start of daylight
    // saving time. An octet string has no type of its own to go by, so its length and content
    // decide between date-time, logical name, text and no note.
    const Case cases[] = {
        {"InstanceId", "0000010000FF", "0-0:1.0.0*255 clock"},
        {"InstanceId", "0100630100FF", "1-0:99.1.0*255 load profile 1"},
        {"InstanceId", "0102030405FF", "1-2:3.4.5*255"},
        {"DateTime", "07EA0101040F1E2D00FF8880",
         "2026-01-01, Thursday 15:30:45.00, deviation -120 min, status 80 (daylight saving active)"},
        {"DateTime", "FFFFFFFFFFFFFFFFFF800000",
         "---------- --:--:--.--, deviation not specified, status 00"},
        {"DateTime", "07EAFE0FFF0000000000000F",
         "2026-DST-begin-15 00:00:00.00, deviation +0 min, status 0F (invalid value, doubtful value, "
         "different clock base, invalid clock status)"},
        {"DateTime", "07EA01010400000000003C00",
         "2026-01-01, Thursday 00:00:00.00, deviation +60 min, status 00"},
        {"Date", "07EA01FDFF", "2026-01-second-last"},
        {"Time", "173B3B63", "23:59:59.99"},
        {"OctetString", "07EA010104000F0000800000",
         "date-time 2026-01-01, Thursday 00:15:00.00, deviation not specified, status 00"},
        {"OctetString", "0000010000FF", "as a logical name 0-0:1.0.0*255 clock"},
        {"OctetString", "4D4D4D", "text \"MMM\""},
        {"OctetString", "00FF", ""},
        {"VisibleString", "48656C6C6F", "text \"Hello\""},
        {"LongUnsigned", "01F4", "500"},
        {"Long", "FFFE", "-2"},
        {"Integer", "FD", "-3"},
        {"DoubleLong", "7FFFFFFF", "2147483647"},
        {"Long64", "FFFFFFFFFFFFFFFF", "-1"},
        {"AssociationResult", "01", "rejected-permanent"},
        {"ACSEServiceUser", "0D", "authentication-failure"},
        {"ACSEServiceUser", "0E", "authentication-required"},
        {"ACSEServiceProvider", "02", "no-common-acse-version"},
        {"ConformanceBit", "Get", "bit 19"},
        {"ConformanceBit", "BlockTransferWithGetOrRead", "bit 11"},
        {"Service", "01", "confirmed service initiateError"},
        {"InvokeIdAndPriority", "C1", "invoke id 1, confirmed, high priority"},
        {"CallingAPTitle", "4D4D4D0000BC614E", "system title, manufacturer MMM"},
        {"glo_GetRequest", "300000000A0102",
         "security control 30: authenticated and encrypted, suite 0; invocation counter 10; too short for "
         "its 12-byte "
         "tag"},
        {"glo_GetResponse", "3000000002C401C10000112233445566778899AABB",
         "security control 30: authenticated and encrypted, suite 0; invocation counter 2; 4 bytes of APDU "
         "and a "
         "12-byte tag"},
        {"glo_GetResponse", "200000000101", "security control 20: encrypted, suite 0; invocation counter 1"},
        {"Unknown", "00", ""},
    };
    // For the glo elements the first five bytes are security control and counter. 3000000002 is
    // followed by 16 bytes, which leaves 4 for the APDU after the 12-byte tag; 300000000A is
    // followed by 2, too few for a tag. Control 20 has no authentication, so no tag is expected
    // there.
    for (const Case &c : cases)
        EXPECT_EQ(Annotate(c.Element, c.Value), c.Expected) << c.Element << " " << c.Value;
}

TEST(ExplainTest, ExceptionResponsesFromTheirBytes) {
    // After D8 come the state error and the service error. With service error 6 four more bytes
    // follow, most significant first: 000004D2 is 1234.
    EXPECT_EQ(
        DescribeException({0xD8, 0x01, 0x06, 0x00, 0x00, 0x04, 0xD2}),
        "ExceptionResponse: state error 1 (service-not-allowed), service error 6 (invocation-counter-error); "
        "the meter expects invocation counter 1234");
    // Three bytes are a complete response for the other errors, and the text then says nothing
    // about a counter.
    EXPECT_EQ(DescribeException({0xD8, 0x02, 0x04}),
              "ExceptionResponse: state error 2 (service-unknown), service error 4 (pdu-too-long)");
    EXPECT_EQ(DescribeException({0xD8, 0x01, 0x05}),
              "ExceptionResponse: state error 1 (service-not-allowed), service error 5 (deciphering-error)");
    // The converter has no name for 6: the explanation comes from the bytes alone.
    const std::string text = Explain({0xD8, 0x01, 0x06, 0x00, 0x00, 0x00, 0x2A});
    EXPECT_NE(text.find("the meter expects invocation counter 42"), std::string::npos) << text;
}

TEST(ExplainTest, DataValueAnnotatedAndConvertedBack) {
    // A profile row: the date-time of its interval end and the energy value.
    const Bytes pdu = {0xFF, 0x02, 0x02, 0x09, 0x0C, 0x07, 0xEA, 0x01, 0x01, 0x04, 0x00,
                       0x0F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x06, 0x00, 0x00, 0x04, 0xD2};
    const std::string text = Explain(pdu);
    // The note has to follow its element on the same line, with one blank between them.
    EXPECT_NE(
        text.find("<OctetString Value=\"07EA010104000F0000800000\" /> <!-- date-time 2026-01-01, Thursday "
                  "00:15:00.00, deviation not specified, status 00 -->"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("<DoubleLongUnsigned Value=\"000004D2\" /> <!-- 1234 -->"), std::string::npos)
        << text;
    // All 22 bytes have to come back, including the leading FF and the two length bytes.
    EXPECT_EQ(XmlToBytes(text), pdu);
}

TEST(ExplainTest, RefusedAssociation) {
    REQUIRE_CONVERTER_SERVICES();
    // An AARE refusing for authentication-failure, with the negotiated conformance block.
    const std::string text = Explain(
        *ParseHex("6129A109060760857405080101A203020101A305A10302010DBE10040E0800065F1F040000101904000007"));
    // The values come from the bytes above: 020101 holds the result 1, 02010D the diagnostic 13,
    // and 0400 is 1024. The conformance block is 001019 with bits counted from the most
    // significant end, so the 10 in its second byte is bit 8 + 3 = 11.
    for (const char *note : {"<AssociationResult Value=\"01\" /> <!-- rejected-permanent -->",
                             "<ACSEServiceUser Value=\"0D\" /> <!-- authentication-failure -->",
                             "<ConformanceBit Name=\"BlockTransferWithGetOrRead\" /> <!-- bit 11 -->",
                             "<NegotiatedMaxPduSize Value=\"0400\" /> <!-- 1024 -->"})
        EXPECT_NE(text.find(note), std::string::npos) << note << "\n" << text;
}

TEST(ExplainTest, FailuresCarryTheConverterText) {
    try {
        Explain({0x08});
        // FAIL returns from the test and throws nothing, so the handler below does not catch it.
        // An exception of another type would leave the test and fail it as well.
        FAIL() << "no failure";
    } catch (const ConversionError &error) {
        EXPECT_FALSE(std::string(error.what()).empty());
        // The flag tells the direction of the conversion: here the input was bytes, not XML, so
        // there is no XML position to show.
        EXPECT_FALSE(error.FromXml());
    }
}

} // namespace
} // namespace dlmstool
