// SPDX-License-Identifier: MIT
// The one-line form of the behaviour cases against the literal lines of the Get-Request example.
#include <gtest/gtest.h>

#include "conversion.h"
#include "one_line.h"

namespace tex {
namespace {

TEST(OneLine, LayoutWritesOneTagPerLineIndentedByTwoSpaces) {
    const std::string oneLine = Node(
        "GetRequest", Node("GetRequestNormal", Leaf("InvokeIdAndPriority", "C1") + AttributeDescriptor()));
    // Written out by hand rather than built with the helpers, so that a mistake in them cannot
    // appear on both sides of the comparison.
    const std::string lines = "<GetRequest>\r\n"
                              "  <GetRequestNormal>\r\n"
                              "    <InvokeIdAndPriority Value=\"C1\" />\r\n"
                              "    <AttributeDescriptor>\r\n"
                              "      <ClassId Value=\"0008\" />\r\n"
                              "      <InstanceId Value=\"0000010000FF\" />\r\n"
                              "      <AttributeId Value=\"02\" />\r\n"
                              "    </AttributeDescriptor>\r\n"
                              "  </GetRequestNormal>\r\n"
                              "</GetRequest>";
    EXPECT_EQ(Layout(oneLine), lines);
    EXPECT_EQ(OneLine(lines), oneLine);
    // This ties the literal to the converter itself, so the helpers and PduToXml agree on spelling
    // and layout. The last byte, 00, follows the attribute descriptor and has no line of its own
    // in the text.
    EXPECT_EQ(ToXml(Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00")).output, lines);
}

} // namespace
} // namespace tex
