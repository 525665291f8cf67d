// The records and results of the logical-name services on their own: each class converts both ways
// under the keyword its holders pass, reads the non-canonical forms, and fails with its texts.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

using namespace tessera;
using tessera_test::FromPdu;
using tessera_test::FromXml;

namespace {

struct ClassCase {
    const char *name;
    const TElementClass &cls;
    TXmlKeyword keyword; // the keyword the holder passes
    std::string pdu;     // hex
    std::string xml;     // lines, each ended by CR LF
};

std::string L(std::initializer_list<const char *> lines) {
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

const char *const kDescriptorLines[] = {"<AttributeDescriptor>", "  <ClassId Value=\"0008\" />",
                                        "  <InstanceId Value=\"0000010000FF\" />", "  <AttributeId Value=\"02\" />",
                                        "</AttributeDescriptor>"};

const std::vector<ClassCase> &TwoWay() {
    static const std::vector<ClassCase> cases = {
        {"attribute_descriptor", T_AttributeDescriptor, FromHolder, "00 08 00 00 01 00 00 FF 02",
         L({kDescriptorLines[0], kDescriptorLines[1], kDescriptorLines[2], kDescriptorLines[3],
            kDescriptorLines[4]})},
        {"descriptor_without_selection", T_AttributeDescriptorWithSelection, FromHolder,
         "00 08 00 00 01 00 00 FF 02 00",
         L({"<_AttributeDescriptorWithSelection>", "  <AttributeDescriptor>", "    <ClassId Value=\"0008\" />",
            "    <InstanceId Value=\"0000010000FF\" />", "    <AttributeId Value=\"02\" />",
            "  </AttributeDescriptor>", "</_AttributeDescriptorWithSelection>"})},
        {"descriptor_with_selection", T_AttributeDescriptorWithSelection, FromHolder,
         "00 07 01 00 63 01 00 FF 02 01 02 12 00 05",
         L({"<_AttributeDescriptorWithSelection>", "  <AttributeDescriptor>", "    <ClassId Value=\"0007\" />",
            "    <InstanceId Value=\"0100630100FF\" />", "    <AttributeId Value=\"02\" />",
            "  </AttributeDescriptor>", "  <AccessSelection>", "    <AccessSelector Value=\"02\" />",
            "    <AccessParameters>", "      <LongUnsigned Value=\"0005\" />", "    </AccessParameters>",
            "  </AccessSelection>", "</_AttributeDescriptorWithSelection>"})},
        {"method_descriptor", T_MethodDescriptor, xmlMethodDescriptor, "00 46 00 00 60 03 0A FF 01",
         L({"<MethodDescriptor>", "  <ClassId Value=\"0046\" />", "  <InstanceId Value=\"000060030AFF\" />",
            "  <MethodId Value=\"01\" />", "</MethodDescriptor>"})},
        {"method_descriptor_list", T_ListOfMethodDescriptor, FromHolder, "01 00 46 00 00 60 03 0A FF 01",
         L({"<MethodDescriptorList Qty=\"01\">", "  <_MethodDescriptor>", "    <ClassId Value=\"0046\" />",
            "    <InstanceId Value=\"000060030AFF\" />", "    <MethodId Value=\"01\" />", "  </_MethodDescriptor>",
            "</MethodDescriptorList>"})},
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
         L({"<_SingleActionResponse>", "  <Result Value=\"LongActionAborted\" />", "</_SingleActionResponse>"})},
        {"get_results_alternate", T_ListOfGetDataResult, FromHolder, "03 01 04 00 11 05 01 13",
         L({"<Result Qty=\"03\">", "  <DataAccessError Value=\"ObjectUndefined\" />", "  <Data>",
            "    <Unsigned Value=\"05\" />", "  </Data>", "  <DataAccessError Value=\"DataBlockNumberInvalid\" />",
            "</Result>"})},
        {"access_results", T_ListOfDataAccessResult, FromHolder, "02 00 12",
         L({"<Result Qty=\"02\">", "  <_DataAccessResult Value=\"Success\" />",
            "  <_DataAccessResult Value=\"NoLongSetOrWriteInProgress\" />", "</Result>"})},
        {"value_list", T_ListOfData, xmlValueList, "02 12 00 01 11 05",
         L({"<ValueList Qty=\"02\">", "  <LongUnsigned Value=\"0001\" />", "  <Unsigned Value=\"05\" />",
            "</ValueList>"})},
        {"action_responses", T_ListOfSingleActionResponse, FromHolder, "02 00 01 00 11 05 03 00",
         L({"<ListOfSingleActionResponse Qty=\"02\">", "  <_SingleActionResponse>", "    <Result Value=\"Success\" />",
            "    <ReturnParameters>", "      <Data>", "        <Unsigned Value=\"05\" />", "      </Data>",
            "    </ReturnParameters>", "  </_SingleActionResponse>", "  <_SingleActionResponse>",
            "    <Result Value=\"ReadWriteDenied\" />", "  </_SingleActionResponse>",
            "</ListOfSingleActionResponse>"})},
    };
    return cases;
}

class LnClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(LnClasses, ConvertBothWays) {
    const ClassCase &c = GetParam();
    auto xml = FromPdu(c.cls, c.keyword, c.pdu);
    EXPECT_EQ(xml.Failure, "");
    EXPECT_EQ(xml.Text, c.xml);
    auto pdu = FromXml(c.cls, c.keyword, c.xml);
    EXPECT_EQ(pdu.Failure, "");
    EXPECT_EQ(pdu.Text, c.pdu);
}

INSTANTIATE_TEST_SUITE_P(Services, LnClasses, ::testing::ValuesIn(TwoWay()),
                         [](const auto &info) { return std::string(info.param.name); });

// The position is where '@' stands in the text; the mark is removed.
struct XmlFailure {
    const char *name;
    const TElementClass &cls;
    TXmlKeyword keyword;
    std::string marked;
    std::string message;
};

const std::string kDescriptor = "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"0000010000FF\" />"
                                "<AttributeId Value=\"02\" /></AttributeDescriptor>";

const std::vector<XmlFailure> &XmlFailures() {
    static const std::vector<XmlFailure> cases = {
        {"instance_id_five_bytes", T_AttributeDescriptor, FromHolder,
         "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"00000100FF\" />@",
         "TOctetString: Illegal data size, expected 6, found 5"},
        {"class_id_one_byte", T_AttributeDescriptor, FromHolder, "<AttributeDescriptor><ClassId Value=\"08\" />@",
         "T_ClassId: Illegal data size"},
        {"method_id_two_bytes", T_ObjectMethodId, FromHolder, "<MethodId Value=\"0001\" />@",
         "T_ObjectMethodId: Illegal data size"},
        {"attribute_id_empty", T_ObjectAttributeId, FromHolder, "<AttributeId Value=\"\" />@",
         "T_ObjectAttributeId: Illegal data size"},
        {"invoke_id_lower_case", T_InvokeIdAndPriority, FromHolder, "<InvokeIdAndPriority Value=\"c1\" />@",
         "HexStrToByteStr: Illegal character"},
        {"selector_two_bytes", T_SelectiveAccessDescriptor, FromHolder,
         "<AccessSelection><AccessSelector Value=\"0102\" />@", "T_Unsigned8: Illegal data size"},
        {"leaf_with_stop_tag", T_AttributeDescriptor, FromHolder,
         "<AttributeDescriptor><ClassId Value=\"0008\"></ClassId>@<InstanceId Value=\"0000010000FF\" />",
         "Start tag InstanceId expected"},
        {"selection_misplaced", T_AttributeDescriptorWithSelection, FromHolder,
         "<_AttributeDescriptorWithSelection>" + kDescriptor + "<NullData />@<AccessSelection>",
         "Stop tag _AttributeDescriptorWithSelection expected"},
        {"unknown_name_for_an_optional_field", T_AttributeDescriptorWithSelection, FromHolder,
         "<_AttributeDescriptorWithSelection>" + kDescriptor + "<Selection>@",
         "Unknown Identifier Selection"},
        {"list_qty_is_hexadecimal", T_ListOfAttributeDescriptorWithSelection, FromHolder,
         "<AttributeDescriptorList Qty=\"0A\"><_AttributeDescriptorWithSelection>" + kDescriptor +
             "</_AttributeDescriptorWithSelection></AttributeDescriptorList>@",
         "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=10, ActualQty=1"},
        {"list_self_closing", T_ListOfMethodDescriptor, FromHolder, "<MethodDescriptorList Qty=\"00\" />@",
         "Stop tag MethodDescriptorList expected"},
        {"list_text_between_items", T_ListOfData, xmlValueList,
         "<ValueList Qty=\"02\"><NullData />@x<NullData /></ValueList>", "T_ListOfData: UnexpectedKeyword"},
        {"list_item_of_another_name", T_ListOfMethodDescriptor, FromHolder,
         "<MethodDescriptorList Qty=\"01\"><MethodDescriptor>@", "Start tag _MethodDescriptor expected"},
        {"result_name_case", T_DataAccessResult, xmlResult, "<Result Value=\"success\" />@",
         "T_DataAccessResult: illegal element success"},
        {"action_result_of_get", T_ActionResult, FromHolder, "<Result Value=\"LongGetOrReadAborted\" />@",
         "T_ActionResult: illegal element LongGetOrReadAborted"},
        {"get_result_neither", T_GetDataResult, xmlResult, "<Result><RawData Value=\"\" />@</Result>",
         "T_GetDataResult : illegal choice"},
        {"get_result_bare_neither", T_ListOfGetDataResult, FromHolder,
         "<Result Qty=\"01\"><Unsigned Value=\"05\" />@</Result>", "T_GetDataResult : illegal choice"},
        {"block_result_neither", T_DataBlockGResult, FromHolder, "<Result><Data>@</Data></Result>",
         "T_DataBlockGResult : illegal choice"},
        {"block_without_inner_result", T_DataBlock_G, FromHolder,
         "<Result><LastBlock Value=\"00\" /><BlockNumber Value=\"00000001\" /></Result>@",
         "Start tag Result expected"},
        {"last_block_two_bytes", T_DataBlock_SA, xmlPBlock, "<PBlock><LastBlock Value=\"0001\" />@",
         "T_Boolean: Illegal data size"},
        {"block_number_three_bytes", T_DataBlock_SA, xmlPBlock,
         "<PBlock><LastBlock Value=\"00\" /><BlockNumber Value=\"000001\" />@", "T_Unsigned32: Illegal data size"},
    };
    return cases;
}

class LnClassFailures : public ::testing::TestWithParam<XmlFailure> {};

TEST_P(LnClassFailures, FromXml) {
    const XmlFailure &c = GetParam();
    size_t mark = c.marked.find('@');
    ASSERT_NE(mark, std::string::npos);
    std::string text = c.marked.substr(0, mark) + c.marked.substr(mark + 1);
    auto r = FromXml(c.cls, c.keyword, text);
    EXPECT_EQ(r.Failure, c.message);
    EXPECT_EQ(r.Pos, static_cast<int32_t>(mark));
}

INSTANTIATE_TEST_SUITE_P(Services, LnClassFailures, ::testing::ValuesIn(XmlFailures()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LnClasses, PresenceByteOtherThanZeroMeansPresentAndComesBackAsOne) {
    auto xml = FromPdu(T_AttributeDescriptorWithSelection, FromHolder, "00 08 00 00 01 00 00 FF 02 02 01 00");
    ASSERT_EQ(xml.Failure, "");
    EXPECT_NE(xml.Text.find("<AccessSelector Value=\"01\" />"), std::string::npos);
    EXPECT_EQ(FromXml(T_AttributeDescriptorWithSelection, FromHolder, xml.Text).Text,
              "00 08 00 00 01 00 00 FF 02 01 01 00");
    auto action = FromPdu(T_SingleActionResponse, FromHolder, "00 80 01 04");
    EXPECT_EQ(FromXml(T_SingleActionResponse, FromHolder, action.Text).Text, "00 01 01 04");
}

TEST(LnClasses, ListsOf128ItemsAndRawDataOf128BytesUseTheLongLengthForm) {
    std::string pdu = "81 80";
    std::string xml = "<Result Qty=\"80\">\r\n";
    for (int i = 0; i < 128; ++i) {
        pdu += " 03";
        xml += "  <_DataAccessResult Value=\"ReadWriteDenied\" />\r\n";
    }
    xml += "</Result>\r\n";
    EXPECT_EQ(FromPdu(T_ListOfDataAccessResult, FromHolder, pdu).Text, xml);
    EXPECT_EQ(FromXml(T_ListOfDataAccessResult, FromHolder, xml).Text, pdu);

    std::string raw = "01 00 00 00 01 81 80";
    std::string value;
    for (int i = 0; i < 128; ++i) {
        raw += " 5A";
        value += "5A";
    }
    auto block = FromPdu(T_DataBlock_SA, xmlPBlock, raw);
    EXPECT_NE(block.Text.find("<RawData Value=\"" + value + "\" />"), std::string::npos);
    EXPECT_EQ(FromXml(T_DataBlock_SA, xmlPBlock, block.Text).Text, raw);
}

TEST(LnClasses, ResultCodesWithoutANameReadButAreNotWritten) {
    // Names exactly as listed: codes between them and above 250 are unnamed.
    for (const char *code : {"05", "06", "07", "08", "0A", "14", "F9", "FB", "FF"})
        EXPECT_EQ(FromPdu(T_DataAccessResult, xmlResult, code).Failure, "T_DataAccessResult: case range") << code;
    for (const char *code : {"05", "0A", "11", "12", "13", "FB"})
        EXPECT_EQ(FromPdu(T_ActionResult, FromHolder, code).Failure, "T_ActionResult: case range") << code;
    EXPECT_EQ(FromPdu(T_DataAccessResult, xmlResult, "13").Text, "<Result Value=\"DataBlockNumberInvalid\" />\r\n");
    EXPECT_EQ(FromPdu(T_ActionResult, FromHolder, "10").Text, "<Result Value=\"NoLongActionInProgress\" />\r\n");
}

TEST(LnClasses, PduFailures) {
    struct Case {
        const TElementClass &cls;
        const char *pdu;
        const char *message;
        int32_t pos;
    };
    const Case cases[] = {
        {T_GetDataResult, "02 11", "T_GetDataResult : illegal Tag 2", 1},
        {T_DataBlockGResult, "00 05 01", "TStringWrapper: No more bytes", 3},
        {T_DataBlock_G, "00 00 00 00 01 FF", "T_DataBlockGResult : illegal Tag 255", 6},
        {T_AttributeDescriptor, "00 08 00 00 01 00 00", "TStringWrapper: No more bytes", 7},
        {T_ListOfMethodDescriptor, "80", "Length 128 of variable-length integer is not implemented", 1},
        {T_ListOfData, "83 00 00 01", "Length 131 of variable-length integer is not implemented", 1},
        {T_ListOfGetDataResult, "02 01 00", "TStringWrapper: No more bytes", 3},
    };
    for (const Case &c : cases) {
        auto r = FromPdu(c.cls, xmlResult, c.pdu);
        EXPECT_EQ(r.Failure, c.message) << c.pdu;
        EXPECT_EQ(r.Pos, c.pos) << c.pdu;
    }
}

} // namespace
