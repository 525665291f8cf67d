// SPDX-License-Identifier: MIT
// The five kinds of line, indentation and the count digits.
#include <gtest/gtest.h>

#include <string>

#include "tessera/frame/xml_writer.h"

using namespace tessera;

namespace {
// Takes the bytes by pointer and size, so the comparison covers the whole output and needs no
// terminating zero.
std::string TextOf(const TXmlWriter &w) {
    return std::string(reinterpret_cast<const char *>(w.Output.Data()), w.Output.Size());
}
} // namespace

// Level is set by hand before each line and costs two spaces per step, so level 3 puts six spaces
// before the Unsigned tag. The last argument of WriteAttrTag chooses between " />" and ">".
TEST(XmlWriter, WritesEachKindOfLineIndentedByLevel) {
    TXmlWriter w;
    w.WriteStartTag(xmlGetRequest);
    w.Level = 1;
    w.WriteEmptyTag(xmlNullData);
    w.Level = 3;
    w.WriteAttrTag(xmlUnsigned, xmlValue, "05", true);
    w.Level = 2;
    w.WriteAttrTag(xmlArray, xmlQty, "02", false);
    w.Level = 0;
    w.WriteStopTag(xmlGetRequest);
    w.WriteLine("plain");
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
    w.WriteHexValueTag(xmlOctetString, TBytes(bytes, 3));
    EXPECT_EQ(TextOf(w), "<GetRequest>\r\n"
                         "  <NullData />\r\n"
                         "      <Unsigned Value=\"05\" />\r\n"
                         "    <Array Qty=\"02\">\r\n"
                         "</GetRequest>\r\n"
                         "plain\r\n"
                         "<OctetString Value=\"00AB7F\" />\r\n");
}

// The counts sit on both sides of each change of width: 255 is FF, 256 is 0100, 65535 is FFFF and
// 65536 is 010000.
TEST(XmlWriter, CountTakesTwoFourSixOrEightDigits) {
    struct Case {
        size_t Count;
        const char *Line;
    } cases[] = {
        {0, "<Array Qty=\"00\">\r\n"},         {3, "<Array Qty=\"03\">\r\n"},
        {255, "<Array Qty=\"FF\">\r\n"},       {256, "<Array Qty=\"0100\">\r\n"},
        {300, "<Array Qty=\"012C\">\r\n"},     {65535, "<Array Qty=\"FFFF\">\r\n"},
        {65536, "<Array Qty=\"010000\">\r\n"}, {16777216, "<Array Qty=\"01000000\">\r\n"},
    };
    for (const Case &c : cases) {
        // A new writer for each case, because Output collects every line written to it.
        TXmlWriter w;
        w.WriteQtyTag(xmlArray, c.Count);
        EXPECT_EQ(TextOf(w), c.Line) << c.Count;
    }
}
