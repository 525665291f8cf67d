// SPDX-License-Identifier: MIT
// Logical-name services: descriptors, Get, Set and Action requests and responses, their results and
// data blocks.
#include <algorithm>

#include "cases.h"
#include "conversion.h"
#include "one_line.h"

namespace tex {
namespace {

// The C1 here is the third byte of the wire strings below, after the APDU tag and the choice byte,
// so the two have to change together. It must be defined before kGetListHead, which copies it
// while the constants of this file are set up from top to bottom.
const std::string kIid = Leaf("InvokeIdAndPriority", "C1");
const std::string kAd = AttributeDescriptor();
// The element name is a parameter because the same descriptor stands as MethodDescriptor in a
// request for one method and as _MethodDescriptor when it is a list item. Its bytes, kMdBytes, are
// the same in both places.
std::string Md(std::string_view name) {
    return MethodDescriptor(name);
}
// Selector 1 with the parameter unsigned 5.
const std::string kSelBytes = " 01 11 05 ";
// The XML side of kSelBytes: 01 is the selector, 11 the tag of the unsigned value and 05 the
// value. Neither constant contains the presence byte, so the wire strings write 01 in front of
// kSelBytes, and that byte has no element in the XML.
const std::string kSel =
    Node("AccessSelection", Leaf("AccessSelector", "01") + Node("AccessParameters", Leaf("Unsigned", "05")));

// A Get-Request with list up to its descriptor list, opened in one line.
const std::string kGetListHead = "<GetRequest><GetRequestWithList>" + kIid;

// The outer element stands for the first wire byte C0. The choice byte after it (01 normal, 02
// next block, 03 list) is expressed by the element passed as `inner`. Error cases that leave
// elements open spell out their start tags instead, since this helper closes what it opens.
std::string Get(std::string_view inner) {
    return Node("GetRequest", inner);
}
// Puts the invoke id in front, so `fields` begins with the attribute descriptor, and the selection
// follows it if there is one.
std::string GetNormal(std::string_view fields) {
    return Get(Node("GetRequestNormal", kIid + std::string(fields)));
}
// Stands for the first wire byte C4. The choices 01, 02 and 03 are the normal, data block and list
// variants.
std::string GetResp(std::string_view inner) {
    return Node("GetResponse", inner);
}
// Stands for the first wire byte C1. In a string such as "C1 01 C1" the first C1 is this tag and
// the second is the invoke id.
std::string Set(std::string_view inner) {
    return Node("SetRequest", inner);
}
// Stands for the first wire byte C5, with the choices 01 to 05 below it.
std::string SetResp(std::string_view inner) {
    return Node("SetResponse", inner);
}
// Stands for the first wire byte C3, with the choices 01 to 06 below it.
std::string Action(std::string_view inner) {
    return Node("ActionRequest", inner);
}
// Stands for the first wire byte C7, with the choices 01 to 04 below it.
std::string ActionResp(std::string_view inner) {
    return Node("ActionResponse", inner);
}
// Serves both DataBlock and PBlock, which have the same three fields. On the wire the raw data has
// a length in front that gets no element: 00, 00 00 00 01, 02 0A 0B becomes last block 00, number
// 00000001 and raw data 0A0B. Get responses do not use it, because their raw data sits one element
// deeper, behind a choice byte.
std::string Block(std::string_view name, std::string_view last, std::string_view number,
                  std::string_view raw) {
    return Node(name, Leaf("LastBlock", last) + Leaf("BlockNumber", number) + Leaf("RawData", raw));
}
// Builds one item of an attribute descriptor list. An empty `extra` means no selection, which the
// wire form shows as presence byte 00 after the descriptor; with kSel that byte is 01.
std::string WithSel(std::string_view extra) {
    return Node("_AttributeDescriptorWithSelection", kAd + std::string(extra));
}

} // namespace

// Adds its cases to the lists already in `g`. A twoWay entry pairs wire bytes with their XML, a
// pduRead entry adds the different bytes that are written back, and the errors come from P for
// wire input and X for XML input. The strings built first feed the two cases that go through the
// result names.
void LnServiceBehaviours(CaseGroup &g) {
    // The order has to match the codes 00 01 02 03 04 09 0B 0C 0D 0E 0F 10 11 12 13 FA in
    // set_response_with_list_every_result_name, sixteen on both sides. The space at the end of the
    // first three literals matters: adjacent literals are joined, and without it two names would
    // run together.
    const std::string dar =
        "Success HardwareFault TemporaryFailure ReadWriteDenied ObjectUndefined "
        "ObjectClassInconsistent ObjectUnavailable TypeUnmatched ScopeOfAccessViolated "
        "DataBlockUnavailable LongGetOrReadAborted NoLongGetOrReadInProgress "
        "LongSetOrWriteAborted NoLongSetOrWriteInProgress DataBlockNumberInvalid OtherReason";
    std::string darItems;
    // The header has no step because the body moves `at` itself, from the start of one name to the
    // start of the next.
    for (size_t at = 0; at < dar.size();) {
        // After the last name find returns npos, which the minimum turns into the length of the
        // string. For the first name `at` is 0 and `end` is 7, so "Success" is cut out and the
        // next round starts at 8.
        const size_t end = std::min(dar.find(' ', at), dar.size());
        darItems += Leaf("_DataAccessResult", dar.substr(at, end - at));
        // Steps over the space. After the last name this gives size + 1, which ends the loop.
        at = end + 1;
    }
    // Thirteen names in the order of the codes in actionBytes. They share the codes up to 0E with
    // the data access results but differ after that: 0F is LongActionAborted here and
    // LongGetOrReadAborted there.
    const std::string actionNames[] = {"Success",
                                       "HardwareFault",
                                       "TemporaryFailure",
                                       "ReadWriteDenied",
                                       "ObjectUndefined",
                                       "ObjectClassInconsistent",
                                       "ObjectUnavailable",
                                       "TypeUnmatched",
                                       "ScopeOfAccessViolated",
                                       "DataBlockUnavailable",
                                       "LongActionAborted",
                                       "NoLongActionInProgress",
                                       "OtherReason"};
    // The items hold a Result and no ReturnParameters, which fits the 00 after each code in
    // actionBytes.
    std::string actionItems;
    for (const std::string &n : actionNames)
        actionItems += Node("_SingleActionResponse", Leaf("Result", n));
    // Pairs of bytes: the result code, then 00 for absent return parameters. The first two items
    // are "00 00 01 00".
    std::string actionBytes;
    // One code for each entry of actionNames, in the same order. A name added there needs its code
    // here and a higher count in the case that uses both, now 0D for 13.
    for (const char *v : {"00", "01", "02", "03", "04", "09", "0B", "0C", "0D", "0E", "0F", "10", "FA"})
        actionBytes += std::string(v) + " 00 ";

    // Get-Request
    g.twoWay.push_back({"get_normal", Bytes("C0 01 C1" + kAdBytes + "00"), Layout(GetNormal(kAd))});
    // The byte after the descriptor tells whether a selection follows: 00 ends the request, while
    // 01 is followed by the selector and its parameter.
    g.twoWay.push_back({"get_normal_with_selection", Bytes("C0 01 C1" + kAdBytes + "01" + kSelBytes),
                        Layout(GetNormal(kAd + kSel))});
    // Belongs in pduRead because the bytes do not come back unchanged: 02 is read as present, and
    // the XML does not record the value, so 01 is written.
    g.pduRead.push_back({"get_normal_presence_byte_02_is_present",
                         Bytes("C0 01 C1" + kAdBytes + "02" + kSelBytes), Layout(GetNormal(kAd + kSel)),
                         Bytes("C0 01 C1" + kAdBytes + "01" + kSelBytes)});
    // The block number takes four bytes, shown as eight hex digits with the leading zeros kept.
    g.twoWay.push_back(
        {"get_next_data_block", Bytes("C0 02 C1 00 00 00 01"),
         Layout(Get(Node("GetRequestForNextDataBlock", kIid + Leaf("BlockNumber", "00000001"))))});
    // The presence byte belongs to the item and not to the list, so after the count 02 the first
    // descriptor ends with 00 and the second with 01 and its selection.
    g.twoWay.push_back({"get_with_list_mixed_selection",
                        Bytes("C0 03 C1 02" + kAdBytes + "00" + kAdBytes + "01" + kSelBytes),
                        Layout(Get(Node("GetRequestWithList", kIid + List("AttributeDescriptorList", "02",
                                                                          WithSel("") + WithSel(kSel)))))});
    // A count of 00 is valid, and the list element is still written, with Qty 00 and nothing
    // inside.
    g.twoWay.push_back(
        {"get_with_empty_list", Bytes("C0 03 C1 00"),
         Layout(Get(Node("GetRequestWithList", kIid + List("AttributeDescriptorList", "00", ""))))});
    // 128 is the first count that no longer fits one byte below 80. The wire form is 81,
    // announcing one count byte, and then 80. Qty shows the count itself in hex, 80, without the
    // 81.
    g.twoWay.push_back(
        {"get_with_list_of_128_counts_81_80", Bytes("C0 03 C1 81 80" + Times(kAdBytes + "00", 128)),
         Layout(Get(Node("GetRequestWithList",
                         kIid + List("AttributeDescriptorList", "80", Times(WithSel(""), 128)))))});
    // The request choices end at 3, so 4 is refused right after the tag byte, before an invoke id
    // is read.
    g.errors.push_back(P("get_request_tag_4", "C0 04|", "T_GetRequest : illegal Tag 4"));
    g.errors.push_back(X("get_request_holding_text", "<GetRequest>@x", "T_GetRequest : illegal choice"));
    // GetResponseNormal is a known element name, but it belongs to the response. The choice fails
    // on it just as it does on plain text.
    g.errors.push_back(X("get_request_holding_a_response_variant", "<GetRequest><GetResponseNormal>@" + kIid,
                         "T_GetRequest : illegal choice"));
    // The class id 0008 is complete, but one byte of the six-byte instance id is there when the
    // input ends.
    g.errors.push_back(
        P("get_pdu_ends_inside_descriptor", "C0 01 C1 00 08 00|", "TStringWrapper: No more bytes"));
    // 83 announces three length bytes, and lengths are read from at most two. The message shows
    // the whole byte in decimal, 0x83 = 131, and not the three.
    g.errors.push_back(
        P("get_list_count_83", "C0 03 C1 83|", "Length 131 of variable-length integer is not implemented"));
    // Get-Response
    g.twoWay.push_back({"get_response_normal_data", Bytes("C4 01 C1 00 11 05"),
                        Layout(GetResp(Node("GetResponseNormal",
                                            kIid + Node("Result", Node("Data", Leaf("Unsigned", "05"))))))});
    // The byte after the invoke id chooses the result: 00 is followed by a Data value, 01 by an
    // error code. Here 04 is ObjectUndefined.
    g.twoWay.push_back(
        {"get_response_normal_error", Bytes("C4 01 C1 01 04"),
         Layout(GetResp(
             Node("GetResponseNormal", kIid + Node("Result", Leaf("DataAccessError", "ObjectUndefined")))))});
    // Two elements named Result are nested here. The outer one holds the block, the inner one the
    // choice: 00 for raw data, then length 03 and its bytes. The inner 00 is easily taken for part
    // of the block number 00 00 00 01 before it.
    g.twoWay.push_back(
        {"get_response_data_block_raw", Bytes("C4 02 C1 00 00 00 00 01 00 03 01 02 03"),
         Layout(GetResp(Node("GetResponseWithDataBlock",
                             kIid + Node("Result", Leaf("LastBlock", "00") + Leaf("BlockNumber", "00000001") +
                                                       Node("Result", Leaf("RawData", "010203"))))))});
    // Unlike a presence byte, the last-block byte has an element of its own, so its value 02 is
    // kept and written back unchanged. That is why this is a two-way case. The choice 01 then
    // takes the code 0D.
    g.twoWay.push_back(
        {"get_response_data_block_error_last_block_02", Bytes("C4 02 C1 02 00 00 00 02 01 0D"),
         Layout(GetResp(Node("GetResponseWithDataBlock",
                             kIid + Node("Result", Leaf("LastBlock", "02") + Leaf("BlockNumber", "00000002") +
                                                       Node("Result", Leaf("DataAccessResult",
                                                                           "ScopeOfAccessViolated"))))))});
    // The final two zeros are the choice for raw data and a length of zero, which gives a RawData
    // element with an empty value.
    g.twoWay.push_back(
        {"get_response_data_block_empty_raw_data", Bytes("C4 02 C1 01 00 00 00 03 00 00"),
         Layout(GetResp(Node("GetResponseWithDataBlock",
                             kIid + Node("Result", Leaf("LastBlock", "01") + Leaf("BlockNumber", "00000003") +
                                                       Node("Result", Leaf("RawData", ""))))))});
    // The items stand directly inside Result with no element around each one. After the count 02,
    // "00 11 05" is the data and "01 04" the error.
    g.twoWay.push_back({"get_response_list_mixes_data_and_errors", Bytes("C4 03 C1 02 00 11 05 01 04"),
                        Layout(GetResp(Node("GetResponseWithList",
                                            kIid + List("Result", "02",
                                                        Node("Data", Leaf("Unsigned", "05")) +
                                                            Leaf("DataAccessError", "ObjectUndefined")))))});
    g.errors.push_back(P("get_response_tag_4", "C4 04|", "T_GetResponse : illegal Tag 4"));
    // The named codes jump from 04 to 09, so 05 is a complete byte without a name. This input
    // carries no bar, unlike the cases that stop at a tag.
    g.errors.push_back(
        P("get_response_unnamed_result_5", "C4 01 C1 01 05", "T_DataAccessResult: case range"));
    g.errors.push_back(P("get_data_result_tag_2", "C4 01 C1 02|", "T_GetDataResult : illegal Tag 2"));
    // RawData is an alternative of the data block result only, as the next cases show from the
    // other side: the normal result takes Data or DataAccessError.
    g.errors.push_back(X("get_data_result_holding_raw_data",
                         GetResp(Node("GetResponseNormal", kIid + "<Result><RawData Value=\"00\" />@")),
                         "T_GetDataResult : illegal choice"));
    g.errors.push_back(
        P("data_block_result_tag_2", "C4 02 C1 00 00 00 00 01 02|", "T_DataBlockGResult : illegal Tag 2"));
    // The same kind of error code has two element names. Inside a data block it is
    // DataAccessResult, so the DataAccessError of the normal response is refused.
    g.errors.push_back(X("data_block_result_holding_data_access_error",
                         "<GetResponse><GetResponseWithDataBlock>" + kIid + "<Result>" +
                             Leaf("LastBlock", "00") + Leaf("BlockNumber", "00000001") +
                             "<Result><DataAccessError Value=\"Success\" />@",
                         "T_DataBlockGResult : illegal choice"));
    // The mark stands after the stop tag, because the number of items is known once the list is
    // closed.
    g.errors.push_back(X("get_result_list_qty_mismatch",
                         "<GetResponse><GetResponseWithList>" + kIid + "<Result Qty=\"03\">" +
                             Leaf("DataAccessError", "Success") + "</Result>@",
                         "T_ListOfGetDataResult: ExpectedQty=3, ActualQty=1"));
    // Descriptors and identifiers
    g.errors.push_back(X("invoke_id_two_bytes",
                         "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"C1C1\" />@",
                         "T_InvokeIdAndPriority: Illegal data size"));
    // A class id is two bytes, and a short value is refused instead of being filled up with zeros.
    g.errors.push_back(
        X("class_id_one_byte",
          "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor><ClassId Value=\"08\" />@",
          "T_ClassId: Illegal data size"));
    // The six-byte instance id is checked by the octet string type, so this message gives the
    // expected and the found size, unlike its neighbours.
    g.errors.push_back(X("instance_id_five_bytes",
                         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor>" +
                             Leaf("ClassId", "0008") + "<InstanceId Value=\"0000010000\" />@",
                         "TOctetString: Illegal data size, expected 6, found 5"));
    g.errors.push_back(X("attribute_id_two_bytes",
                         "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor>" +
                             Leaf("ClassId", "0008") + Leaf("InstanceId", "0000010000FF") +
                             "<AttributeId Value=\"0202\" />@",
                         "T_ObjectAttributeId: Illegal data size"));
    // An empty value is well-formed hex of zero bytes, so it fails on the size and not on the
    // characters.
    g.errors.push_back(X("method_id_empty",
                         "<ActionRequest><ActionRequestNormal>" + kIid + "<MethodDescriptor>" +
                             Leaf("ClassId", "0046") + Leaf("InstanceId", "000060030AFF") +
                             "<MethodId Value=\"\" />@",
                         "T_ObjectMethodId: Illegal data size"));
    // The selector is reported under the name of its number type, T_Unsigned8, and not under its
    // element name.
    g.errors.push_back(X("access_selector_two_bytes",
                         "<GetRequest><GetRequestNormal>" + kIid + kAd +
                             "<AccessSelection><AccessSelector Value=\"0101\" />@",
                         "T_Unsigned8: Illegal data size"));
    // The value has the right four digits, so the lower-case a alone causes the failure.
    g.errors.push_back(
        X("lower_case_hex_digit",
          "<GetRequest><GetRequestNormal>" + kIid + "<AttributeDescriptor><ClassId Value=\"000a\" />@",
          "HexStrToByteStr: Illegal character"));
    // A leaf has to close itself. With a separate stop tag, the reader finds that tag where the
    // next field, InstanceId, should start.
    g.errors.push_back(X("leaf_with_separate_stop_tag",
                         "<GetRequest><GetRequestNormal>" + kIid +
                             "<AttributeDescriptor><ClassId Value=\"0008\"></ClassId>@",
                         "Start tag InstanceId expected"));
    // After the descriptor the selection is optional. An element other than AccessSelection counts
    // as no selection, so the message asks for the item's stop tag.
    g.errors.push_back(X("descriptor_with_selection_followed_by_other_element",
                         kGetListHead +
                             "<AttributeDescriptorList Qty=\"01\"><_AttributeDescriptorWithSelection>" + kAd +
                             "<InvokeIdAndPriority Value=\"C1\" />@",
                         "Stop tag _AttributeDescriptorWithSelection expected"));
    // Qty is read as hex, 0A = 10, while the message prints both numbers in decimal.
    g.errors.push_back(
        X("descriptor_list_qty_counts_hexadecimal",
          kGetListHead + "<AttributeDescriptorList Qty=\"0A\">" + WithSel("") + "</AttributeDescriptorList>@",
          "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=10, ActualQty=1"));
    // Even an empty list needs separate start and stop tags, the opposite of the rule for leaves.
    g.errors.push_back(X("descriptor_list_self_closing",
                         kGetListHead + "<AttributeDescriptorList Qty=\"00\" /></GetRequestWithList>@",
                         "Stop tag AttributeDescriptorList expected"));
    g.errors.push_back(X("descriptor_list_qty_lower_case",
                         kGetListHead + "<AttributeDescriptorList Qty=\"0a\">@",
                         "HexToInt: illegal character"));
    // When the text ends inside an open list, the count is what gets reported, and not the stop
    // tag that did not come.
    g.errors.push_back(X("descriptor_list_cut_off_at_end_of_text",
                         kGetListHead + "<AttributeDescriptorList Qty=\"01\">  @",
                         "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=1, ActualQty=0"));
    g.errors.push_back(X("leaf_without_value", "<GetRequest><GetRequestNormal><InvokeIdAndPriority />@",
                         "\"Value\" expected"));
    g.errors.push_back(
        X("method_descriptor_list_text_between_items",
          "<ActionRequest><ActionRequestWithList>" + kIid + "<MethodDescriptorList Qty=\"01\">@x",
          "T_ListOfMethodDescriptor: UnexpectedKeyword"));
    // Set-Request and Set-Response
    g.twoWay.push_back(
        {"set_normal", Bytes("C1 01 C1" + kAdBytes + "00 11 05"),
         Layout(Set(Node("SetRequestNormal", kIid + kAd + Node("Value", Leaf("Unsigned", "05")))))});
    // The value has no presence byte of its own. Behind the selection 01 11 05 it starts directly
    // with its Data tag 12.
    g.twoWay.push_back({"set_normal_with_selection",
                        Bytes("C1 01 C1" + kAdBytes + "01" + kSelBytes + "12 00 01"),
                        Layout(Set(Node("SetRequestNormal",
                                        kIid + kAd + kSel + Node("Value", Leaf("LongUnsigned", "0001")))))});
    // After the descriptor come six bytes that need care: 00 for no selection, 00 for not the last
    // block and 00 00 00 01 for the number. The length 02 and the raw data follow.
    g.twoWay.push_back({"set_with_first_data_block",
                        Bytes("C1 02 C1" + kAdBytes + "00 00 00 00 00 01 02 0A 0B"),
                        Layout(Set(Node("SetRequestWithFirstDataBlock",
                                        kIid + kAd + Block("DataBlock", "00", "00000001", "0A0B"))))});
    g.twoWay.push_back({"set_with_first_data_block_and_selection",
                        Bytes("C1 02 C1" + kAdBytes + "01" + kSelBytes + "01 00 00 00 01 00"),
                        Layout(Set(Node("SetRequestWithFirstDataBlock",
                                        kIid + kAd + kSel + Block("DataBlock", "01", "00000001", ""))))});
    g.twoWay.push_back(
        {"set_with_data_block", Bytes("C1 03 C1 01 00 00 00 02 02 0A 0B"),
         Layout(Set(Node("SetRequestWithDataBlock", kIid + Block("DataBlock", "01", "00000002", "0A0B"))))});
    // One descriptor stands beside two values. Each list is checked against its own count, and the
    // two counts are not compared.
    g.twoWay.push_back(
        {"set_with_list_counts_independent", Bytes("C1 04 C1 01" + kAdBytes + "00 02 11 05 12 00 01"),
         Layout(
             Set(Node("SetRequestWithList",
                      kIid + List("AttributeDescriptorList", "01", WithSel("")) +
                          List("ValueList", "02", Leaf("Unsigned", "05") + Leaf("LongUnsigned", "0001")))))});
    // The element name ends in Datablock with a small b. The capital form is refused by a case
    // further down, so the spelling has to stay.
    g.twoWay.push_back({"set_with_list_and_first_data_block_empty_raw",
                        Bytes("C1 05 C1 01" + kAdBytes + "00 01 00 00 00 01 00"),
                        Layout(Set(Node("SetRequestWithListAndWithFirstDatablock",
                                        kIid + List("AttributeDescriptorList", "01", WithSel("")) +
                                            Block("DataBlock", "01", "00000001", ""))))});
    g.twoWay.push_back(
        {"set_response_normal", Bytes("C5 01 C1 03"),
         Layout(SetResp(Node("SetResponseNormal", kIid + Leaf("Result", "ReadWriteDenied"))))});
    g.twoWay.push_back(
        {"set_response_for_data_block", Bytes("C5 02 C1 00 00 00 05"),
         Layout(SetResp(Node("SetResponseForDataBlock", kIid + Leaf("BlockNumber", "00000005"))))});
    g.twoWay.push_back(
        {"set_response_for_last_data_block", Bytes("C5 03 C1 00 00 00 00 02"),
         Layout(SetResp(Node("SetResponseForLastDataBlock",
                             kIid + Leaf("Result", "Success") + Leaf("BlockNumber", "00000002"))))});
    // The result codes 00 and 0C come with their own count, and the block number follows the list.
    g.twoWay.push_back({"set_response_for_last_data_block_with_list", Bytes("C5 04 C1 02 00 0C 00 00 00 03"),
                        Layout(SetResp(Node("SetResponseForLastDataBlockWithList",
                                            kIid +
                                                List("Result", "02",
                                                     Leaf("_DataAccessResult", "Success") +
                                                         Leaf("_DataAccessResult", "TypeUnmatched")) +
                                                Leaf("BlockNumber", "00000003"))))});
    // The count 10 is hex for the sixteen codes, matched one by one with the items built from
    // `dar`.
    g.twoWay.push_back({"set_response_with_list_every_result_name",
                        Bytes("C5 05 C1 10 00 01 02 03 04 09 0B 0C 0D 0E 0F 10 11 12 13 FA"),
                        Layout(SetResp(Node("SetResponseWithList", kIid + List("Result", "10", darItems))))});
    g.twoWay.push_back({"set_response_with_empty_list", Bytes("C5 05 C1 00"),
                        Layout(SetResp(Node("SetResponseWithList", kIid + List("Result", "00", ""))))});
    // 300 is 0x012C: 82 announces two count bytes, 01 2C follow, and Qty shows all four digits.
    g.twoWay.push_back(
        {"set_response_with_list_of_300_counts_82", Bytes("C5 05 C1 82 01 2C " + Times("00 ", 300)),
         Layout(SetResp(
             Node("SetResponseWithList",
                  kIid + List("Result", "012C", Times(Leaf("_DataAccessResult", "Success"), 300)))))});
    // 65536 needs a third length byte, one more than the writer supports, so complete and
    // well-formed XML still fails. The text carries no mark.
    g.errors.push_back(
        X("set_response_with_list_of_65536_is_too_long",
          SetResp(Node("SetResponseWithList",
                       kIid + List("Result", "10000", Times(Leaf("_DataAccessResult", "Success"), 65536)))),
          "Coding of variable-lenght integer 65536 not implemented"));
    g.errors.push_back(P("set_request_tag_6", "C1 06|", "T_SetRequest : illegal Tag 6"));
    g.errors.push_back(P("set_response_tag_6", "C5 06|", "T_SetResponse : illegal Tag 6"));
    g.errors.push_back(X("set_request_holding_a_get_variant", "<SetRequest><GetRequestNormal>@",
                         "T_SetRequest : illegal choice"));
    g.errors.push_back(X("set_response_holding_a_request_variant", "<SetResponse><SetRequestNormal>@",
                         "T_SetResponse : illegal choice"));
    // The name differs from the accepted one in one letter. It is no keyword at all, so the
    // message is about an unknown identifier and not about an illegal choice.
    g.errors.push_back(X("set_list_and_first_block_capital_b_is_no_keyword",
                         "<SetRequest><SetRequestWithListAndWithFirstDataBlock>@",
                         "Unknown Identifier SetRequestWithListAndWithFirstDataBlock"));
    g.errors.push_back(X("result_name_lower_case",
                         "<SetResponse><SetResponseNormal>" + kIid + "<Result Value=\"success\" />@",
                         "T_DataAccessResult: illegal element success"));
    // 0x14 = 20 is the first code after 13, the last one before the gap that ends at FA.
    g.errors.push_back(P("set_response_unnamed_result_20", "C5 01 C1 14", "T_DataAccessResult: case range"));
    g.errors.push_back(X("value_list_qty_mismatch",
                         "<SetRequest><SetRequestWithList>" + kIid +
                             List("AttributeDescriptorList", "01", WithSel("")) + "<ValueList Qty=\"02\">" +
                             Leaf("Unsigned", "05") + "</ValueList>@",
                         "T_ListOfData: ExpectedQty=2, ActualQty=1"));
    g.errors.push_back(X("data_access_result_list_text_between_items",
                         "<SetResponse><SetResponseWithList>" + kIid + "<Result Qty=\"01\">@?",
                         "T_ListOfDataAccessResult: UnexpectedKeyword"));
    g.errors.push_back(
        X("last_block_two_bytes",
          "<SetRequest><SetRequestWithDataBlock>" + kIid + "<DataBlock><LastBlock Value=\"0001\" />@",
          "T_Boolean: Illegal data size"));
    g.errors.push_back(X("block_number_two_bytes",
                         "<SetRequest><SetRequestWithDataBlock>" + kIid + "<DataBlock>" +
                             Leaf("LastBlock", "01") + "<BlockNumber Value=\"0001\" />@",
                         "T_Unsigned32: Illegal data size"));
    // Action-Request and Action-Response
    g.twoWay.push_back({"action_normal", Bytes("C3 01 C1" + kMdBytes + "00"),
                        Layout(Action(Node("ActionRequestNormal", kIid + Md("MethodDescriptor"))))});
    // The 01 after the descriptor announces the parameters, and 0F 05 is an integer with the value
    // 5.
    g.twoWay.push_back({"action_normal_with_parameters", Bytes("C3 01 C1" + kMdBytes + "01 0F 05"),
                        Layout(Action(Node("ActionRequestNormal",
                                           kIid + Md("MethodDescriptor") +
                                               Node("MethodInvocationParameters", Leaf("Integer", "05")))))});
    g.twoWay.push_back(
        {"action_next_parameter_block", Bytes("C3 02 C1 00 00 00 07"),
         Layout(Action(Node("ActionRequestForNextPBlock", kIid + Leaf("BlockNumber", "00000007"))))});
    // The parameters are a list of Data values with its own count, here one null value for two
    // methods. Neither list has presence bytes.
    g.twoWay.push_back(
        {"action_with_list", Bytes("C3 03 C1 02" + kMdBytes + kMdBytes + "01 00"),
         Layout(Action(Node(
             "ActionRequestWithList",
             kIid + List("MethodDescriptorList", "02", Md("_MethodDescriptor") + Md("_MethodDescriptor")) +
                 List("MethodInvocationParameters", "01", Empty("NullData")))))});
    // A request with a block has no presence byte after the descriptor. The first 00 is already
    // the last-block flag, followed by the number 00 00 00 01, the length 01 and AA.
    g.twoWay.push_back(
        {"action_with_first_parameter_block", Bytes("C3 04 C1" + kMdBytes + "00 00 00 00 01 01 AA"),
         Layout(Action(Node("ActionRequestWithFirstPBlock",
                            kIid + Md("MethodDescriptor") + Block("PBlock", "00", "00000001", "AA"))))});
    g.twoWay.push_back(
        {"action_with_list_and_first_parameter_block", Bytes("C3 05 C1 01" + kMdBytes + "01 00 00 00 02 00"),
         Layout(Action(Node("ActionRequestWithListAndFirstPBlock",
                            kIid + List("MethodDescriptorList", "01", Md("_MethodDescriptor")) +
                                Block("PBlock", "01", "00000002", ""))))});
    g.twoWay.push_back(
        {"action_with_parameter_block", Bytes("C3 06 C1 01 00 00 00 03 02 AA BB"),
         Layout(Action(Node("ActionRequestWithPBlock", kIid + Block("PBlock", "01", "00000003", "AABB"))))});
    g.twoWay.push_back({"action_response_normal", Bytes("C7 01 C1 00 00"),
                        Layout(ActionResp(Node("ActionResponseNormal", kIid + Leaf("Result", "Success"))))});
    // Four bytes follow the invoke id: result 00, presence 01, choice 01 for an error instead of
    // data, and its code 04.
    g.twoWay.push_back(
        {"action_response_normal_return_error", Bytes("C7 01 C1 00 01 01 04"),
         Layout(ActionResp(Node("ActionResponseNormal",
                                kIid + Leaf("Result", "Success") +
                                    Node("ReturnParameters", Leaf("DataAccessError", "ObjectUndefined")))))});
    g.twoWay.push_back({"action_response_with_parameter_block", Bytes("C7 02 C1 01 00 00 00 01 01 FF"),
                        Layout(ActionResp(Node("ActionResponseWithPBlock",
                                               kIid + Block("PBlock", "01", "00000001", "FF"))))});
    // The first item is "00 01 00 11 05": success, return parameters present, data, unsigned 5.
    // The second is "0F 00", a result without return parameters.
    g.twoWay.push_back(
        {"action_response_with_list_optional_return", Bytes("C7 03 C1 02 00 01 00 11 05 0F 00"),
         Layout(ActionResp(
             Node("ActionResponseWithList",
                  kIid + List("ListOfSingleActionResponse", "02",
                              Node("_SingleActionResponse",
                                   Leaf("Result", "Success") +
                                       Node("ReturnParameters", Node("Data", Leaf("Unsigned", "05")))) +
                                  Node("_SingleActionResponse", Leaf("Result", "LongActionAborted"))))))});
    // Depends on actionBytes and actionItems having the same thirteen entries in the same order,
    // 0D on the wire and in Qty.
    g.twoWay.push_back(
        {"action_response_with_list_every_result_name", Bytes("C7 03 C1 0D " + actionBytes),
         Layout(ActionResp(
             Node("ActionResponseWithList", kIid + List("ListOfSingleActionResponse", "0D", actionItems))))});
    g.twoWay.push_back(
        {"action_response_for_next_parameter_block", Bytes("C7 04 C1 00 00 00 02"),
         Layout(ActionResp(Node("ActionResponseForNextPBlock", kIid + Leaf("BlockNumber", "00000002"))))});
    g.errors.push_back(P("action_request_tag_7", "C3 07|", "T_ActionRequest : illegal Tag 7"));
    g.errors.push_back(P("action_response_tag_5", "C7 05|", "T_ActionResponse : illegal Tag 5"));
    g.errors.push_back(X("action_request_holding_a_response_variant",
                         "<ActionRequest><ActionResponseNormal>@", "T_ActionRequest : illegal choice"));
    g.errors.push_back(X("action_response_holding_a_request_variant",
                         "<ActionResponse><ActionRequestNormal>@", "T_ActionResponse : illegal choice"));
    // The set service repeats With in its combined name, but the action service does not: the
    // accepted form is ActionRequestWithListAndFirstPBlock.
    g.errors.push_back(X("action_list_and_with_first_block_is_no_keyword",
                         "<ActionRequest><ActionRequestWithListAndWithFirstPBlock>@",
                         "Unknown Identifier ActionRequestWithListAndWithFirstPBlock"));
    // The parameters are optional, so an element of another name ends the fields, and the stop tag
    // is expected in its place.
    g.errors.push_back(X("action_normal_followed_by_other_element",
                         "<ActionRequest><ActionRequestNormal>" + kIid + Md("MethodDescriptor") + "<Value>@",
                         "Stop tag ActionRequestNormal expected"));
    // 0x11 = 17 has a name among the data access results but none among the action results, whose
    // codes go from 10 to FA.
    g.errors.push_back(
        P("action_response_unnamed_result_17", "C7 01 C1 11 00", "T_ActionResult: case range"));
    // The same border seen from the XML: a name known to the set results is not accepted for an
    // action.
    g.errors.push_back(
        X("action_result_takes_no_set_names",
          "<ActionResponse><ActionResponseNormal>" + kIid + "<Result Value=\"LongSetOrWriteAborted\" />@",
          "T_ActionResult: illegal element LongSetOrWriteAborted"));
    g.errors.push_back(X("single_action_response_list_qty_mismatch",
                         "<ActionResponse><ActionResponseWithList>" + kIid +
                             "<ListOfSingleActionResponse Qty=\"01\"></ListOfSingleActionResponse>@",
                         "T_ListOfSingleActionResponse: ExpectedQty=1, ActualQty=0"));
    g.errors.push_back(X("method_descriptor_list_qty_mismatch",
                         "<ActionRequest><ActionRequestWithList>" + kIid +
                             "<MethodDescriptorList Qty=\"03\">" + Md("_MethodDescriptor") +
                             Md("_MethodDescriptor") + "</MethodDescriptorList>@",
                         "T_ListOfMethodDescriptor: ExpectedQty=3, ActualQty=2"));
}

} // namespace tex
