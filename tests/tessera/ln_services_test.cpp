// SPDX-License-Identifier: MIT
// The records and results of the logical-name services on their own: each class converts both ways
// under the keywords its holders pass, and the result enumerations name exactly their codes. The
// APDUs, non-canonical forms and failures are in the example tables
// (the converter's example tables).
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

using namespace tessera;
using tessera_test::FromPdu;
using tessera_test::FromXml;

namespace {

// Runs a table of element classes through both conversions and compares the results as whole
// strings. Each row pairs the hex of an encoding with its XML: ConvertBothWays decodes the hex
// with FromPdu, then encodes the XML with FromXml. A row therefore has to be in the exact form the
// helpers give, with upper-case byte pairs parted by single spaces, two-space indentation and CR
// LF after each line. Result codes that have no name cannot form such a row, so a separate test
// checks the failures they cause.
struct ClassCase {
    const char *name;
    // Held by reference, so the class object has to outlive the table.
    const TElementClass &cls;
    TXmlKeyword keyword; // the keyword the holder passes
    std::string pdu;     // hex
    std::string xml;     // lines, each ended by CR LF
};

// A case is shown by its name and bytes (never its raw storage, which holds padding).
void PrintTo(const ClassCase &c, std::ostream *os) {
    *os << c.name << ": " << c.pdu;
}

// The last line gets its CR LF too; without it the comparison with the converter's text would
// fail.
std::string L(std::initializer_list<const char *> lines) {
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// Optional parts are led by a flag and lists by a count, shown as Qty. In action_responses, 02 is
// the count; 00 is Success, 01 says that return parameters follow, 00 chooses data, and 11 05 is
// the Unsigned 05. The second entry, 03 00, is ReadWriteDenied with flag 00, so its XML has no
// ReturnParameters element at all.
const std::vector<ClassCase> &TwoWay() {
    // The keyword settles the outer element: T_GetDataResult gives Result under xmlResult and
    // ReturnParameters under xmlReturnParameters. In get_data_block, 00 is the last-block byte, 00
    // 00 00 01 the block number, 00 the choice of raw data, 03 its length and 01 02 03 the
    // content. In get_data_block_error the choice is 01, so the next byte, 0E, is read as a result
    // code and not as a length.
    static const std::vector<ClassCase> cases = {
        {"attribute_descriptor", T_AttributeDescriptor, FromHolder, "00 08 00 00 01 00 00 FF 02",
         L({"<AttributeDescriptor>", "  <ClassId Value=\"0008\" />",
            "  <InstanceId Value=\"0000010000FF\" />", "  <AttributeId Value=\"02\" />",
            "</AttributeDescriptor>"})},
        {"descriptor_without_selection", T_AttributeDescriptorWithSelection, FromHolder,
         "00 08 00 00 01 00 00 FF 02 00",
         L({"<_AttributeDescriptorWithSelection>", "  <AttributeDescriptor>",
            "    <ClassId Value=\"0008\" />", "    <InstanceId Value=\"0000010000FF\" />",
            "    <AttributeId Value=\"02\" />", "  </AttributeDescriptor>",
            "</_AttributeDescriptorWithSelection>"})},
        {"descriptor_with_selection", T_AttributeDescriptorWithSelection, FromHolder,
         "00 07 01 00 63 01 00 FF 02 01 02 12 00 05",
         L({"<_AttributeDescriptorWithSelection>", "  <AttributeDescriptor>",
            "    <ClassId Value=\"0007\" />", "    <InstanceId Value=\"0100630100FF\" />",
            "    <AttributeId Value=\"02\" />", "  </AttributeDescriptor>", "  <AccessSelection>",
            "    <AccessSelector Value=\"02\" />", "    <AccessParameters>",
            "      <LongUnsigned Value=\"0005\" />", "    </AccessParameters>", "  </AccessSelection>",
            "</_AttributeDescriptorWithSelection>"})},
        {"method_descriptor", T_MethodDescriptor, xmlMethodDescriptor, "00 46 00 00 60 03 0A FF 01",
         L({"<MethodDescriptor>", "  <ClassId Value=\"0046\" />", "  <InstanceId Value=\"000060030AFF\" />",
            "  <MethodId Value=\"01\" />", "</MethodDescriptor>"})},
        {"method_descriptor_list", T_ListOfMethodDescriptor, FromHolder, "01 00 46 00 00 60 03 0A FF 01",
         L({"<MethodDescriptorList Qty=\"01\">", "  <_MethodDescriptor>", "    <ClassId Value=\"0046\" />",
            "    <InstanceId Value=\"000060030AFF\" />", "    <MethodId Value=\"01\" />",
            "  </_MethodDescriptor>", "</MethodDescriptorList>"})},
        {"empty_descriptor_list", T_ListOfAttributeDescriptorWithSelection, FromHolder, "00",
         L({"<AttributeDescriptorList Qty=\"00\">", "</AttributeDescriptorList>"})},
        {"get_data_block", T_DataBlock_G, FromHolder, "00 00 00 00 01 00 03 01 02 03",
         L({"<Result>", "  <LastBlock Value=\"00\" />", "  <BlockNumber Value=\"00000001\" />", "  <Result>",
            "    <RawData Value=\"010203\" />", "  </Result>", "</Result>"})},
        {"get_data_block_error", T_DataBlock_G, FromHolder, "01 00 00 00 07 01 0E",
         L({"<Result>", "  <LastBlock Value=\"01\" />", "  <BlockNumber Value=\"00000007\" />", "  <Result>",
            "    <DataAccessResult Value=\"DataBlockUnavailable\" />", "  </Result>", "</Result>"})},
        // The last-block byte is carried as it stands.
        {"set_data_block_empty", T_DataBlock_SA, xmlDataBlock, "02 00 00 00 02 00",
         L({"<DataBlock>", "  <LastBlock Value=\"02\" />", "  <BlockNumber Value=\"00000002\" />",
            "  <RawData Value=\"\" />", "</DataBlock>"})},
        {"get_data_result_data", T_GetDataResult, xmlResult, "00 11 05",
         L({"<Result>", "  <Data>", "    <Unsigned Value=\"05\" />", "  </Data>", "</Result>"})},
        {"get_data_result_error", T_GetDataResult, xmlReturnParameters, "01 FA",
         L({"<ReturnParameters>", "  <DataAccessError Value=\"OtherReason\" />", "</ReturnParameters>"})},
        {"single_action_response", T_SingleActionResponse, FromHolder, "0F 00",
         L({"<_SingleActionResponse>", "  <Result Value=\"LongActionAborted\" />",
            "</_SingleActionResponse>"})},
        {"get_results_alternate", T_ListOfGetDataResult, FromHolder, "03 01 04 00 11 05 01 13",
         L({"<Result Qty=\"03\">", "  <DataAccessError Value=\"ObjectUndefined\" />", "  <Data>",
            "    <Unsigned Value=\"05\" />", "  </Data>",
            "  <DataAccessError Value=\"DataBlockNumberInvalid\" />", "</Result>"})},
        {"access_results", T_ListOfDataAccessResult, FromHolder, "02 00 12",
         L({"<Result Qty=\"02\">", "  <_DataAccessResult Value=\"Success\" />",
            "  <_DataAccessResult Value=\"NoLongSetOrWriteInProgress\" />", "</Result>"})},
        {"value_list", T_ListOfData, xmlValueList, "02 12 00 01 11 05",
         L({"<ValueList Qty=\"02\">", "  <LongUnsigned Value=\"0001\" />", "  <Unsigned Value=\"05\" />",
            "</ValueList>"})},
        {"action_responses", T_ListOfSingleActionResponse, FromHolder, "02 00 01 00 11 05 03 00",
         L({"<ListOfSingleActionResponse Qty=\"02\">", "  <_SingleActionResponse>",
            "    <Result Value=\"Success\" />", "    <ReturnParameters>", "      <Data>",
            "        <Unsigned Value=\"05\" />", "      </Data>", "    </ReturnParameters>",
            "  </_SingleActionResponse>", "  <_SingleActionResponse>",
            "    <Result Value=\"ReadWriteDenied\" />", "  </_SingleActionResponse>",
            "</ListOfSingleActionResponse>"})},
    };
    // The table is a static local, built on the first call, so the returned reference stays valid
    // until the program ends.
    return cases;
}

// Has no state of its own; it gives each row a separate test, so one failing row does not hide the
// others.
class LnClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(LnClasses, ConvertBothWays) {
    const ClassCase &c = GetParam();
    auto xml = FromPdu(c.cls, c.keyword, c.pdu);
    EXPECT_EQ(xml.Failure, "");
    EXPECT_EQ(xml.Text, c.xml);
    // Starts from the row's XML and not from the text just decoded, so a decoding error does not
    // carry over into the encoding check.
    auto pdu = FromXml(c.cls, c.keyword, c.xml);
    EXPECT_EQ(pdu.Failure, "");
    EXPECT_EQ(pdu.Text, c.pdu);
}

// The row name becomes the end of the test name, as in
// Services/LnClasses.ConvertBothWays/value_list. GoogleTest accepts only letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Services, LnClasses, ::testing::ValuesIn(TwoWay()),
                         [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share the fixture's name because the parameterized suite is registered with its
// prefix, as Services/LnClasses.
TEST(LnClasses, ResultCodesWithoutANameReadButAreNotWritten) {
    // Names exactly as listed: codes between them and above 250 are unnamed.
    for (const char *code : {"05", "06", "07", "08", "0A", "14", "F9", "FB", "FF"})
        EXPECT_EQ(FromPdu(T_DataAccessResult, xmlResult, code).Failure, "T_DataAccessResult: case range")
            << code;
    // The two enumerations are not interchangeable: 12 and 13 fail here, while T_DataAccessResult
    // has names for both.
    for (const char *code : {"05", "0A", "11", "12", "13", "FB"})
        EXPECT_EQ(FromPdu(T_ActionResult, FromHolder, code).Failure, "T_ActionResult: case range") << code;
    // The named codes next to a gap: 13 converts here while 14 fails above, and for T_ActionResult
    // 10 converts while 11 fails.
    EXPECT_EQ(FromPdu(T_DataAccessResult, xmlResult, "13").Text,
              "<Result Value=\"DataBlockNumberInvalid\" />\r\n");
    EXPECT_EQ(FromPdu(T_ActionResult, FromHolder, "10").Text,
              "<Result Value=\"NoLongActionInProgress\" />\r\n");
}

} // namespace
