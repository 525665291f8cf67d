// Logical-name services: descriptors, Get, Set and Action requests and responses, their results and
// data blocks.
#include <algorithm>

#include "review.h"

namespace rev {
namespace {

// Builds the table of rows for the Get, Set and Action services, pairing XML text with wire bytes
// or an input with its exact failure. Small wrappers add the outer element of each service, and
// shared pieces such as this field stand for fixed bytes, so a row mostly spells out what is
// special about it. LnServiceCases first prepares two long lists of result names and then returns
// all rows by value. XML and bytes are written separately and never derived from each other, so a
// change to a shared piece needs the same change in the byte strings.
const std::string kIid = Leaf("InvokeIdAndPriority", "C1");
// XML side of kAdBytes: class 0008 gives 00 08, the six-byte instance gives 00 00 01 00 00 FF, and
// the attribute gives 02. A row that puts kAd into its XML needs kAdBytes at the matching place in
// its bytes.
const std::string kAd = AttributeDescriptor();
// The caller picks the element name because it depends on the place: "MethodDescriptor" as a
// direct field of a request, "_MethodDescriptor" as an item of a MethodDescriptorList. The bytes
// are kMdBytes in both cases, since the name is not on the wire.
std::string Md(std::string_view name) {
    return MethodDescriptor(name);
}
// Selector 1 with the parameter unsigned 5.
const std::string kSelBytes = " 01 11 05 ";
// XML side of kSelBytes: the selector leaf gives 01, and Unsigned 05 gives the type byte 11
// followed by 05. The presence byte is not part of either constant. Rows write it themselves, so a
// descriptor with selection ends in "01" + kSelBytes, that is 01 01 11 05, and one without
// selection ends in a single 00.
const std::string kSel = Node("AccessSelection", Leaf("AccessSelector", "01") +
                                                     Node("AccessParameters", Leaf("Unsigned", "05")));

// A Get-Request with list up to its descriptor list, opened in one line.
const std::string kGetListHead = "<GetRequest><GetRequestWithList>" + kIid;

// The outer element stands for the first byte C0, and the element passed in chooses the second:
// GetRequestNormal 01, GetRequestForNextDataBlock 02, GetRequestWithList 03. Because the end tag
// is added here, rows that stop in the middle of the text mostly write their opening tags by hand
// instead.
std::string Get(std::string_view inner) {
    return Node("GetRequest", inner);
}
// Puts the invoke id in front, so callers pass just what follows it. With kAd alone the bytes are
// C0 01 C1, the descriptor and a 00 for no selection; with kAd + kSel the last byte becomes 01 and
// the selection follows.
std::string GetNormal(std::string_view fields) {
    return Get(Node("GetRequestNormal", kIid + std::string(fields)));
}
// First byte C4, then 01 for GetResponseNormal, 02 for GetResponseWithDataBlock and 03 for
// GetResponseWithList. Inside, a choice byte separates content (00) from an error (01). The error
// leaf is DataAccessError in the normal and list forms but DataAccessResult in a data block, and
// two rows check that a leaf from the other form is refused as an illegal choice.
std::string GetResp(std::string_view inner) {
    return Node("GetResponse", inner);
}
// First byte C1, then 01 to 05 for the normal, first data block, data block, list, and list with
// first data block forms. The last one is spelled SetRequestWithListAndWithFirstDatablock with a
// small b; a row below expects the spelling with a capital B to be an unknown identifier, so keep
// the difference.
std::string Set(std::string_view inner) {
    return Node("SetRequest", inner);
}
// First byte C5, then 01 to 05 for the normal, data block, last data block, last data block with
// list, and list forms. The list form also exercises long counts: 300 items have Qty 012C and the
// count bytes 82 01 2C, while 65536 items must fail. That failure row has no '@', so position 0 is
// expected.
std::string SetResp(std::string_view inner) {
    return Node("SetResponse", inner);
}
// First byte C3, then 01 to 06 for the normal, next block, list, first block, list with first
// block, and block forms. The normal form ends in a presence byte for its parameters: 00 when the
// element is left out, or 01 followed by the value, as in 01 0F 05 for Integer 05.
std::string Action(std::string_view inner) {
    return Node("ActionRequest", inner);
}
// First byte C7, then 01 to 04 for the normal, block, list and next block forms. After the result
// code comes a presence byte for ReturnParameters. In 00 01 01 04 the result is Success,
// parameters are present, the choice is an error, and the error is ObjectUndefined.
std::string ActionResp(std::string_view inner) {
    return Node("ActionResponse", inner);
}
// Used for the DataBlock of Set requests and the PBlock of Action messages, which share one
// layout: one byte for LastBlock, four for BlockNumber, then a length and the raw bytes.
// Block("DataBlock", "00", "00000001", "0A0B") matches 00 00 00 00 01 02 0A 0B. Empty raw data
// still needs its length byte 00. Get responses do not use it, because they put a choice element
// around the raw data.
std::string Block(std::string_view name, std::string_view last, std::string_view number, std::string_view raw) {
    return Node(name, Leaf("LastBlock", last) + Leaf("BlockNumber", number) + Leaf("RawData", raw));
}
// List items carry descriptor and selection inside one wrapper element, unlike the normal
// requests, where the two are direct fields. Pass "" for an item without selection, which matches
// kAdBytes followed by 00, or kSel for one with it, which matches kAdBytes, 01 and kSelBytes. The
// row with mixed selection uses both kinds in one list.
std::string WithSel(std::string_view extra) {
    return Node("_AttributeDescriptorWithSelection", kAd + std::string(extra));
}

} // namespace

// The whole table is built anew on each call, once for the parameterized suite and again each time
// the round-trip rows are collected. Row names become test names, so each must be unique here and
// use just letters, digits and underscores.
std::vector<Case> LnServiceCases() {
    // Names are split at single spaces below, and their order is significant: the row with every
    // result name lists the codes by position, so the sixth name, ObjectClassInconsistent, belongs
    // to 09 and the last, OtherReason, to FA. There are 16 names, which is why that row has Qty
    // "10" and the count byte 10. A new name needs all of these changed together.
    const std::string dar = "Success HardwareFault TemporaryFailure ReadWriteDenied ObjectUndefined "
                            "ObjectClassInconsistent ObjectUnavailable TypeUnmatched ScopeOfAccessViolated "
                            "DataBlockUnavailable LongGetOrReadAborted NoLongGetOrReadInProgress "
                            "LongSetOrWriteAborted NoLongSetOrWriteInProgress DataBlockNumberInvalid OtherReason";
    std::string darItems;
    // Cuts one name per pass. The first pass takes characters 0 to 6, "Success", finds the space
    // at 7 and goes on at 8. After the last name at is one past the size, which ends the loop. A
    // doubled space would produce an item with an empty name.
    for (size_t at = 0; at < dar.size();) {
        // No space follows the last name, so find returns npos there. Without the clamp to the
        // size, end + 1 would wrap round to 0 and the loop would start over without end.
        const size_t end = std::min(dar.find(' ', at), dar.size());
        // As a list item the result has the name _DataAccessResult; in the normal Set response the
        // same value stands in a leaf called Result.
        darItems += Leaf("_DataAccessResult", dar.substr(at, end - at));
        at = end + 1;
    }
    // Kept apart from the names above because codes 0F and 10 read differently here:
    // LongActionAborted and NoLongActionInProgress instead of the two Get names. The codes 11 to
    // 13 have no name in this list, and rows below check that 11 is refused on the wire and
    // LongSetOrWriteAborted in the XML. The 13 names give the row its Qty "0D".
    const std::string actionNames[] = {"Success", "HardwareFault", "TemporaryFailure", "ReadWriteDenied",
        "ObjectUndefined", "ObjectClassInconsistent", "ObjectUnavailable", "TypeUnmatched",
        "ScopeOfAccessViolated", "DataBlockUnavailable", "LongActionAborted", "NoLongActionInProgress",
        "OtherReason"};
    std::string actionItems;
    // Each item holds a result and no ReturnParameters, so on the wire it takes two bytes: the
    // code and a presence byte 00.
    for (const std::string &n : actionNames)
        actionItems += Node("_SingleActionResponse", Leaf("Result", n));
    // Filled from hand-written codes rather than computed from the names, so the row really
    // compares two independent lists.
    std::string actionBytes;
    // The codes follow the order of actionNames and must stay equal in number. The gaps are
    // intended: the sixth entry is 09, the seventh 0B, and the last FA. The result begins 00 00 01
    // 00 02 00, each code followed by its absent return parameters.
    for (const char *v : {"00", "01", "02", "03", "04", "09", "0B", "0C", "0D", "0E", "0F", "10", "FA"})
        actionBytes += std::string(v) + " 00 ";

    // The columns are name, kind, XML, bytes, message and bytes back; fields left out at the end
    // are empty. Failure rows leave the unused side as "". The '@' stands where the converter must
    // report the error, counted from 0 without the mark: in "<GetRequest>@x" that is 12. In the
    // bytes a '|' does the same, so "C0 04|" means position 2. Qty is hexadecimal, so "0A" expects
    // ten items. Presence byte 02 is read as present but written back as 01, so that row is ToXml
    // rather than Both.
    return {
        // Get-Request
        {"get_normal", Kind::Both, GetNormal(kAd), "C0 01 C1" + kAdBytes + "00"},
        {"get_normal_with_selection", Kind::Both, GetNormal(kAd + kSel), "C0 01 C1" + kAdBytes + "01" + kSelBytes},
        {"get_normal_presence_byte_02_is_present", Kind::ToXml, GetNormal(kAd + kSel),
         "C0 01 C1" + kAdBytes + "02" + kSelBytes, "", "C0 01 C1" + kAdBytes + "01" + kSelBytes},
        {"get_next_data_block", Kind::Both,
         Get(Node("GetRequestForNextDataBlock", kIid + Leaf("BlockNumber", "00000001"))), "C0 02 C1 00 00 00 01"},
        {"get_with_list_mixed_selection", Kind::Both,
         Get(Node("GetRequestWithList", kIid + List("AttributeDescriptorList", "02", WithSel("") + WithSel(kSel)))),
         "C0 03 C1 02" + kAdBytes + "00" + kAdBytes + "01" + kSelBytes},
        {"get_with_empty_list", Kind::Both,
         Get(Node("GetRequestWithList", kIid + List("AttributeDescriptorList", "00", ""))), "C0 03 C1 00"},
        {"get_with_list_of_128_counts_81_80", Kind::Both,
         Get(Node("GetRequestWithList", kIid + List("AttributeDescriptorList", "80", Times(WithSel(""), 128)))),
         "C0 03 C1 81 80" + Times(kAdBytes + "00", 128)},
        {"get_request_tag_4", Kind::PduFails, "", "C0 04|", "T_GetRequest : illegal Tag 4"},
        {"get_request_holding_text", Kind::XmlFails, "<GetRequest>@x", "", "T_GetRequest : illegal choice"},
        {"get_request_holding_a_response_variant", Kind::XmlFails,
         "<GetRequest><GetResponseNormal>@" + kIid, "", "T_GetRequest : illegal choice"},
        {"get_pdu_ends_inside_descriptor", Kind::PduFails, "", "C0 01 C1 00 08 00|", "TStringWrapper: No more bytes"},
        {"get_list_count_83", Kind::PduFails, "", "C0 03 C1 83|", "Length 131 of variable-length integer is not implemented"},

        // Get-Response
        {"get_response_normal_data", Kind::Both,
         GetResp(Node("GetResponseNormal", kIid + Node("Result", Node("Data", Leaf("Unsigned", "05"))))),
         "C4 01 C1 00 11 05"},
        {"get_response_normal_error", Kind::Both,
         GetResp(Node("GetResponseNormal", kIid + Node("Result", Leaf("DataAccessError", "ObjectUndefined")))),
         "C4 01 C1 01 04"},
        {"get_response_data_block_raw", Kind::Both,
         GetResp(Node("GetResponseWithDataBlock", kIid + Node("Result", Leaf("LastBlock", "00") +
             Leaf("BlockNumber", "00000001") + Node("Result", Leaf("RawData", "010203"))))),
         "C4 02 C1 00 00 00 00 01 00 03 01 02 03"},
        {"get_response_data_block_error_last_block_02", Kind::Both,
         GetResp(Node("GetResponseWithDataBlock", kIid + Node("Result", Leaf("LastBlock", "02") +
             Leaf("BlockNumber", "00000002") + Node("Result", Leaf("DataAccessResult", "ScopeOfAccessViolated"))))),
         "C4 02 C1 02 00 00 00 02 01 0D"},
        {"get_response_data_block_empty_raw_data", Kind::Both,
         GetResp(Node("GetResponseWithDataBlock", kIid + Node("Result", Leaf("LastBlock", "01") +
             Leaf("BlockNumber", "00000003") + Node("Result", Leaf("RawData", ""))))),
         "C4 02 C1 01 00 00 00 03 00 00"},
        {"get_response_list_mixes_data_and_errors", Kind::Both,
         GetResp(Node("GetResponseWithList", kIid + List("Result", "02", Node("Data", Leaf("Unsigned", "05")) +
             Leaf("DataAccessError", "ObjectUndefined")))),
         "C4 03 C1 02 00 11 05 01 04"},
        {"get_response_tag_4", Kind::PduFails, "", "C4 04|", "T_GetResponse : illegal Tag 4"},
        {"get_response_unnamed_result_5", Kind::PduFails, "", "C4 01 C1 01 05", "T_DataAccessResult: case range"},
        {"get_data_result_tag_2", Kind::PduFails, "", "C4 01 C1 02|", "T_GetDataResult : illegal Tag 2"},
        {"get_data_result_holding_raw_data", Kind::XmlFails,
         GetResp(Node("GetResponseNormal", kIid + "<Result><RawData Value=\"00\" />@")), "",
         "T_GetDataResult : illegal choice"},
        {"data_block_result_tag_2", Kind::PduFails, "", "C4 02 C1 00 00 00 00 01 02|", "T_DataBlockGResult : illegal Tag 2"},
        {"data_block_result_holding_data_access_error", Kind::XmlFails,
         "<GetResponse><GetResponseWithDataBlock>" + kIid + "<Result>" + Leaf("LastBlock", "00") +
             Leaf("BlockNumber", "00000001") + "<Result><DataAccessError Value=\"Success\" />@",
         "", "T_DataBlockGResult : illegal choice"},
        {"get_result_list_qty_mismatch", Kind::XmlFails,
         "<GetResponse><GetResponseWithList>" + kIid + "<Result Qty=\"03\">" + Leaf("DataAccessError", "Success") +
             "</Result>@",
         "", "T_ListOfGetDataResult: ExpectedQty=3, ActualQty=1"},

        // Descriptors and identifiers
        {"invoke_id_two_bytes", Kind::XmlFails, "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"C1C1\" />@",
         "", "T_InvokeIdAndPriority: Illegal data size"},
        {"class_id_one_byte", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor><ClassId Value=\"08\" />@", "",
         "T_ClassId: Illegal data size"},
        {"instance_id_five_bytes", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor>" + Leaf("ClassId", "0008") +
             "<InstanceId Value=\"0000010000\" />@",
         "", "TOctetString: Illegal data size, expected 6, found 5"},
        {"attribute_id_two_bytes", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor>" + Leaf("ClassId", "0008") +
             Leaf("InstanceId", "0000010000FF") + "<AttributeId Value=\"0202\" />@",
         "", "T_ObjectAttributeId: Illegal data size"},
        {"method_id_empty", Kind::XmlFails,
         "<ActionRequest><ActionRequestNormal>" + kIid + "<MethodDescriptor>" + Leaf("ClassId", "0046") +
             Leaf("InstanceId", "000060030AFF") + "<MethodId Value=\"\" />@",
         "", "T_ObjectMethodId: Illegal data size"},
        {"access_selector_two_bytes", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + kAd + "<AccessSelection><AccessSelector Value=\"0101\" />@", "",
         "T_Unsigned8: Illegal data size"},
        {"lower_case_hex_digit", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor><ClassId Value=\"000a\" />@", "",
         "HexStrToByteStr: Illegal character"},
        {"leaf_with_separate_stop_tag", Kind::XmlFails,
         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor><ClassId Value=\"0008\"></ClassId>@", "",
         "Start tag InstanceId expected"},
        {"descriptor_with_selection_followed_by_other_element", Kind::XmlFails,
         kGetListHead + "<AttributeDescriptorList Qty=\"01\"><_AttributeDescriptorWithSelection>" +
             kAd + "<InvokeIdAndPriority Value=\"C1\" />@",
         "", "Stop tag _AttributeDescriptorWithSelection expected"},
        {"descriptor_list_qty_counts_hexadecimal", Kind::XmlFails,
         kGetListHead + "<AttributeDescriptorList Qty=\"0A\">" + WithSel("") +
             "</AttributeDescriptorList>@",
         "", "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=10, ActualQty=1"},
        {"descriptor_list_self_closing", Kind::XmlFails,
         kGetListHead + "<AttributeDescriptorList Qty=\"00\" /></GetRequestWithList>@", "",
         "Stop tag AttributeDescriptorList expected"},
        {"descriptor_list_qty_lower_case", Kind::XmlFails,
         kGetListHead + "<AttributeDescriptorList Qty=\"0a\">@", "",
         "HexToInt: illegal character"},
        {"descriptor_list_cut_off_at_end_of_text", Kind::XmlFails,
         kGetListHead + "<AttributeDescriptorList Qty=\"01\">  @", "",
         "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=1, ActualQty=0"},
        {"leaf_without_value", Kind::XmlFails, "<GetRequest><GetRequestNormal><InvokeIdAndPriority />@", "",
         "\"Value\" expected"},
        {"method_descriptor_list_text_between_items", Kind::XmlFails,
         "<ActionRequest><ActionRequestWithList>" + kIid + "<MethodDescriptorList Qty=\"01\">@x", "",
         "T_ListOfMethodDescriptor: UnexpectedKeyword"},

        // Set-Request and Set-Response
        {"set_normal", Kind::Both,
         Set(Node("SetRequestNormal", kIid + kAd + Node("Value", Leaf("Unsigned", "05")))),
         "C1 01 C1" + kAdBytes + "00 11 05"},
        {"set_normal_with_selection", Kind::Both,
         Set(Node("SetRequestNormal", kIid + kAd + kSel + Node("Value", Leaf("LongUnsigned", "0001")))),
         "C1 01 C1" + kAdBytes + "01" + kSelBytes + "12 00 01"},
        {"set_with_first_data_block", Kind::Both,
         Set(Node("SetRequestWithFirstDataBlock", kIid + kAd + Block("DataBlock", "00", "00000001", "0A0B"))),
         "C1 02 C1" + kAdBytes + "00 00 00 00 00 01 02 0A 0B"},
        {"set_with_first_data_block_and_selection", Kind::Both,
         Set(Node("SetRequestWithFirstDataBlock", kIid + kAd + kSel + Block("DataBlock", "01", "00000001", ""))),
         "C1 02 C1" + kAdBytes + "01" + kSelBytes + "01 00 00 00 01 00"},
        {"set_with_data_block", Kind::Both,
         Set(Node("SetRequestWithDataBlock", kIid + Block("DataBlock", "01", "00000002", "0A0B"))),
         "C1 03 C1 01 00 00 00 02 02 0A 0B"},
        {"set_with_list_counts_independent", Kind::Both,
         Set(Node("SetRequestWithList", kIid + List("AttributeDescriptorList", "01", WithSel("")) +
             List("ValueList", "02", Leaf("Unsigned", "05") + Leaf("LongUnsigned", "0001")))),
         "C1 04 C1 01" + kAdBytes + "00 02 11 05 12 00 01"},
        {"set_with_list_and_first_data_block_empty_raw", Kind::Both,
         Set(Node("SetRequestWithListAndWithFirstDatablock", kIid + List("AttributeDescriptorList", "01", WithSel("")) +
             Block("DataBlock", "01", "00000001", ""))),
         "C1 05 C1 01" + kAdBytes + "00 01 00 00 00 01 00"},
        {"set_response_normal", Kind::Both, SetResp(Node("SetResponseNormal", kIid + Leaf("Result", "ReadWriteDenied"))),
         "C5 01 C1 03"},
        {"set_response_for_data_block", Kind::Both,
         SetResp(Node("SetResponseForDataBlock", kIid + Leaf("BlockNumber", "00000005"))), "C5 02 C1 00 00 00 05"},
        {"set_response_for_last_data_block", Kind::Both,
         SetResp(Node("SetResponseForLastDataBlock", kIid + Leaf("Result", "Success") + Leaf("BlockNumber", "00000002"))),
         "C5 03 C1 00 00 00 00 02"},
        {"set_response_for_last_data_block_with_list", Kind::Both,
         SetResp(Node("SetResponseForLastDataBlockWithList", kIid + List("Result", "02",
             Leaf("_DataAccessResult", "Success") + Leaf("_DataAccessResult", "TypeUnmatched")) +
             Leaf("BlockNumber", "00000003"))),
         "C5 04 C1 02 00 0C 00 00 00 03"},
        {"set_response_with_list_every_result_name", Kind::Both,
         SetResp(Node("SetResponseWithList", kIid + List("Result", "10", darItems))),
         "C5 05 C1 10 00 01 02 03 04 09 0B 0C 0D 0E 0F 10 11 12 13 FA"},
        {"set_response_with_empty_list", Kind::Both, SetResp(Node("SetResponseWithList", kIid + List("Result", "00", ""))),
         "C5 05 C1 00"},
        {"set_response_with_list_of_300_counts_82", Kind::Both,
         SetResp(Node("SetResponseWithList", kIid + List("Result", "012C", Times(Leaf("_DataAccessResult", "Success"), 300)))),
         "C5 05 C1 82 01 2C " + Times("00 ", 300)},
        {"set_response_with_list_of_65536_is_too_long", Kind::XmlFails,
         SetResp(Node("SetResponseWithList", kIid + List("Result", "10000", Times(Leaf("_DataAccessResult", "Success"), 65536)))),
         "", "Coding of variable-lenght integer 65536 not implemented"},
        {"set_request_tag_6", Kind::PduFails, "", "C1 06|", "T_SetRequest : illegal Tag 6"},
        {"set_response_tag_6", Kind::PduFails, "", "C5 06|", "T_SetResponse : illegal Tag 6"},
        {"set_request_holding_a_get_variant", Kind::XmlFails, "<SetRequest><GetRequestNormal>@", "",
         "T_SetRequest : illegal choice"},
        {"set_response_holding_a_request_variant", Kind::XmlFails, "<SetResponse><SetRequestNormal>@", "",
         "T_SetResponse : illegal choice"},
        {"set_list_and_first_block_capital_b_is_no_keyword", Kind::XmlFails,
         "<SetRequest><SetRequestWithListAndWithFirstDataBlock>@", "",
         "Unknown Identifier SetRequestWithListAndWithFirstDataBlock"},
        {"result_name_lower_case", Kind::XmlFails,
         "<SetResponse><SetResponseNormal>" + kIid + "<Result Value=\"success\" />@", "",
         "T_DataAccessResult: illegal element success"},
        {"set_response_unnamed_result_20", Kind::PduFails, "", "C5 01 C1 14", "T_DataAccessResult: case range"},
        {"value_list_qty_mismatch", Kind::XmlFails,
         "<SetRequest><SetRequestWithList>" + kIid + List("AttributeDescriptorList", "01", WithSel("")) +
             "<ValueList Qty=\"02\">" + Leaf("Unsigned", "05") + "</ValueList>@",
         "", "T_ListOfData: ExpectedQty=2, ActualQty=1"},
        {"data_access_result_list_text_between_items", Kind::XmlFails,
         "<SetResponse><SetResponseWithList>" + kIid + "<Result Qty=\"01\">@?", "",
         "T_ListOfDataAccessResult: UnexpectedKeyword"},
        {"last_block_two_bytes", Kind::XmlFails,
         "<SetRequest><SetRequestWithDataBlock>" + kIid + "<DataBlock><LastBlock Value=\"0001\" />@", "",
         "T_Boolean: Illegal data size"},
        {"block_number_two_bytes", Kind::XmlFails,
         "<SetRequest><SetRequestWithDataBlock>" + kIid + "<DataBlock>" + Leaf("LastBlock", "01") +
             "<BlockNumber Value=\"0001\" />@",
         "", "T_Unsigned32: Illegal data size"},

        // Action-Request and Action-Response
        {"action_normal", Kind::Both, Action(Node("ActionRequestNormal", kIid + Md("MethodDescriptor"))),
         "C3 01 C1" + kMdBytes + "00"},
        {"action_normal_with_parameters", Kind::Both,
         Action(Node("ActionRequestNormal", kIid + Md("MethodDescriptor") +
             Node("MethodInvocationParameters", Leaf("Integer", "05")))),
         "C3 01 C1" + kMdBytes + "01 0F 05"},
        {"action_next_parameter_block", Kind::Both,
         Action(Node("ActionRequestForNextPBlock", kIid + Leaf("BlockNumber", "00000007"))), "C3 02 C1 00 00 00 07"},
        {"action_with_list", Kind::Both,
         Action(Node("ActionRequestWithList", kIid + List("MethodDescriptorList", "02",
             Md("_MethodDescriptor") + Md("_MethodDescriptor")) +
             List("MethodInvocationParameters", "01", Empty("NullData")))),
         "C3 03 C1 02" + kMdBytes + kMdBytes + "01 00"},
        {"action_with_first_parameter_block", Kind::Both,
         Action(Node("ActionRequestWithFirstPBlock", kIid + Md("MethodDescriptor") + Block("PBlock", "00", "00000001", "AA"))),
         "C3 04 C1" + kMdBytes + "00 00 00 00 01 01 AA"},
        {"action_with_list_and_first_parameter_block", Kind::Both,
         Action(Node("ActionRequestWithListAndFirstPBlock", kIid + List("MethodDescriptorList", "01", Md("_MethodDescriptor")) +
             Block("PBlock", "01", "00000002", ""))),
         "C3 05 C1 01" + kMdBytes + "01 00 00 00 02 00"},
        {"action_with_parameter_block", Kind::Both,
         Action(Node("ActionRequestWithPBlock", kIid + Block("PBlock", "01", "00000003", "AABB"))),
         "C3 06 C1 01 00 00 00 03 02 AA BB"},
        {"action_response_normal", Kind::Both, ActionResp(Node("ActionResponseNormal", kIid + Leaf("Result", "Success"))),
         "C7 01 C1 00 00"},
        {"action_response_normal_return_error", Kind::Both,
         ActionResp(Node("ActionResponseNormal", kIid + Leaf("Result", "Success") +
             Node("ReturnParameters", Leaf("DataAccessError", "ObjectUndefined")))),
         "C7 01 C1 00 01 01 04"},
        {"action_response_with_parameter_block", Kind::Both,
         ActionResp(Node("ActionResponseWithPBlock", kIid + Block("PBlock", "01", "00000001", "FF"))),
         "C7 02 C1 01 00 00 00 01 01 FF"},
        {"action_response_with_list_optional_return", Kind::Both,
         ActionResp(Node("ActionResponseWithList", kIid + List("ListOfSingleActionResponse", "02",
             Node("_SingleActionResponse", Leaf("Result", "Success") +
                 Node("ReturnParameters", Node("Data", Leaf("Unsigned", "05")))) +
             Node("_SingleActionResponse", Leaf("Result", "LongActionAborted"))))),
         "C7 03 C1 02 00 01 00 11 05 0F 00"},
        {"action_response_with_list_every_result_name", Kind::Both,
         ActionResp(Node("ActionResponseWithList", kIid + List("ListOfSingleActionResponse", "0D", actionItems))),
         "C7 03 C1 0D " + actionBytes},
        {"action_response_for_next_parameter_block", Kind::Both,
         ActionResp(Node("ActionResponseForNextPBlock", kIid + Leaf("BlockNumber", "00000002"))), "C7 04 C1 00 00 00 02"},
        {"action_request_tag_7", Kind::PduFails, "", "C3 07|", "T_ActionRequest : illegal Tag 7"},
        {"action_response_tag_5", Kind::PduFails, "", "C7 05|", "T_ActionResponse : illegal Tag 5"},
        {"action_request_holding_a_response_variant", Kind::XmlFails, "<ActionRequest><ActionResponseNormal>@", "",
         "T_ActionRequest : illegal choice"},
        {"action_response_holding_a_request_variant", Kind::XmlFails, "<ActionResponse><ActionRequestNormal>@", "",
         "T_ActionResponse : illegal choice"},
        {"action_list_and_with_first_block_is_no_keyword", Kind::XmlFails,
         "<ActionRequest><ActionRequestWithListAndWithFirstPBlock>@", "",
         "Unknown Identifier ActionRequestWithListAndWithFirstPBlock"},
        {"action_normal_followed_by_other_element", Kind::XmlFails,
         "<ActionRequest><ActionRequestNormal>" + kIid + Md("MethodDescriptor") + "<Value>@", "",
         "Stop tag ActionRequestNormal expected"},
        {"action_response_unnamed_result_17", Kind::PduFails, "", "C7 01 C1 11 00", "T_ActionResult: case range"},
        {"action_result_takes_no_set_names", Kind::XmlFails,
         "<ActionResponse><ActionResponseNormal>" + kIid + "<Result Value=\"LongSetOrWriteAborted\" />@", "",
         "T_ActionResult: illegal element LongSetOrWriteAborted"},
        {"single_action_response_list_qty_mismatch", Kind::XmlFails,
         "<ActionResponse><ActionResponseWithList>" + kIid +
             "<ListOfSingleActionResponse Qty=\"01\"></ListOfSingleActionResponse>@",
         "", "T_ListOfSingleActionResponse: ExpectedQty=1, ActualQty=0"},
        {"method_descriptor_list_qty_mismatch", Kind::XmlFails,
         "<ActionRequest><ActionRequestWithList>" + kIid + "<MethodDescriptorList Qty=\"03\">" +
             Md("_MethodDescriptor") + Md("_MethodDescriptor") + "</MethodDescriptorList>@",
         "", "T_ListOfMethodDescriptor: ExpectedQty=3, ActualQty=2"},
    };
}

} // namespace rev
