// Get, Set and Action with their descriptors, selective access, lists, results and data blocks: values
// that convert both ways, non-canonical forms that are read, and failures with their texts and positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

// Class 8, logical name 0.0.1.0.0.255, attribute 2; class 70, 0.0.96.3.10.255, method 1.
const std::string kAttr = "00 08 00 00 01 00 00 FF 02";
const std::string kMethod = "00 46 00 00 60 03 0A FF 01";

std::vector<TwoWayCase> GetCases() {
    return {
        {"get_request_normal_with_selection", Bytes("C0 01 C1 " + kAttr + " 01 01 02 02 06 00 00 00 01 06 00 00 00 0A"),
         Crlf(R"(
<GetRequest>
  <GetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
    <AccessSelection>
      <AccessSelector Value="01" />
      <AccessParameters>
        <Structure Qty="02">
          <DoubleLongUnsigned Value="00000001" />
          <DoubleLongUnsigned Value="0000000A" />
        </Structure>
      </AccessParameters>
    </AccessSelection>
  </GetRequestNormal>
</GetRequest>)")},
        {"get_request_next_block", Bytes("C0 02 C1 00 00 00 01"), Crlf(R"(
<GetRequest>
  <GetRequestForNextDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <BlockNumber Value="00000001" />
  </GetRequestForNextDataBlock>
</GetRequest>)")},
        {"get_request_with_list", Bytes("C0 03 81 02 " + kAttr + " 00 00 03 01 00 5E 5B 00 FF 03 01 02 12 00 05"),
         Crlf(R"(
<GetRequest>
  <GetRequestWithList>
    <InvokeIdAndPriority Value="81" />
    <AttributeDescriptorList Qty="02">
      <_AttributeDescriptorWithSelection>
        <AttributeDescriptor>
          <ClassId Value="0008" />
          <InstanceId Value="0000010000FF" />
          <AttributeId Value="02" />
        </AttributeDescriptor>
      </_AttributeDescriptorWithSelection>
      <_AttributeDescriptorWithSelection>
        <AttributeDescriptor>
          <ClassId Value="0003" />
          <InstanceId Value="01005E5B00FF" />
          <AttributeId Value="03" />
        </AttributeDescriptor>
        <AccessSelection>
          <AccessSelector Value="02" />
          <AccessParameters>
            <LongUnsigned Value="0005" />
          </AccessParameters>
        </AccessSelection>
      </_AttributeDescriptorWithSelection>
    </AttributeDescriptorList>
  </GetRequestWithList>
</GetRequest>)")},
        {"get_request_with_empty_list", Bytes("C0 03 C1 00"), Crlf(R"(
<GetRequest>
  <GetRequestWithList>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptorList Qty="00">
    </AttributeDescriptorList>
  </GetRequestWithList>
</GetRequest>)")},
        {"get_response_normal_error", Bytes("C4 01 C1 01 04"), Crlf(R"(
<GetResponse>
  <GetResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result>
      <DataAccessError Value="ObjectUndefined" />
    </Result>
  </GetResponseNormal>
</GetResponse>)")},
        {"get_response_normal_data", Bytes("C4 01 C1 00 09 06 00 00 01 00 00 FF"), Crlf(R"(
<GetResponse>
  <GetResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result>
      <Data>
        <OctetString Value="0000010000FF" />
      </Data>
    </Result>
  </GetResponseNormal>
</GetResponse>)")},
        {"get_response_data_block", Bytes("C4 02 C1 00 00 00 00 01 00 03 01 02 03"), Crlf(R"(
<GetResponse>
  <GetResponseWithDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <Result>
      <LastBlock Value="00" />
      <BlockNumber Value="00000001" />
      <Result>
        <RawData Value="010203" />
      </Result>
    </Result>
  </GetResponseWithDataBlock>
</GetResponse>)")},
        {"get_response_data_block_error", Bytes("C4 02 C1 01 00 00 00 02 01 13"), Crlf(R"(
<GetResponse>
  <GetResponseWithDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <Result>
      <LastBlock Value="01" />
      <BlockNumber Value="00000002" />
      <Result>
        <DataAccessResult Value="DataBlockNumberInvalid" />
      </Result>
    </Result>
  </GetResponseWithDataBlock>
</GetResponse>)")},
        {"get_response_with_list", Bytes("C4 03 C1 03 01 04 00 11 05 01 FA"), Crlf(R"(
<GetResponse>
  <GetResponseWithList>
    <InvokeIdAndPriority Value="C1" />
    <Result Qty="03">
      <DataAccessError Value="ObjectUndefined" />
      <Data>
        <Unsigned Value="05" />
      </Data>
      <DataAccessError Value="OtherReason" />
    </Result>
  </GetResponseWithList>
</GetResponse>)")},
    };
}

std::vector<TwoWayCase> SetCases() {
    return {
        {"set_request_normal", Bytes("C1 01 C1 " + kAttr + " 00 12 00 05"), Crlf(R"(
<SetRequest>
  <SetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
    <Value>
      <LongUnsigned Value="0005" />
    </Value>
  </SetRequestNormal>
</SetRequest>)")},
        {"set_request_normal_with_selection", Bytes("C1 01 C1 " + kAttr + " 01 01 00 03 01"), Crlf(R"(
<SetRequest>
  <SetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
    <AccessSelection>
      <AccessSelector Value="01" />
      <AccessParameters>
        <NullData />
      </AccessParameters>
    </AccessSelection>
    <Value>
      <Boolean Value="01" />
    </Value>
  </SetRequestNormal>
</SetRequest>)")},
        {"set_request_first_block", Bytes("C1 02 C1 " + kAttr + " 00 00 00 00 00 01 02 0A 0B"), Crlf(R"(
<SetRequest>
  <SetRequestWithFirstDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
    <DataBlock>
      <LastBlock Value="00" />
      <BlockNumber Value="00000001" />
      <RawData Value="0A0B" />
    </DataBlock>
  </SetRequestWithFirstDataBlock>
</SetRequest>)")},
        {"set_request_data_block", Bytes("C1 03 C1 01 00 00 00 02 02 0A 0B"), Crlf(R"(
<SetRequest>
  <SetRequestWithDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <DataBlock>
      <LastBlock Value="01" />
      <BlockNumber Value="00000002" />
      <RawData Value="0A0B" />
    </DataBlock>
  </SetRequestWithDataBlock>
</SetRequest>)")},
        // The value list need not have as many items as the descriptor list.
        {"set_request_with_list", Bytes("C1 04 C1 01 " + kAttr + " 00 02 11 05 09 00"), Crlf(R"(
<SetRequest>
  <SetRequestWithList>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptorList Qty="01">
      <_AttributeDescriptorWithSelection>
        <AttributeDescriptor>
          <ClassId Value="0008" />
          <InstanceId Value="0000010000FF" />
          <AttributeId Value="02" />
        </AttributeDescriptor>
      </_AttributeDescriptorWithSelection>
    </AttributeDescriptorList>
    <ValueList Qty="02">
      <Unsigned Value="05" />
      <OctetString Value="" />
    </ValueList>
  </SetRequestWithList>
</SetRequest>)")},
        {"set_request_with_list_first_block", Bytes("C1 05 C1 01 " + kAttr + " 00 00 00 00 00 01 01 FF"), Crlf(R"(
<SetRequest>
  <SetRequestWithListAndWithFirstDatablock>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptorList Qty="01">
      <_AttributeDescriptorWithSelection>
        <AttributeDescriptor>
          <ClassId Value="0008" />
          <InstanceId Value="0000010000FF" />
          <AttributeId Value="02" />
        </AttributeDescriptor>
      </_AttributeDescriptorWithSelection>
    </AttributeDescriptorList>
    <DataBlock>
      <LastBlock Value="00" />
      <BlockNumber Value="00000001" />
      <RawData Value="FF" />
    </DataBlock>
  </SetRequestWithListAndWithFirstDatablock>
</SetRequest>)")},
        {"set_response_normal", Bytes("C5 01 C1 03"), Crlf(R"(
<SetResponse>
  <SetResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="ReadWriteDenied" />
  </SetResponseNormal>
</SetResponse>)")},
        {"set_response_for_data_block", Bytes("C5 02 C1 00 00 00 05"), Crlf(R"(
<SetResponse>
  <SetResponseForDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <BlockNumber Value="00000005" />
  </SetResponseForDataBlock>
</SetResponse>)")},
        {"set_response_for_last_data_block", Bytes("C5 03 C1 00 00 00 00 02"), Crlf(R"(
<SetResponse>
  <SetResponseForLastDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="Success" />
    <BlockNumber Value="00000002" />
  </SetResponseForLastDataBlock>
</SetResponse>)")},
        {"set_response_for_last_data_block_with_list", Bytes("C5 04 C1 02 00 11 00 00 00 03"), Crlf(R"(
<SetResponse>
  <SetResponseForLastDataBlockWithList>
    <InvokeIdAndPriority Value="C1" />
    <Result Qty="02">
      <_DataAccessResult Value="Success" />
      <_DataAccessResult Value="LongSetOrWriteAborted" />
    </Result>
    <BlockNumber Value="00000003" />
  </SetResponseForLastDataBlockWithList>
</SetResponse>)")},
        {"set_response_with_list", Bytes("C5 05 C1 01 FA"), Crlf(R"(
<SetResponse>
  <SetResponseWithList>
    <InvokeIdAndPriority Value="C1" />
    <Result Qty="01">
      <_DataAccessResult Value="OtherReason" />
    </Result>
  </SetResponseWithList>
</SetResponse>)")},
        {"set_response_with_empty_list", Bytes("C5 05 C1 00"), Crlf(R"(
<SetResponse>
  <SetResponseWithList>
    <InvokeIdAndPriority Value="C1" />
    <Result Qty="00">
    </Result>
  </SetResponseWithList>
</SetResponse>)")},
    };
}

std::vector<TwoWayCase> ActionCases() {
    return {
        {"action_request_normal", Bytes("C3 01 C1 " + kMethod + " 00"), Crlf(R"(
<ActionRequest>
  <ActionRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <MethodDescriptor>
      <ClassId Value="0046" />
      <InstanceId Value="000060030AFF" />
      <MethodId Value="01" />
    </MethodDescriptor>
  </ActionRequestNormal>
</ActionRequest>)")},
        {"action_request_normal_with_parameters", Bytes("C3 01 C1 " + kMethod + " 01 0F 00"), Crlf(R"(
<ActionRequest>
  <ActionRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <MethodDescriptor>
      <ClassId Value="0046" />
      <InstanceId Value="000060030AFF" />
      <MethodId Value="01" />
    </MethodDescriptor>
    <MethodInvocationParameters>
      <Integer Value="00" />
    </MethodInvocationParameters>
  </ActionRequestNormal>
</ActionRequest>)")},
        {"action_request_next_block", Bytes("C3 02 C1 00 00 00 03"), Crlf(R"(
<ActionRequest>
  <ActionRequestForNextPBlock>
    <InvokeIdAndPriority Value="C1" />
    <BlockNumber Value="00000003" />
  </ActionRequestForNextPBlock>
</ActionRequest>)")},
        // The parameter list need not have as many items as the descriptor list.
        {"action_request_with_list", Bytes("C3 03 C1 02 " + kMethod + " 00 0F 00 00 60 03 0A FF 02 01 11 01"),
         Crlf(R"(
<ActionRequest>
  <ActionRequestWithList>
    <InvokeIdAndPriority Value="C1" />
    <MethodDescriptorList Qty="02">
      <_MethodDescriptor>
        <ClassId Value="0046" />
        <InstanceId Value="000060030AFF" />
        <MethodId Value="01" />
      </_MethodDescriptor>
      <_MethodDescriptor>
        <ClassId Value="000F" />
        <InstanceId Value="000060030AFF" />
        <MethodId Value="02" />
      </_MethodDescriptor>
    </MethodDescriptorList>
    <MethodInvocationParameters Qty="01">
      <Unsigned Value="01" />
    </MethodInvocationParameters>
  </ActionRequestWithList>
</ActionRequest>)")},
        {"action_request_first_block", Bytes("C3 04 C1 " + kMethod + " 00 00 00 00 01 01 AA"), Crlf(R"(
<ActionRequest>
  <ActionRequestWithFirstPBlock>
    <InvokeIdAndPriority Value="C1" />
    <MethodDescriptor>
      <ClassId Value="0046" />
      <InstanceId Value="000060030AFF" />
      <MethodId Value="01" />
    </MethodDescriptor>
    <PBlock>
      <LastBlock Value="00" />
      <BlockNumber Value="00000001" />
      <RawData Value="AA" />
    </PBlock>
  </ActionRequestWithFirstPBlock>
</ActionRequest>)")},
        {"action_request_with_list_first_block", Bytes("C3 05 C1 01 " + kMethod + " 01 00 00 00 01 00"), Crlf(R"(
<ActionRequest>
  <ActionRequestWithListAndFirstPBlock>
    <InvokeIdAndPriority Value="C1" />
    <MethodDescriptorList Qty="01">
      <_MethodDescriptor>
        <ClassId Value="0046" />
        <InstanceId Value="000060030AFF" />
        <MethodId Value="01" />
      </_MethodDescriptor>
    </MethodDescriptorList>
    <PBlock>
      <LastBlock Value="01" />
      <BlockNumber Value="00000001" />
      <RawData Value="" />
    </PBlock>
  </ActionRequestWithListAndFirstPBlock>
</ActionRequest>)")},
        {"action_request_block", Bytes("C3 06 C1 00 00 00 00 02 01 BB"), Crlf(R"(
<ActionRequest>
  <ActionRequestWithPBlock>
    <InvokeIdAndPriority Value="C1" />
    <PBlock>
      <LastBlock Value="00" />
      <BlockNumber Value="00000002" />
      <RawData Value="BB" />
    </PBlock>
  </ActionRequestWithPBlock>
</ActionRequest>)")},
        {"action_response_normal", Bytes("C7 01 C1 00 00"), Crlf(R"(
<ActionResponse>
  <ActionResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="Success" />
  </ActionResponseNormal>
</ActionResponse>)")},
        {"action_response_normal_error_parameters", Bytes("C7 01 C1 00 01 01 04"), Crlf(R"(
<ActionResponse>
  <ActionResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="Success" />
    <ReturnParameters>
      <DataAccessError Value="ObjectUndefined" />
    </ReturnParameters>
  </ActionResponseNormal>
</ActionResponse>)")},
        {"action_response_normal_data_parameters", Bytes("C7 01 C1 10 01 00 11 05"), Crlf(R"(
<ActionResponse>
  <ActionResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="NoLongActionInProgress" />
    <ReturnParameters>
      <Data>
        <Unsigned Value="05" />
      </Data>
    </ReturnParameters>
  </ActionResponseNormal>
</ActionResponse>)")},
        {"action_response_block", Bytes("C7 02 C1 01 00 00 00 01 02 01 02"), Crlf(R"(
<ActionResponse>
  <ActionResponseWithPBlock>
    <InvokeIdAndPriority Value="C1" />
    <PBlock>
      <LastBlock Value="01" />
      <BlockNumber Value="00000001" />
      <RawData Value="0102" />
    </PBlock>
  </ActionResponseWithPBlock>
</ActionResponse>)")},
        {"action_response_with_list", Bytes("C7 03 C1 02 00 01 00 11 05 0B 00"), Crlf(R"(
<ActionResponse>
  <ActionResponseWithList>
    <InvokeIdAndPriority Value="C1" />
    <ListOfSingleActionResponse Qty="02">
      <_SingleActionResponse>
        <Result Value="Success" />
        <ReturnParameters>
          <Data>
            <Unsigned Value="05" />
          </Data>
        </ReturnParameters>
      </_SingleActionResponse>
      <_SingleActionResponse>
        <Result Value="ObjectUnavailable" />
      </_SingleActionResponse>
    </ListOfSingleActionResponse>
  </ActionResponseWithList>
</ActionResponse>)")},
        {"action_response_next_block", Bytes("C7 04 C1 00 00 00 02"), Crlf(R"(
<ActionResponse>
  <ActionResponseForNextPBlock>
    <InvokeIdAndPriority Value="C1" />
    <BlockNumber Value="00000002" />
  </ActionResponseForNextPBlock>
</ActionResponse>)")},
    };
}

// The Qty attribute of a list of n items (below 65536): two or four hexadecimal digits.
std::string Qty(size_t n) {
    std::string count = n < 256 ? std::string(1, static_cast<char>(n))
                                : std::string{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
    return Hex(count, "");
}

// Lists of 128 items or more and raw data of 128 bytes or more take the long length forms.
std::vector<TwoWayCase> LongFormCases() {
    const std::string item = "      <_DataAccessResult Value=\"TemporaryFailure\" />\r\n";
    auto results = [&](size_t n) {
        return TwoWayCase{"set_response_with_" + std::to_string(n) + "_results",
                          Bytes("C5 05 C1") + Length(n) + Repeat(Bytes("02"), n),
                          "<SetResponse>\r\n  <SetResponseWithList>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
                          "    <Result Qty=\"" +
                              Qty(n) + "\">\r\n" +
                              Repeat(item, n) + "    </Result>\r\n  </SetResponseWithList>\r\n</SetResponse>"};
    };
    auto block = [](size_t n) {
        std::string raw = Pattern(n);
        return TwoWayCase{"set_request_block_of_" + std::to_string(n) + "_bytes",
                          Bytes("C1 03 C1 01 00 00 00 01") + Length(n) + raw,
                          "<SetRequest>\r\n  <SetRequestWithDataBlock>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
                          "    <DataBlock>\r\n      <LastBlock Value=\"01\" />\r\n"
                          "      <BlockNumber Value=\"00000001\" />\r\n      <RawData Value=\"" +
                              Hex(raw, "") + "\" />\r\n    </DataBlock>\r\n  </SetRequestWithDataBlock>\r\n</SetRequest>"};
    };
    return {results(127), results(128), results(255), results(256), block(127), block(128), block(300)};
}

std::vector<PduReadCase> ReadCases() {
    return {
        // Any presence byte but 00 means present; it is written back as 01.
        {"get_request_presence_02", Bytes("C0 01 C1 " + kAttr + " 02 01 00"), Crlf(R"(
<GetRequest>
  <GetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
    <AccessSelection>
      <AccessSelector Value="01" />
      <AccessParameters>
        <NullData />
      </AccessParameters>
    </AccessSelection>
  </GetRequestNormal>
</GetRequest>)"),
         Bytes("C0 01 C1 " + kAttr + " 01 01 00")},
        {"action_response_presence_FF", Bytes("C7 01 C1 00 FF 01 04"), Crlf(R"(
<ActionResponse>
  <ActionResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="Success" />
    <ReturnParameters>
      <DataAccessError Value="ObjectUndefined" />
    </ReturnParameters>
  </ActionResponseNormal>
</ActionResponse>)"),
         Bytes("C7 01 C1 00 01 01 04")},
        {"set_response_list_count_81", Bytes("C5 05 C1 81 01 00"), Crlf(R"(
<SetResponse>
  <SetResponseWithList>
    <InvokeIdAndPriority Value="C1" />
    <Result Qty="01">
      <_DataAccessResult Value="Success" />
    </Result>
  </SetResponseWithList>
</SetResponse>)"),
         Bytes("C5 05 C1 01 00")},
        {"get_response_raw_data_length_82", Bytes("C4 02 C1 01 00 00 00 01 00 82 00 01 AB"), Crlf(R"(
<GetResponse>
  <GetResponseWithDataBlock>
    <InvokeIdAndPriority Value="C1" />
    <Result>
      <LastBlock Value="01" />
      <BlockNumber Value="00000001" />
      <Result>
        <RawData Value="AB" />
      </Result>
    </Result>
  </GetResponseWithDataBlock>
</GetResponse>)"),
         Bytes("C4 02 C1 01 00 00 00 01 00 01 AB")},
        {"set_response_trailing_bytes", Bytes("C5 01 C1 00 C5"), Crlf(R"(
<SetResponse>
  <SetResponseNormal>
    <InvokeIdAndPriority Value="C1" />
    <Result Value="Success" />
  </SetResponseNormal>
</SetResponse>)"),
         Bytes("C5 01 C1 00")},
    };
}

std::vector<XmlReadCase> XmlCases() {
    return {
        {"get_request_on_one_line",
         R"(<GetRequest><GetRequestForNextDataBlock><InvokeIdAndPriority Value="C1"/>)"
         R"(<BlockNumber Value="00 00 00 01"/></GetRequestForNextDataBlock></GetRequest>)",
         Bytes("C0 02 C1 00 00 00 01")},
        {"action_request_without_parameters_element",
         "<ActionRequest>\n<ActionRequestNormal>\n<InvokeIdAndPriority Value='C1' />\n<MethodDescriptor>"
         "<ClassId Value='0046' /><InstanceId Value='00 00 60 03 0A FF' /><MethodId Value='01' />"
         "</MethodDescriptor>\n</ActionRequestNormal>\n</ActionRequest>\n",
         Bytes("C3 01 C1 " + kMethod + " 00")},
    };
}

const std::string kGetOpen = "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"C1\" />";
const std::string kAttrXml = "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"0000010000FF\" />"
                             "<AttributeId Value=\"02\" /></AttributeDescriptor>";
const std::string kMethodXml = "<MethodDescriptor><ClassId Value=\"0046\" /><InstanceId Value=\"000060030AFF\" />"
                               "<MethodId Value=\"01\" /></MethodDescriptor>";
const std::string kMethodItem = "<_MethodDescriptor><ClassId Value=\"0046\" /><InstanceId Value=\"000060030AFF\" />"
                                "<MethodId Value=\"01\" /></_MethodDescriptor>";

std::vector<ErrorCase> XmlErrors() {
    return {
        X("get_request_holding_a_response", "<GetRequest><GetResponseNormal>@", "T_GetRequest : illegal choice"),
        X("get_request_empty", "<GetRequest></GetRequest>@", "T_GetRequest : illegal choice"),
        X("get_request_unknown_variant", "<GetRequest><GetRequestNormale>@", "Unknown Identifier GetRequestNormale"),
        X("get_response_holding_a_request", "<GetResponse><GetRequestNormal>@", "T_GetResponse : illegal choice"),
        X("set_request_holding_text", "<SetRequest>@x</SetRequest>", "T_SetRequest : illegal choice"),
        X("set_response_holding_data", "<SetResponse><Data>@", "T_SetResponse : illegal choice"),
        X("action_request_holding_a_response", "<ActionRequest><ActionResponseNormal>@",
          "T_ActionRequest : illegal choice"),
        X("action_request_list_and_with_first", "<ActionRequest><ActionRequestWithListAndWithFirstPBlock>@",
          "Unknown Identifier ActionRequestWithListAndWithFirstPBlock"),
        X("action_response_holding_a_request", "<ActionResponse><ActionRequestWithPBlock>@",
          "T_ActionResponse : illegal choice"),
        X("get_request_stop_tag_missing", kGetOpen + kAttrXml + "</GetRequestNormal>@",
          "Stop tag GetRequest expected"),
        X("get_request_invoke_id_two_bytes", "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"00C1\" />@",
          "T_InvokeIdAndPriority: Illegal data size"),
        X("get_request_without_descriptor", kGetOpen + "</GetRequestNormal>@", "Start tag AttributeDescriptor expected"),
        X("get_request_instance_five_bytes",
          kGetOpen + "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"00000100FF\" />@",
          "TOctetString: Illegal data size, expected 6, found 5"),
        X("get_request_unknown_optional_field", kGetOpen + kAttrXml + "<AccessSelect>@",
          "Unknown Identifier AccessSelect"),
        X("get_request_other_element_for_selection", kGetOpen + kAttrXml + "<AccessParameters>@",
          "Stop tag GetRequestNormal expected"),
        X("get_request_selector_two_bytes", kGetOpen + kAttrXml + "<AccessSelection><AccessSelector Value=\"0001\" />@",
          "T_Unsigned8: Illegal data size"),
        X("get_request_block_number_lower_case",
          "<GetRequest><GetRequestForNextDataBlock><InvokeIdAndPriority Value=\"C1\" />"
          "<BlockNumber Value=\"0000000a\" />@",
          "HexStrToByteStr: Illegal character"),
        X("get_request_block_number_two_bytes",
          "<GetRequest><GetRequestForNextDataBlock><InvokeIdAndPriority Value=\"C1\" />"
          "<BlockNumber Value=\"0001\" />@",
          "T_Unsigned32: Illegal data size"),
        X("get_request_list_fewer_items",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList Qty=\"02\">"
          "<_AttributeDescriptorWithSelection>" +
              kAttrXml + "</_AttributeDescriptorWithSelection></AttributeDescriptorList>@",
          "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=2, ActualQty=1"),
        X("get_request_list_self_closing",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<AttributeDescriptorList Qty=\"00\" /></GetRequestWithList>@</GetRequest>",
          "Stop tag AttributeDescriptorList expected"),
        X("get_request_list_item_misplaced_selection",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList Qty=\"01\">"
          "<_AttributeDescriptorWithSelection>" +
              kAttrXml + "<InvokeIdAndPriority Value=\"C1\" />@",
          "Stop tag _AttributeDescriptorWithSelection expected"),
        X("get_response_result_neither",
          "<GetResponse><GetResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result><Unsigned Value=\"05\" />@",
          "T_GetDataResult : illegal choice"),
        X("get_response_error_name_case",
          "<GetResponse><GetResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result>"
          "<DataAccessError Value=\"objectUndefined\" />@",
          "T_DataAccessResult: illegal element objectUndefined"),
        X("get_response_list_more_items",
          "<GetResponse><GetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"01\">"
          "<DataAccessError Value=\"Success\" /><DataAccessError Value=\"Success\" /></Result>@",
          "T_ListOfGetDataResult: ExpectedQty=1, ActualQty=2"),
        X("get_response_list_text_between_items",
          "<GetResponse><GetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"02\">"
          "<DataAccessError Value=\"Success\" />@x",
          "T_ListOfGetDataResult: UnexpectedKeyword"),
        X("get_response_block_without_inner_result",
          "<GetResponse><GetResponseWithDataBlock><InvokeIdAndPriority Value=\"C1\" /><Result>"
          "<LastBlock Value=\"00\" /><BlockNumber Value=\"00000001\" /><RawData Value=\"\" />@",
          "Start tag Result expected"),
        X("get_response_block_inner_neither",
          "<GetResponse><GetResponseWithDataBlock><InvokeIdAndPriority Value=\"C1\" /><Result>"
          "<LastBlock Value=\"00\" /><BlockNumber Value=\"00000001\" /><Result><DataAccessError Value=\"Success\" />@",
          "T_DataBlockGResult : illegal choice"),
        X("set_request_last_block_two_bytes",
          "<SetRequest><SetRequestWithDataBlock><InvokeIdAndPriority Value=\"C1\" /><DataBlock>"
          "<LastBlock Value=\"0001\" />@",
          "T_Boolean: Illegal data size"),
        X("set_request_without_value",
          "<SetRequest><SetRequestNormal><InvokeIdAndPriority Value=\"C1\" />" + kAttrXml + "</SetRequestNormal>@",
          "Start tag Value expected"),
        X("set_request_value_list_fewer_items",
          "<SetRequest><SetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList Qty=\"00\">"
          "</AttributeDescriptorList><ValueList Qty=\"03\"><NullData /><NullData /></ValueList>@",
          "T_ListOfData: ExpectedQty=3, ActualQty=2"),
        X("set_response_result_name_case",
          "<SetResponse><SetResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result Value=\"success\" />@",
          "T_DataAccessResult: illegal element success"),
        X("set_response_list_fewer_items",
          "<SetResponse><SetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"0A\">"
          "<_DataAccessResult Value=\"Success\" /></Result>@",
          "T_ListOfDataAccessResult: ExpectedQty=10, ActualQty=1"),
        X("action_request_method_id_empty",
          "<ActionRequest><ActionRequestNormal><InvokeIdAndPriority Value=\"C1\" /><MethodDescriptor>"
          "<ClassId Value=\"0046\" /><InstanceId Value=\"000060030AFF\" /><MethodId Value=\"\" />@",
          "T_ObjectMethodId: Illegal data size"),
        X("action_request_class_id_three_bytes",
          "<ActionRequest><ActionRequestNormal><InvokeIdAndPriority Value=\"C1\" /><MethodDescriptor>"
          "<ClassId Value=\"000046\" />@",
          "T_ClassId: Illegal data size"),
        X("action_request_other_element_after_descriptor",
          "<ActionRequest><ActionRequestNormal><InvokeIdAndPriority Value=\"C1\" />" + kMethodXml +
              "<ReturnParameters>@",
          "Stop tag ActionRequestNormal expected"),
        X("action_request_list_fewer_items",
          "<ActionRequest><ActionRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<MethodDescriptorList Qty=\"03\">" +
              kMethodItem + kMethodItem + "</MethodDescriptorList>@",
          "T_ListOfMethodDescriptor: ExpectedQty=3, ActualQty=2"),
        X("action_request_list_item_unnamed",
          "<ActionRequest><ActionRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<MethodDescriptorList Qty=\"01\">" +
              kMethodXml.substr(0, 18) + "@",
          "Start tag _MethodDescriptor expected"),
        X("action_response_result_of_set",
          "<ActionResponse><ActionResponseNormal><InvokeIdAndPriority Value=\"C1\" />"
          "<Result Value=\"LongSetOrWriteAborted\" />@",
          "T_ActionResult: illegal element LongSetOrWriteAborted"),
        X("action_response_parameters_neither",
          "<ActionResponse><ActionResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result Value=\"Success\" />"
          "<ReturnParameters><RawData Value=\"\" />@",
          "T_GetDataResult : illegal choice"),
        X("action_response_list_more_items",
          "<ActionResponse><ActionResponseWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<ListOfSingleActionResponse Qty=\"00\"><_SingleActionResponse><Result Value=\"Success\" />"
          "</_SingleActionResponse></ListOfSingleActionResponse>@",
          "T_ListOfSingleActionResponse: ExpectedQty=0, ActualQty=1"),
        X("set_response_list_too_long",
          "<SetResponse><SetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"010000\">" +
              Repeat("<_DataAccessResult Value=\"Success\"/>", 65536) + "</Result></SetResponseWithList></SetResponse>",
          "Coding of variable-lenght integer 65536 not implemented"),
    };
}

const std::string kNoMoreBytes = "TStringWrapper: No more bytes";

std::vector<ErrorCase> PduErrors() {
    return {
        P("get_request_tag_missing", "C0 |", kNoMoreBytes),
        P("get_request_tag_4", "C0 04 |", "T_GetRequest : illegal Tag 4"),
        P("get_response_tag_0", "C4 00 |", "T_GetResponse : illegal Tag 0"),
        P("set_request_tag_6", "C1 06 |", "T_SetRequest : illegal Tag 6"),
        P("set_response_tag_6", "C5 06 |", "T_SetResponse : illegal Tag 6"),
        P("action_request_tag_7", "C3 07 |", "T_ActionRequest : illegal Tag 7"),
        P("action_response_tag_5", "C7 05 |", "T_ActionResponse : illegal Tag 5"),
        P("get_request_descriptor_cut", "C0 01 C1 00 08 00 00 01 |", kNoMoreBytes),
        P("get_request_presence_missing", "C0 01 C1 " + kAttr + " |", kNoMoreBytes),
        P("get_request_block_number_cut", "C0 02 C1 00 00 |", kNoMoreBytes),
        P("get_request_list_count_80", "C0 03 C1 80 |", "Length 128 of variable-length integer is not implemented"),
        P("get_request_list_items_missing", "C0 03 C1 82 FF FF |", kNoMoreBytes),
        P("get_response_result_tag_2", "C4 01 C1 02 |", "T_GetDataResult : illegal Tag 2"),
        P("get_response_block_result_tag_2", "C4 02 C1 00 00 00 00 01 02 |", "T_DataBlockGResult : illegal Tag 2"),
        P("get_response_raw_data_cut", "C4 02 C1 00 00 00 00 01 00 05 01 02 |", kNoMoreBytes),
        P("get_response_list_count_83", "C4 03 C1 83 |", "Length 131 of variable-length integer is not implemented"),
        // Result codes without a name are read and fail when the XML is written.
        P("get_response_error_5", "C4 01 C1 01 05", "T_DataAccessResult: case range"),
        P("get_response_list_error_FB", "C4 03 C1 01 01 FB", "T_DataAccessResult: case range"),
        P("set_response_result_20", "C5 01 C1 14", "T_DataAccessResult: case range"),
        P("action_response_result_17", "C7 01 C1 11 00", "T_ActionResult: case range"),
        P("action_response_list_result_251", "C7 03 C1 01 FB 00", "T_ActionResult: case range"),
        P("action_request_parameters_missing", "C3 01 C1 " + kMethod + " 01 |", kNoMoreBytes),
        P("action_request_parameter_tag_8", "C3 01 C1 " + kMethod + " 01 08 |", "T_Data : illegal Tag 8"),
        P("action_response_presence_missing", "C7 01 C1 00 |", kNoMoreBytes),
        P("set_request_value_missing", "C1 01 C1 " + kAttr + " 00 |", kNoMoreBytes),
    };
}

} // namespace

CaseGroup LnServiceCases() {
    CaseGroup g;
    for (auto part : {GetCases(), SetCases(), ActionCases(), LongFormCases()})
        g.twoWay.insert(g.twoWay.end(), part.begin(), part.end());
    g.pduRead = ReadCases();
    g.xmlRead = XmlCases();
    for (auto part : {XmlErrors(), PduErrors()})
        g.errors.insert(g.errors.end(), part.begin(), part.end());
    return g;
}

} // namespace tex
