// SPDX-License-Identifier: MIT
// Get, Set and Action with their descriptors, selective access, lists, results and data blocks: values
// that convert both ways, non-canonical forms that are read, and failures with their texts and positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

// Class 8, logical name 0.0.1.0.0.255, attribute 2; class 70, 0.0.96.3.10.255, method 1.
const std::string kAttr = "00 08 00 00 01 00 00 FF 02";
// Two bytes of class id, six of instance id and one of method id, so 70 is 00 46 and 96 is 60.
// Like kAttr this is hexadecimal text, not raw bytes: the cases join it with the text before and
// after it and pass the whole to Bytes. It has no space at either end, so a caller brings its own,
// as in "C3 01 C1 " + kMethod + " 00".
const std::string kMethod = "00 46 00 00 60 03 0A FF 01";

// The XML side of kAttr: 00 08 becomes 0008, 00 00 01 00 00 FF becomes 0000010000FF, and 02 stays
// 02. The two constants must change together, since the cases put one in the PDU and the other in
// the expected XML. There is no line break after the last tag, because the helpers that take these
// lines add the one that follows.
const std::string kAttrLines = Crlf(R"(
<AttributeDescriptor>
  <ClassId Value="0008" />
  <InstanceId Value="0000010000FF" />
  <AttributeId Value="02" />
</AttributeDescriptor>)");
// A list holds the descriptor one level deeper, inside an item element that could also hold an
// access selection. This item has none, so its bytes are kAttr followed by the presence byte 00.
// It is built from kAttrLines and must stay below it, since constants of one source file are
// initialised in the order they are defined.
const std::string kAttrItemLines = "<_AttributeDescriptorWithSelection>\r\n" + Indent(kAttrLines, 1) +
                                   "\r\n</_AttributeDescriptorWithSelection>";

// The method descriptor under the element name its holder gives it.
std::string MethodLines(std::string_view name, std::string_view classId = "0046",
                        std::string_view methodId = "01") {
    // The element name is needed twice, and a string_view cannot be joined to a literal with +, so
    // it is copied into a string first.
    std::string n(name);
    // Only the class and method ids can vary; the instance id is fixed to the one in kMethod. With
    // the default ids the lines match kMethod, while "000F" and "02" match 00 0F 00 00 60 03 0A FF
    // 02. The text ends without a line break, as Apdu and ListLines write a break before each item
    // and before their own stop tag.
    return "<" + n + ">\r\n  <ClassId Value=\"" + std::string(classId) +
           "\" />\r\n  <InstanceId Value=\"000060030AFF\" />\r\n  <MethodId Value=\"" +
           std::string(methodId) + "\" />\r\n</" + n + ">";
}

// An APDU as PduToXml writes it: the service's element, the variant's element, the invoke id C1 and
// the variant's other fields, each given as its lines.
std::string Apdu(std::string_view service, std::string_view variant,
                 std::initializer_list<std::string> fields) {
    // Copies again, because both names are used for a start tag and a stop tag.
    std::string s(service), v(variant);
    // The invoke id is fixed, so a PDU paired with this text must have C1 as its third byte. In a
    // Set-Request such as C1 01 C1 the first C1 is the service's tag and only the last one is the
    // invoke id.
    std::string xml = "<" + s + ">\r\n  <" + v + ">\r\n    <InvokeIdAndPriority Value=\"C1\" />";
    // The fields must be given in the order of their bytes in the PDU, since they are written as
    // they come. Indent moves a field's lines two levels in, under the service and the variant, so
    // callers write each field as if it stood at the left margin.
    for (const std::string &f : fields)
        xml += "\r\n" + Indent(f, 2);
    // The text ends at the last stop tag with no line break, and the expected XML of the cases
    // built here therefore has none either.
    return xml + "\r\n  </" + v + ">\r\n</" + s + ">";
}

// A list element with Qty and its items' lines.
std::string ListLines(std::string_view name, std::string_view qty, std::initializer_list<std::string> items) {
    // Copied for the same reason as in MethodLines: the name opens and closes the element.
    std::string n(name);
    // The count is given by the caller as hexadecimal digits and is not checked against the items,
    // so a case with a wrong Qty would only show up when it is compared. Two items need "02".
    std::string xml = "<" + n + " Qty=\"" + std::string(qty) + "\">";
    // The line break stands before each item, not after it, so an empty list comes out as a start
    // tag and a stop tag on two lines. It is not shortened to one self-closing tag, a form that
    // get_request_list_self_closing in XmlErrors shows to be refused.
    for (const std::string &i : items)
        xml += "\r\n" + Indent(i, 1);
    return xml + "\r\n</" + n + ">";
}

// A data block (DataBlock, PBlock or the block of a Get-Response) holding its last result line.
std::string BlockLines(std::string_view name, std::string_view last, std::string_view number,
                       const std::string &content) {
    // The name differs by service: DataBlock in Set, PBlock in Action and Result in a
    // Get-Response.
    std::string n(name);
    // The order follows the bytes: one for the last-block flag, four for the block number, then
    // the content. For 01 00 00 00 02 02 0A 0B that gives last "01", number "00000002" and a
    // RawData line with 0A0B. In a Get-Response the content is not the RawData line itself but an
    // inner Result element around either the raw data or an error.
    return "<" + n + ">\r\n  <LastBlock Value=\"" + std::string(last) + "\" />\r\n  <BlockNumber Value=\"" +
           std::string(number) + "\" />\r\n" + Indent(content, 1) + "\r\n</" + n + ">";
}

// One element on one line with its value in an attribute, the form of simple fields, without
// indentation or line break. The value is put in as it is, with no escaping, so it suits names and
// hexadecimal digits. An empty value is kept as Value="", which is what raw data or an octet
// string of length 00 is written as.
std::string Line(std::string_view name, std::string_view value) {
    std::string line = "<";
    line.append(name).append(" Value=\"").append(value).append("\" />");
    return line;
}

// Get-Request (C0) and Get-Response (C4) in their three variants each, picked by the second byte:
// 01 normal, 02 for blocks, 03 with a list. Each entry gives a name, the PDU and the XML, and must
// hold in both directions, so only the canonical bytes and the exact layout of the written XML
// belong here.
std::vector<TwoWayCase> GetCases() {
    // In the first entry the bytes after kAttr are 01 for a selection that is present, 01 for its
    // selector, then 02 02 for a structure of two elements, each a 06 with four bytes. In the
    // responses a choice byte comes before the result: 00 means data and 01 an error. So 01 04 00
    // 11 05 01 FA reads as ObjectUndefined, an unsigned 05 and OtherReason, and in the block
    // responses 00 03 01 02 03 is three raw bytes while 01 13 is DataBlockNumberInvalid.
    return {
        {"get_request_normal_with_selection",
         Bytes("C0 01 C1 " + kAttr + " 01 01 02 02 06 00 00 00 01 06 00 00 00 0A"),
         Apdu("GetRequest", "GetRequestNormal", {kAttrLines, Crlf(R"(
<AccessSelection>
  <AccessSelector Value="01" />
  <AccessParameters>
    <Structure Qty="02">
      <DoubleLongUnsigned Value="00000001" />
      <DoubleLongUnsigned Value="0000000A" />
    </Structure>
  </AccessParameters>
</AccessSelection>)")})},
        {"get_request_next_block", Bytes("C0 02 C1 00 00 00 01"),
         Apdu("GetRequest", "GetRequestForNextDataBlock", {Line("BlockNumber", "00000001")})},
        {"get_request_with_list",
         Bytes("C0 03 C1 02 " + kAttr + " 00 00 03 01 00 5E 5B 00 FF 03 01 02 12 00 05"),
         Apdu("GetRequest", "GetRequestWithList",
              {ListLines("AttributeDescriptorList", "02", {kAttrItemLines, Crlf(R"(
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
</_AttributeDescriptorWithSelection>)")})})},
        {"get_request_with_empty_list", Bytes("C0 03 C1 00"),
         Apdu("GetRequest", "GetRequestWithList", {ListLines("AttributeDescriptorList", "00", {})})},
        {"get_response_normal_error", Bytes("C4 01 C1 01 04"),
         Apdu("GetResponse", "GetResponseNormal",
              {"<Result>\r\n  " + Line("DataAccessError", "ObjectUndefined") + "\r\n</Result>"})},
        {"get_response_normal_data", Bytes("C4 01 C1 00 09 06 00 00 01 00 00 FF"),
         Apdu("GetResponse", "GetResponseNormal", {Crlf(R"(
<Result>
  <Data>
    <OctetString Value="0000010000FF" />
  </Data>
</Result>)")})},
        {"get_response_data_block", Bytes("C4 02 C1 00 00 00 00 01 00 03 01 02 03"),
         Apdu("GetResponse", "GetResponseWithDataBlock",
              {BlockLines("Result", "00", "00000001",
                          "<Result>\r\n  " + Line("RawData", "010203") + "\r\n</Result>")})},
        {"get_response_data_block_error", Bytes("C4 02 C1 01 00 00 00 02 01 13"),
         Apdu("GetResponse", "GetResponseWithDataBlock",
              {BlockLines("Result", "01", "00000002",
                          "<Result>\r\n  " + Line("DataAccessResult", "DataBlockNumberInvalid") +
                              "\r\n</Result>")})},
        {"get_response_with_list", Bytes("C4 03 C1 03 01 04 00 11 05 01 FA"),
         Apdu("GetResponse", "GetResponseWithList", {Crlf(R"(
<Result Qty="03">
  <DataAccessError Value="ObjectUndefined" />
  <Data>
    <Unsigned Value="05" />
  </Data>
  <DataAccessError Value="OtherReason" />
</Result>)")})},
    };
}

// Set-Request (C1) has variants 01 to 05 and so has Set-Response (C5). The pairs with and without
// selection, and with and without a list, show where the optional and repeated parts sit among the
// fixed ones.
std::vector<TwoWayCase> SetCases() {
    // Bytes 01 01 00 after the descriptor: present, selector 1, null data as the parameter. Two
    // cases share it, one followed by a value and one by a data block, which shows that reading
    // goes on at the right byte after a selection.
    const std::string selection = Crlf(R"(
<AccessSelection>
  <AccessSelector Value="01" />
  <AccessParameters>
    <NullData />
  </AccessParameters>
</AccessSelection>)");
    // Zeros need care here. In set_request_first_block the bytes 00 00 00 00 00 01 02 0A 0B are no
    // selection, not the last block, block number 1 in four bytes, then length 2 and the data.
    // With a selection, 01 01 00 takes the place of the first 00. In the responses for a last
    // block the result comes before the block number: 02 00 11 00 00 00 03 is two results, Success
    // and LongSetOrWriteAborted, then block 3.
    return {
        {"set_request_normal", Bytes("C1 01 C1 " + kAttr + " 00 12 00 05"),
         Apdu("SetRequest", "SetRequestNormal",
              {kAttrLines, "<Value>\r\n  " + Line("LongUnsigned", "0005") + "\r\n</Value>"})},
        {"set_request_normal_with_selection", Bytes("C1 01 C1 " + kAttr + " 01 01 00 03 01"),
         Apdu("SetRequest", "SetRequestNormal",
              {kAttrLines, selection, "<Value>\r\n  " + Line("Boolean", "01") + "\r\n</Value>"})},
        {"set_request_first_block", Bytes("C1 02 C1 " + kAttr + " 00 00 00 00 00 01 02 0A 0B"),
         Apdu("SetRequest", "SetRequestWithFirstDataBlock",
              {kAttrLines, BlockLines("DataBlock", "00", "00000001", Line("RawData", "0A0B"))})},
        {"set_request_first_block_with_selection", Bytes("C1 02 C1 " + kAttr + " 01 01 00 00 00 00 00 01 00"),
         Apdu("SetRequest", "SetRequestWithFirstDataBlock",
              {kAttrLines, selection, BlockLines("DataBlock", "00", "00000001", Line("RawData", ""))})},
        {"set_request_data_block", Bytes("C1 03 C1 01 00 00 00 02 02 0A 0B"),
         Apdu("SetRequest", "SetRequestWithDataBlock",
              {BlockLines("DataBlock", "01", "00000002", Line("RawData", "0A0B"))})},
        // The value list need not have as many items as the descriptor list.
        {"set_request_with_list", Bytes("C1 04 C1 01 " + kAttr + " 00 02 11 05 09 00"),
         Apdu("SetRequest", "SetRequestWithList",
              {ListLines("AttributeDescriptorList", "01", {kAttrItemLines}),
               ListLines("ValueList", "02", {Line("Unsigned", "05"), Line("OctetString", "")})})},
        {"set_request_with_list_first_block", Bytes("C1 05 C1 01 " + kAttr + " 00 00 00 00 00 01 01 FF"),
         Apdu("SetRequest", "SetRequestWithListAndWithFirstDatablock",
              {ListLines("AttributeDescriptorList", "01", {kAttrItemLines}),
               BlockLines("DataBlock", "00", "00000001", Line("RawData", "FF"))})},
        {"set_response_normal", Bytes("C5 01 C1 03"),
         Apdu("SetResponse", "SetResponseNormal", {Line("Result", "ReadWriteDenied")})},
        {"set_response_for_data_block", Bytes("C5 02 C1 00 00 00 05"),
         Apdu("SetResponse", "SetResponseForDataBlock", {Line("BlockNumber", "00000005")})},
        {"set_response_for_last_data_block", Bytes("C5 03 C1 00 00 00 00 02"),
         Apdu("SetResponse", "SetResponseForLastDataBlock",
              {Line("Result", "Success"), Line("BlockNumber", "00000002")})},
        {"set_response_for_last_data_block_with_list", Bytes("C5 04 C1 02 00 11 00 00 00 03"),
         Apdu("SetResponse", "SetResponseForLastDataBlockWithList",
              {ListLines("Result", "02",
                         {Line("_DataAccessResult", "Success"),
                          Line("_DataAccessResult", "LongSetOrWriteAborted")}),
               Line("BlockNumber", "00000003")})},
        {"set_response_with_list", Bytes("C5 05 C1 01 FA"),
         Apdu("SetResponse", "SetResponseWithList",
              {ListLines("Result", "01", {Line("_DataAccessResult", "OtherReason")})})},
        {"set_response_with_empty_list", Bytes("C5 05 C1 00"),
         Apdu("SetResponse", "SetResponseWithList", {ListLines("Result", "00", {})})},
    };
}

// Action-Request (C3) has variants 01 to 06 and Action-Response (C7) has 01 to 04. Parameters are
// optional both ways: a presence byte 00 leaves the whole element out of the XML, and 01 is
// followed by the value.
std::vector<TwoWayCase> ActionCases() {
    // The name of the element when a request holds one descriptor as a field of its own.
    const std::string method = MethodLines("MethodDescriptor");
    // The same nine bytes inside a list, where the item's element name starts with an underscore.
    // The PDU does not show the difference; only the XML does.
    const std::string item = MethodLines("_MethodDescriptor");
    // A request's parameter is plain data, so 01 0F 00 is present, then an integer 00. A
    // response's parameter has a choice byte as well: 01 00 11 05 is present, data, unsigned 05,
    // and 01 01 04 is present, error, ObjectUndefined. In the response with a list, 02 00 01 00 11
    // 05 0B 00 is two items: Success with the unsigned 05, then ObjectUnavailable without
    // parameters.
    return {
        {"action_request_normal", Bytes("C3 01 C1 " + kMethod + " 00"),
         Apdu("ActionRequest", "ActionRequestNormal", {method})},
        {"action_request_normal_with_parameters", Bytes("C3 01 C1 " + kMethod + " 01 0F 00"),
         Apdu("ActionRequest", "ActionRequestNormal",
              {method, "<MethodInvocationParameters>\r\n  " + Line("Integer", "00") +
                           "\r\n</MethodInvocationParameters>"})},
        {"action_request_next_block", Bytes("C3 02 C1 00 00 00 03"),
         Apdu("ActionRequest", "ActionRequestForNextPBlock", {Line("BlockNumber", "00000003")})},
        // The parameter list need not have as many items as the descriptor list.
        {"action_request_with_list", Bytes("C3 03 C1 02 " + kMethod + " 00 0F 00 00 60 03 0A FF 02 01 11 01"),
         Apdu(
             "ActionRequest", "ActionRequestWithList",
             {ListLines("MethodDescriptorList", "02", {item, MethodLines("_MethodDescriptor", "000F", "02")}),
              ListLines("MethodInvocationParameters", "01", {Line("Unsigned", "01")})})},
        {"action_request_first_block", Bytes("C3 04 C1 " + kMethod + " 00 00 00 00 01 01 AA"),
         Apdu("ActionRequest", "ActionRequestWithFirstPBlock",
              {method, BlockLines("PBlock", "00", "00000001", Line("RawData", "AA"))})},
        {"action_request_with_list_first_block", Bytes("C3 05 C1 01 " + kMethod + " 01 00 00 00 01 00"),
         Apdu("ActionRequest", "ActionRequestWithListAndFirstPBlock",
              {ListLines("MethodDescriptorList", "01", {item}),
               BlockLines("PBlock", "01", "00000001", Line("RawData", ""))})},
        {"action_request_block", Bytes("C3 06 C1 00 00 00 00 02 01 BB"),
         Apdu("ActionRequest", "ActionRequestWithPBlock",
              {BlockLines("PBlock", "00", "00000002", Line("RawData", "BB"))})},
        {"action_response_normal", Bytes("C7 01 C1 00 00"),
         Apdu("ActionResponse", "ActionResponseNormal", {Line("Result", "Success")})},
        {"action_response_normal_error_parameters", Bytes("C7 01 C1 00 01 01 04"),
         Apdu("ActionResponse", "ActionResponseNormal",
              {Line("Result", "Success"), "<ReturnParameters>\r\n  " +
                                              Line("DataAccessError", "ObjectUndefined") +
                                              "\r\n</ReturnParameters>"})},
        {"action_response_normal_data_parameters", Bytes("C7 01 C1 10 01 00 11 05"),
         Apdu("ActionResponse", "ActionResponseNormal", {Line("Result", "NoLongActionInProgress"), Crlf(R"(
<ReturnParameters>
  <Data>
    <Unsigned Value="05" />
  </Data>
</ReturnParameters>)")})},
        {"action_response_block", Bytes("C7 02 C1 01 00 00 00 01 02 01 02"),
         Apdu("ActionResponse", "ActionResponseWithPBlock",
              {BlockLines("PBlock", "01", "00000001", Line("RawData", "0102"))})},
        {"action_response_with_list", Bytes("C7 03 C1 02 00 01 00 11 05 0B 00"),
         Apdu("ActionResponse", "ActionResponseWithList", {Crlf(R"(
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
</ListOfSingleActionResponse>)")})},
        {"action_response_next_block", Bytes("C7 04 C1 00 00 00 02"),
         Apdu("ActionResponse", "ActionResponseForNextPBlock", {Line("BlockNumber", "00000002")})},
    };
}

// The Qty attribute of a list of n items (below 65536): two or four hexadecimal digits.
std::string Qty(size_t n) {
    // The count is laid out as raw bytes, high byte first, and only then turned into digits. 255
    // gives the single byte FF, while 256 gives 01 and 00. From 65536 on the cast of the high part
    // would lose bits, hence the limit. The casts are also needed because a braced list does not
    // accept a narrowing conversion to char.
    std::string count = n < 256 ? std::string(1, static_cast<char>(n))
                                : std::string{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
    // The empty separator keeps the digits together, so 256 becomes "0100" and not two groups.
    return Hex(count, "");
}

// Lists of 128 items or more and raw data of 128 bytes or more take the long length forms.
std::vector<TwoWayCase> LongFormCases() {
    // A Set-Response with n equal results. Byte 02 is TemporaryFailure, so the PDU is the header,
    // the count and n times 02. The XML is put together with Repeat because ListLines takes a
    // braced list, whose size is fixed when the code is compiled.
    auto results = [](size_t n) {
        // Each repeated line brings its own line break, so the stop tag follows directly. The
        // result has the same layout as that of ListLines, and Apdu indents it like any other
        // field.
        std::string xml = "<Result Qty=\"" + Qty(n) + "\">\r\n" +
                          Repeat("  " + Line("_DataAccessResult", "TemporaryFailure") + "\r\n", n) +
                          "</Result>";
        // The size is part of the name, which keeps the cases of this lambda apart.
        return TwoWayCase{"set_response_with_" + std::to_string(n) + "_results",
                          Bytes("C5 05 C1") + Length(n) + Repeat(Bytes("02"), n),
                          Apdu("SetResponse", "SetResponseWithList", {xml})};
    };
    // A last data block, number 1, with n bytes of raw data. It tests the length of a byte string,
    // where the lambda above tests the count of a list.
    auto block = [](size_t n) {
        // Kept in a variable so that the PDU and the digits in the XML come from the same bytes.
        std::string raw = Pattern(n);
        return TwoWayCase{"set_request_block_of_" + std::to_string(n) + "_bytes",
                          Bytes("C1 03 C1 01 00 00 00 01") + Length(n) + raw,
                          Apdu("SetRequest", "SetRequestWithDataBlock",
                               {BlockLines("DataBlock", "01", "00000001", Line("RawData", Hex(raw, "")))})};
    };
    // The sizes lie on both sides of each change of form. 127 still fits in the one byte 7F, 128
    // needs 81 80, 255 is the largest with one length byte, 81 FF, and 256 is the first with two,
    // 82 01 00. The block of 300 bytes has length 82 01 2C, where both length bytes are other than
    // zero.
    return {results(127), results(128), results(255), results(256), block(127), block(128), block(300)};
}

// PDUs that are read although they would not be written that way. An entry has a fourth part, the
// bytes that come back when its XML is converted again; they differ from the input, which is why
// these cases cannot stand among the two-way ones.
std::vector<PduReadCase> ReadCases() {
    // A length in a longer form than needed is shortened: the count 81 01 returns as 01, and the
    // raw data length 82 00 01 before AB returns as 01. In the last entry the PDU is complete
    // after C5 01 C1 00, so the extra C5 leaves no trace in the XML and is gone from the bytes
    // written back.
    return {
        // Any presence byte but 00 means present; it is written back as 01.
        {"get_request_presence_02", Bytes("C0 01 C1 " + kAttr + " 02 01 00"),
         Apdu("GetRequest", "GetRequestNormal", {kAttrLines, Crlf(R"(
<AccessSelection>
  <AccessSelector Value="01" />
  <AccessParameters>
    <NullData />
  </AccessParameters>
</AccessSelection>)")}),
         Bytes("C0 01 C1 " + kAttr + " 01 01 00")},
        {"action_response_presence_FF", Bytes("C7 01 C1 00 FF 01 04"),
         Apdu("ActionResponse", "ActionResponseNormal",
              {Line("Result", "Success"), "<ReturnParameters>\r\n  " +
                                              Line("DataAccessError", "ObjectUndefined") +
                                              "\r\n</ReturnParameters>"}),
         Bytes("C7 01 C1 00 01 01 04")},
        {"set_response_list_count_81", Bytes("C5 05 C1 81 01 00"),
         Apdu("SetResponse", "SetResponseWithList",
              {ListLines("Result", "01", {Line("_DataAccessResult", "Success")})}),
         Bytes("C5 05 C1 01 00")},
        {"get_response_raw_data_length_82", Bytes("C4 02 C1 01 00 00 00 01 00 82 00 01 AB"),
         Apdu("GetResponse", "GetResponseWithDataBlock",
              {BlockLines("Result", "01", "00000001",
                          "<Result>\r\n  " + Line("RawData", "AB") + "\r\n</Result>")}),
         Bytes("C4 02 C1 01 00 00 00 01 00 01 AB")},
        {"set_response_trailing_bytes", Bytes("C5 01 C1 00 C5"),
         Apdu("SetResponse", "SetResponseNormal", {Line("Result", "Success")}), Bytes("C5 01 C1 00")},
    };
}

// XML that is read although PduToXml would lay it out differently, checked in one direction only,
// from text to bytes. Line breaks, indentation, the kind of quotes, the space before a closing
// slash and spaces between hexadecimal digits make no difference to the result.
std::vector<XmlReadCase> XmlCases() {
    // An optional element that is left out becomes a presence byte 00, as in the second entry,
    // which ends in 00 right after the method descriptor. The instance id 0000010000FFF has 13
    // digits; without the last one it is the six bytes of kAttr. Qty="1" counts one item, which
    // agrees with the single result in the list and is written as 01.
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
        // The primitives' rules: a last odd digit is dropped, an empty Qty counts 0, one digit is enough.
        {"instance_id_odd_digit",
         R"(<GetRequest><GetRequestNormal><InvokeIdAndPriority Value="C1" /><AttributeDescriptor>)"
         R"(<ClassId Value="0008" /><InstanceId Value="0000010000FFF" /><AttributeId Value="02" />)"
         R"(</AttributeDescriptor></GetRequestNormal></GetRequest>)",
         Bytes("C0 01 C1 " + kAttr + " 00")},
        {"list_qty_empty",
         R"(<SetResponse><SetResponseWithList><InvokeIdAndPriority Value="C1" /><Result Qty="">)"
         R"(</Result></SetResponseWithList></SetResponse>)",
         Bytes("C5 05 C1 00")},
        {"list_qty_one_digit",
         R"(<SetResponse><SetResponseWithList><InvokeIdAndPriority Value="C1" /><Result Qty="1">)"
         R"(<_DataAccessResult Value="Success" /></Result></SetResponseWithList></SetResponse>)",
         Bytes("C5 05 C1 01 00")},
    };
}

// The start of a Get-Request up to its first field, left open on purpose: the error cases add what
// should fail, and most of them stop there without closing anything.
const std::string kGetOpen = "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"C1\" />";
// The same descriptor as kAttrLines, but on one line and complete, for cases whose failure comes
// after it.
const std::string kAttrXml =
    "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"0000010000FF\" />"
    "<AttributeId Value=\"02\" /></AttributeDescriptor>";
// The start tag <MethodDescriptor> is exactly 18 characters long, and
// action_request_list_item_unnamed cuts it out with substr(0, 18). A change to this tag must
// change that number too.
const std::string kMethodXml =
    "<MethodDescriptor><ClassId Value=\"0046\" /><InstanceId Value=\"000060030AFF\" />"
    "<MethodId Value=\"01\" /></MethodDescriptor>";
// The form a method descriptor list accepts as an item. It differs from kMethodXml only in the
// underscore of the element name, and that alone decides whether an item is taken.
const std::string kMethodItem =
    "<_MethodDescriptor><ClassId Value=\"0046\" /><InstanceId Value=\"000060030AFF\" />"
    "<MethodId Value=\"01\" /></_MethodDescriptor>";

// Each entry gives a name, the XML and the error text. The @ marks the place in the XML that goes
// with the failure, and what follows it, if anything, is the part not yet used. An unfinished
// document is enough where the failure comes before its end. The last entry has no mark: its 65536
// items agree with Qty 010000, so the XML is complete and correct, and the failure concerns the
// coding of the count, which does not fit in two bytes.
std::vector<ErrorCase> XmlErrors() {
    // A known element in the wrong place gives "illegal choice" or a missing tag, while a name
    // outside the vocabulary gives "Unknown Identifier". After an optional field's place,
    // AccessSelect is therefore unknown, but AccessParameters means that the selection is absent,
    // so the variant's stop tag is expected. List counts are compared only after the list's stop
    // tag, for too few and too many items alike, and the text shows them in decimal: Qty="0A" with
    // one item gives ExpectedQty=10, ActualQty=1. Text between items fails at once.
    return {
        X("get_request_holding_a_response", "<GetRequest><GetResponseNormal>@",
          "T_GetRequest : illegal choice"),
        X("get_request_empty", "<GetRequest></GetRequest>@", "T_GetRequest : illegal choice"),
        X("get_request_unknown_variant", "<GetRequest><GetRequestNormale>@",
          "Unknown Identifier GetRequestNormale"),
        X("get_response_holding_a_request", "<GetResponse><GetRequestNormal>@",
          "T_GetResponse : illegal choice"),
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
        X("get_request_invoke_id_two_bytes",
          "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"00C1\" />@",
          "T_InvokeIdAndPriority: Illegal data size"),
        X("get_request_leaf_with_stop_tag",
          kGetOpen +
              "<AttributeDescriptor><ClassId Value=\"0008\"></ClassId>@<InstanceId Value=\"0000010000FF\" />",
          "Start tag InstanceId expected"),
        X("get_request_without_descriptor", kGetOpen + "</GetRequestNormal>@",
          "Start tag AttributeDescriptor expected"),
        X("get_request_instance_five_bytes",
          kGetOpen + "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"00000100FF\" />@",
          "TOctetString: Illegal data size, expected 6, found 5"),
        X("get_request_unknown_optional_field", kGetOpen + kAttrXml + "<AccessSelect>@",
          "Unknown Identifier AccessSelect"),
        X("get_request_other_element_for_selection", kGetOpen + kAttrXml + "<AccessParameters>@",
          "Stop tag GetRequestNormal expected"),
        X("get_request_selector_two_bytes",
          kGetOpen + kAttrXml + "<AccessSelection><AccessSelector Value=\"0001\" />@",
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
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList "
          "Qty=\"02\">"
          "<_AttributeDescriptorWithSelection>" +
              kAttrXml + "</_AttributeDescriptorWithSelection></AttributeDescriptorList>@",
          "T_ListOfAttributeDescriptorWithSelection: ExpectedQty=2, ActualQty=1"),
        X("get_request_list_self_closing",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<AttributeDescriptorList Qty=\"00\" /></GetRequestWithList>@</GetRequest>",
          "Stop tag AttributeDescriptorList expected"),
        X("get_request_list_item_misplaced_selection",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList "
          "Qty=\"01\">"
          "<_AttributeDescriptorWithSelection>" +
              kAttrXml + "<InvokeIdAndPriority Value=\"C1\" />@",
          "Stop tag _AttributeDescriptorWithSelection expected"),
        X("get_response_result_neither",
          "<GetResponse><GetResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result><Unsigned "
          "Value=\"05\" />@",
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
          "<LastBlock Value=\"00\" /><BlockNumber Value=\"00000001\" /><Result><DataAccessError "
          "Value=\"Success\" />@",
          "T_DataBlockGResult : illegal choice"),
        X("set_request_last_block_two_bytes",
          "<SetRequest><SetRequestWithDataBlock><InvokeIdAndPriority Value=\"C1\" /><DataBlock>"
          "<LastBlock Value=\"0001\" />@",
          "T_Boolean: Illegal data size"),
        X("set_request_without_value",
          "<SetRequest><SetRequestNormal><InvokeIdAndPriority Value=\"C1\" />" + kAttrXml +
              "</SetRequestNormal>@",
          "Start tag Value expected"),
        X("set_request_value_list_fewer_items",
          "<SetRequest><SetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList "
          "Qty=\"00\">"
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
          "<ActionResponse><ActionResponseNormal><InvokeIdAndPriority Value=\"C1\" /><Result "
          "Value=\"Success\" />"
          "<ReturnParameters><RawData Value=\"\" />@",
          "T_GetDataResult : illegal choice"),
        X("action_response_list_more_items",
          "<ActionResponse><ActionResponseWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<ListOfSingleActionResponse Qty=\"00\"><_SingleActionResponse><Result Value=\"Success\" />"
          "</_SingleActionResponse></ListOfSingleActionResponse>@",
          "T_ListOfSingleActionResponse: ExpectedQty=0, ActualQty=1"),
        X("get_request_attribute_id_empty",
          kGetOpen + "<AttributeDescriptor><ClassId Value=\"0008\" />"
                     "<InstanceId Value=\"0000010000FF\" /><AttributeId Value=\"\" />@",
          "T_ObjectAttributeId: Illegal data size"),
        X("get_request_class_id_without_value", kGetOpen + "<AttributeDescriptor><ClassId />@",
          R"("Value" expected)"),
        X("get_request_list_without_qty",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList>@",
          R"("Qty" expected)"),
        X("get_request_list_qty_lower_case",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<AttributeDescriptorList Qty=\"0a\">@",
          "HexToInt: illegal character"),
        X("get_request_list_text_between_items",
          "<GetRequest><GetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList "
          "Qty=\"01\">"
          "@x",
          "T_ListOfAttributeDescriptorWithSelection: UnexpectedKeyword"),
        X("set_request_value_list_text_between_items",
          "<SetRequest><SetRequestWithList><InvokeIdAndPriority Value=\"C1\" /><AttributeDescriptorList "
          "Qty=\"00\">"
          "</AttributeDescriptorList><ValueList Qty=\"02\"><NullData />@x",
          "T_ListOfData: UnexpectedKeyword"),
        X("set_response_list_text_between_items",
          "<SetResponse><SetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"01\">@x",
          "T_ListOfDataAccessResult: UnexpectedKeyword"),
        X("action_request_list_text_between_items",
          "<ActionRequest><ActionRequestWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<MethodDescriptorList Qty=\"02\">" +
              kMethodItem + "@x",
          "T_ListOfMethodDescriptor: UnexpectedKeyword"),
        X("action_response_list_text_between_items",
          "<ActionResponse><ActionResponseWithList><InvokeIdAndPriority Value=\"C1\" />"
          "<ListOfSingleActionResponse Qty=\"01\"> @x",
          "T_ListOfSingleActionResponse: UnexpectedKeyword"),
        X("set_response_list_too_long",
          "<SetResponse><SetResponseWithList><InvokeIdAndPriority Value=\"C1\" /><Result Qty=\"010000\">" +
              Repeat("<_DataAccessResult Value=\"Success\"/>", 65536) +
              "</Result></SetResponseWithList></SetResponse>",
          "Coding of variable-lenght integer 65536 not implemented"),
    };
}

// The text for input that ends too early, whichever field is being read. The cases below differ in
// where the bytes stop: at a tag, a presence byte, a number, a list item or raw data.
const std::string kNoMoreBytes = "TStringWrapper: No more bytes";

// The bytes are hexadecimal text and the | marks the position that goes with the failure. The
// entries without a mark hold PDUs that can be read to the end. Error texts give tags and lengths
// in decimal, so 80 and 83 appear as 128 and 131.
std::vector<ErrorCase> PduErrors() {
    // The illegal tags lie next to the valid range: 4 follows the last Get-Request variant, 7 the
    // last Action-Request variant, and 0 comes before the first Get-Response variant. The count 82
    // FF FF is itself valid and means 65535 items; the failure comes from the first item, for
    // which no byte is left. Code 11 is LongSetOrWriteAborted among the Set results but has no
    // name among the Action results, so the two tables must stay separate.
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
        P("get_request_list_count_80", "C0 03 C1 80 |",
          "Length 128 of variable-length integer is not implemented"),
        P("get_request_list_items_missing", "C0 03 C1 82 FF FF |", kNoMoreBytes),
        P("get_response_result_tag_2", "C4 01 C1 02 |", "T_GetDataResult : illegal Tag 2"),
        P("get_response_block_result_tag_2", "C4 02 C1 00 00 00 00 01 02 |",
          "T_DataBlockGResult : illegal Tag 2"),
        P("get_response_raw_data_cut", "C4 02 C1 00 00 00 00 01 00 05 01 02 |", kNoMoreBytes),
        P("get_response_list_count_83", "C4 03 C1 83 |",
          "Length 131 of variable-length integer is not implemented"),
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

// Collects the cases by the kind of check they need. A new function that returns cases has to be
// added here, or its cases are not in the group.
CaseGroup LnServiceCases() {
    CaseGroup g;
    // The braced list needs one common type, so only functions returning TwoWayCase vectors can
    // join it. Their order is kept: Get, Set, Action, then the long forms.
    for (auto part : {GetCases(), SetCases(), ActionCases(), LongFormCases()})
        g.twoWay.insert(g.twoWay.end(), part.begin(), part.end());
    // Plain assignment is enough here and in the next line, since one function supplies the whole
    // list. A second source would have to be appended, as in the loops, so as not to replace the
    // first.
    g.pduRead = ReadCases();
    g.xmlRead = XmlCases();
    // Failures of both directions go into one list, those from XML first. X and P both yield an
    // ErrorCase, which is what lets the two vectors share this loop.
    for (auto part : {XmlErrors(), PduErrors()})
        g.errors.insert(g.errors.end(), part.begin(), part.end());
    return g;
}

} // namespace tex
