// SPDX-License-Identifier: MIT
// Access, notifications, exception response, general block transfer and the protected APDUs: values
// that convert both ways, non-canonical forms that are read, and failures with their texts and
// positions.
//
// The worked examples are written out line by line. The other values are put together from pieces
// that each carry their wire form and their XML lines, following the layouts of the APDUs field by
// field, so that a larger APDU reads like its structure.
#include <vector>

#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

// Expected whenever the input ends inside a field or before the next one. It has its own constant
// because many P cases below share it.
const std::string kNoMoreBytes = "TStringWrapper: No more bytes";
// Expected for strings of 65536 bytes, one more than two length bytes can count (FF FF = 65535).
const std::string kTooLong = "Coding of variable-lenght integer 65536 not implemented";

// A piece of an APDU: its bytes and its XML lines (CR LF between lines, none after the last; empty
// for an absent optional field).
struct Piece {
    // Raw bytes, not hex text, so pieces can be joined and measured directly.
    std::string pdu;
    // The lines start without indentation. Nest moves them one level to the right each time the
    // piece is put inside another element.
    std::string xml;
};

// The texts one after the other (built by appending, which keeps GCC's -O3 overlap warnings quiet).
std::string Cat(std::initializer_list<std::string_view> parts) {
    // Starts empty and grows by appending, so an empty list of parts gives an empty string.
    std::string out;
    for (std::string_view p : parts)
        out.append(p);
    return out;
}

// A leaf element: <name Value="text" />.
std::string LeafLine(std::string_view name, std::string_view text) {
    // Nothing is escaped, so `text` must not contain a quote or an angle bracket.
    return Cat({"<", name, " Value=\"", text, "\" />"});
}

// An element of fixed width: the bytes alone, <name Value="HEX" />.
Piece Fixed(std::string_view name, std::string_view hex) {
    // The hex goes through bytes and back, so spaces in the argument do not reach the XML value.
    // The width is not checked here: "0008" gives two bytes because the caller wrote four digits.
    const std::string bytes = Bytes(hex);
    return {bytes, LeafLine(name, Hex(bytes, ""))};
}

// A variable-length octet string: length and bytes, <name Value="HEX" />.
Piece Octets(std::string_view name, const std::string &bytes) {
    // Takes raw bytes, unlike Fixed, so hex has to go through Bytes first. An empty string gives
    // the single byte 00 and Value="".
    return {Length(bytes.size()) + bytes, LeafLine(name, Hex(bytes, ""))};
}

// An enumeration: one byte, <name Value="Text" />.
Piece Named(std::string_view name, std::string_view hex, std::string_view text) {
    // Code and name are given independently and nothing here compares them, so the caller has to
    // pair them correctly.
    return {Bytes(hex), LeafLine(name, text)};
}

// The fields' lines one level deeper between the start tag `open` and the end tag of `name`.
std::string Nest(std::string open, std::string_view name, const std::vector<Piece> &fields) {
    // A piece without XML adds no line at all, not even an empty one. That is how an absent
    // optional field disappears from the text while Joined still writes its byte.
    for (const Piece &f : fields)
        if (!f.xml.empty()) open.append(Cat({"\r\n", Indent(f.xml, 1)}));
    // The end tag is built from `name` and not from `open`, because the start tag of a list also
    // carries its Qty attribute.
    return open.append(Cat({"\r\n</", name, ">"}));
}

// Joins the wire side of the fields in order. Absent fields count here as well: kAbsent adds its
// byte 00, although Nest leaves it out of the text.
std::string Joined(const std::vector<Piece> &fields) {
    std::string pdu;
    for (const Piece &f : fields)
        pdu += f.pdu;
    return pdu;
}

// A sequence or a wrapped choice: the fields in order, inside the element of the name.
Piece Seq(std::string_view name, const std::vector<Piece> &fields) {
    // The element adds nothing to the bytes. Nested calls therefore add XML levels around the same
    // wire form, which Request and Under make use of.
    return {Joined(fields), Nest(Cat({"<", name, ">"}), name, fields)};
}

// A list: its count, then the items; the element of the name with its Qty.
Piece List(std::string_view name, const std::vector<Piece> &items) {
    // The count goes through a single byte, so a list built here can have up to 255 items; with
    // 256 the Qty would read 00 while Length still counted correctly. Three items give "03".
    const std::string qty = Hex(std::string(1, static_cast<char>(items.size())));
    // Qty repeats in the XML what Length writes on the wire, and both come from the same vector,
    // so they agree.
    return {Length(items.size()) + Joined(items), Nest(Cat({"<", name, " Qty=\"", qty, "\">"}), name, items)};
}

// A choice alternative or a presence byte in front of a piece.
Piece Tagged(std::string_view hex, Piece p) {
    // The prefix goes in front of the bytes only, and the XML stays as it was. In nested calls the
    // outer tag comes first on the wire: Tagged("01", Tagged("02", p)) starts with 01 02.
    return {Bytes(hex) + p.pdu, std::move(p.xml)};
}
// An optional field that is not there: presence byte 00 on the wire and no line in the XML. Its
// counterpart is Tagged("01", ...) around the field.
const Piece kAbsent{Bytes("00"), ""};

// Turns a finished piece into a test case by putting the APDU tag in front. The tag and the outer
// element of `p` are not checked against each other, so the caller has to choose a matching pair.
TwoWayCase Apdu(std::string name, std::string_view tag, const Piece &p) {
    return {std::move(name), Bytes(tag) + p.pdu, p.xml};
}

// A Data value: its tag and the alternative; under a holder's name it stands inside that element.
Piece Under(std::string_view name, const Piece &value) {
    // The holder adds an XML level and no bytes; the value must already bring its own Data tag.
    return Seq(name, {value});
}
// The byte is the same as in kAbsent, but here it is the tag of a value, so it has a line in the
// XML.
const Piece kNullData{Bytes("00"), "<NullData />"};
// Data tag 11 and one byte: "05" gives 11 05.
Piece Unsigned(std::string_view hex) {
    return Tagged("11", Fixed("Unsigned", hex));
}
// Data tag 02, the number of items, then the items. These must be complete Data values with their
// own tags, as made by Unsigned or Tagged.
Piece Structure(const std::vector<Piece> &items) {
    return Tagged("02", List("Structure", items));
}

// A date-time of 12 bytes: 2026-12-23 20:41:18, a Wednesday, deviation and status not given.
const std::string kDateTime = Bytes("07 EA 0C 17 03 14 29 12 00 80 00 00");

// Copies these four lists one by one and keeps the order of the cases. If CaseGroup gets another
// list, it has to be added here, or its cases would be lost on the way to ProtectedCases.
void Append(CaseGroup &to, const CaseGroup &from) {
    to.twoWay.insert(to.twoWay.end(), from.twoWay.begin(), from.twoWay.end());
    to.pduRead.insert(to.pduRead.end(), from.pduRead.begin(), from.pduRead.end());
    to.xmlRead.insert(to.xmlRead.end(), from.xmlRead.begin(), from.xmlRead.end());
    to.errors.insert(to.errors.end(), from.errors.begin(), from.errors.end());
}

// ---------------------------------------------------------------------------------------------
// Access request and response.

Piece Attribute(std::string_view classId, std::string_view instance, std::string_view attribute) {
    // Nine bytes in the use made of it below: two for the class, six for the instance and one for
    // the attribute, without lengths or tags.
    return Seq("AttributeDescriptor",
               {Fixed("ClassId", classId), Fixed("InstanceId", instance), Fixed("AttributeId", attribute)});
}
// Has the same byte layout as Attribute. On the wire the two differ only by the tag of the request
// around them, so the element names matter here.
Piece Method(std::string_view classId, std::string_view instance, std::string_view method) {
    return Seq("MethodDescriptor",
               {Fixed("ClassId", classId), Fixed("InstanceId", instance), Fixed("MethodId", method)});
}
// Selector byte, then the parameters as a Data value with its own tag. There is no presence byte
// as in a Get-Request: the request kinds 04 and 05 already say that a selection follows.
Piece Selection(std::string_view selector, const Piece &parameters) {
    return Seq("AccessSelection", {Fixed("AccessSelector", selector), Under("AccessParameters", parameters)});
}

// One item of the request list: the tag and the alternative inside _AccessRequestSpecification.
Piece Request(std::string_view tag, std::string_view kind, const std::vector<Piece> &fields) {
    // Two XML levels, the item and its kind, stand over a single tag byte. A Get item is 01
    // followed directly by the descriptor.
    return Tagged(tag, Seq("_AccessRequestSpecification", {Seq(kind, fields)}));
}
// One item of the response list: the tag and the result inside _AccessResponseSpecification.
Piece Response(std::string_view tag, std::string_view kind, std::string_view result, std::string_view name) {
    // The tag tells the kind of response and the next byte is the result. "02",
    // "AccessResponseSet", "03" gives the bytes 02 03 inside two elements.
    return Tagged(tag, Seq("_AccessResponseSpecification", {Seq(kind, {Named("Result", result, name)})}));
}

// Packs two fields into one piece, so the line break between them has to be put in here; Nest adds
// breaks only in front of whole pieces. Data notifications begin with the same two fields and
// reuse it. Id "00000001" with an empty time gives 00 00 00 01 00.
Piece AccessHeader(std::string_view invokeId, const std::string &dateTime) {
    return {Fixed("LongInvokeIdAndPriority", invokeId).pdu + Octets("DateTime", dateTime).pdu,
            Fixed("LongInvokeIdAndPriority", invokeId).xml + "\r\n" + Octets("DateTime", dateTime).xml};
}

// `requests` and `data` are written as two separate lists, each with its own count. The builder
// does not compare their sizes, which the case with fewer data entries depends on.
TwoWayCase AccessRequest(std::string name, std::string_view invokeId, const std::string &dateTime,
                         const std::vector<Piece> &requests, const std::vector<Piece> &data) {
    // AccessRequestBody exists in the XML alone: on the wire the two lists follow the date-time
    // directly.
    return Apdu(std::move(name), "D9",
                Seq("AccessRequest", {AccessHeader(invokeId, dateTime),
                                      Seq("AccessRequestBody", {List("AccessRequestSpecification", requests),
                                                                List("AccessRequestListOfData", data)})}));
}

// `requests` null: the response body without its optional request list.
TwoWayCase AccessResponse(std::string name, std::string_view invokeId, const std::string &dateTime,
                          const std::vector<Piece> *requests, const std::vector<Piece> &data,
                          const std::vector<Piece> &responses) {
    // Null and an empty vector are different inputs. Null writes 00 and no element; an empty
    // vector writes 01 00 and an AccessRequestSpecification element with Qty 00.
    const Piece requestList =
        requests != nullptr ? Tagged("01", List("AccessRequestSpecification", *requests)) : kAbsent;
    // The data comes before the results on the wire as well as in the XML, so the order of the
    // pieces here must not be changed.
    return Apdu(
        std::move(name), "DA",
        Seq("AccessResponse", {AccessHeader(invokeId, dateTime),
                               Seq("AccessResponseBody", {requestList, List("AccessResponseListOfData", data),
                                                          List("AccessResponseSpecification", responses)})}));
}

// The worked example: one Get of the clock's time, one null-data entry.
const std::string kAccessRequest = Crlf(R"(
<AccessRequest>
  <LongInvokeIdAndPriority Value="00000001" />
  <DateTime Value="" />
  <AccessRequestBody>
    <AccessRequestSpecification Qty="01">
      <_AccessRequestSpecification>
        <AccessRequestGet>
          <AttributeDescriptor>
            <ClassId Value="0008" />
            <InstanceId Value="0000010000FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
        </AccessRequestGet>
      </_AccessRequestSpecification>
    </AccessRequestSpecification>
    <AccessRequestListOfData Qty="01">
      <NullData />
    </AccessRequestListOfData>
  </AccessRequestBody>
</AccessRequest>)");
// After the tag D9 come the id 00 00 00 01, an empty date-time 00, one request (01) of kind Get
// (01), the nine bytes of the descriptor, one data entry (01) and its null value 00. Written out
// by hand, it checks the text above independently of the builders.
const std::string kAccessRequestPdu = Bytes("D9 00 00 00 01 00 01 01 00 08 00 00 01 00 00 FF 02 01 00");

// Builds the group in four steps: two-way values, wire forms that are written back differently,
// XML forms that are read but not written that way, and failures. The descriptors and requests at
// the top are shared by the first step; the one-line strings further down serve the XML inputs.
CaseGroup AccessCases() {
    // The clock's time, a data object's value, the disconnect control's first method, a profile's
    // buffer by entry (rows 1 to 10, all columns).
    const Piece clock = Attribute("0008", "0000010000FF", "02");
    // In the requests below this attribute is the target of the set, and the 05 in the data list
    // is the value that goes with it.
    const Piece value = Attribute("0001", "0000600A01FF", "02");
    const Piece disconnect = Method("0046", "000060030AFF", "01");
    const Piece profile = Attribute("0007", "0100630100FF", "02");
    // On the wire this is 02 04 and four tagged numbers: 06 00 00 00 01, 06 00 00 00 0A, 12 00 01
    // and 12 00 00. 0A is the last row, 10.
    const Piece byEntry =
        Structure({Tagged("06", Fixed("DoubleLongUnsigned", "00000001")),
                   Tagged("06", Fixed("DoubleLongUnsigned", "0000000A")),
                   Tagged("12", Fixed("LongUnsigned", "0001")), Tagged("12", Fixed("LongUnsigned", "0000"))});
    // Tags 01, 02 and 03 in order. The response case repeats the same vector as its request list,
    // and the case with too few data entries uses it again, so a change here affects three cases
    // or more.
    const std::vector<Piece> getSetAction = {Request("01", "AccessRequestGet", {clock}),
                                             Request("02", "AccessRequestSet", {value}),
                                             Request("03", "AccessRequestAction", {disconnect})};
    // A copy, so the two requests added below do not appear in the cases that use getSetAction.
    std::vector<Piece> everyKind = getSetAction;
    everyKind.push_back(Request("04", "AccessRequestGetWithSelection", {profile, Selection("02", byEntry)}));
    // The parameters of this selection are null data. The converter carries them as an ordinary
    // Data value and does not ask whether they suit the selector.
    everyKind.push_back(
        Request("05", "AccessRequestSetWithSelection", {profile, Selection("01", kNullData)}));
    const Piece five = Unsigned("05");
    // Here the date-time is a Data value: tag 09, length 0C for twelve bytes, then the bytes. In
    // the header the same bytes stand without the tag.
    const Piece time = Tagged("09", Octets("OctetString", kDateTime));

    CaseGroup g;
    // In access_request_every_kind the five data entries line up with the five requests: null for
    // the get, 05 for the set, an integer for the action, null again, and an empty array (01 00)
    // for the set with selection. The order is part of the example, although the converter does
    // not check it.
    g.twoWay = {
        {"access_request", kAccessRequestPdu, kAccessRequest},
        AccessRequest("access_request_every_kind", "40000007", kDateTime, everyKind,
                      {kNullData, five, Tagged("0F", Fixed("Integer", "00")), kNullData,
                       Tagged("01", List("Array", {}))}),
        // The clock's time, a refused set and a successful action, with the request list repeated.
        AccessResponse("access_response", "40000007", kDateTime, &getSetAction, {time, kNullData, kNullData},
                       {Response("01", "AccessResponseGet", "00", "Success"),
                        Response("02", "AccessResponseSet", "03", "ReadWriteDenied"),
                        Response("03", "AccessResponseAction", "00", "Success")}),
        AccessResponse("access_response_without_request_list", "00000001", "", nullptr, {kNullData},
                       {Response("01", "AccessResponseGet", "04", "ObjectUndefined")}),
        // The converter does not compare the lists: fewer data entries than requests convert as they are.
        AccessRequest("access_request_fewer_data_than_requests", "FFFFFFFF", "", getSetAction, {five}),
        AccessRequest("access_request_empty_lists", "00000002", "", {}, {}),
        AccessRequest("access_request_five_byte_date_time", "00000003", Bytes("07 EA 0C 17 FF"), {}, {}),
    };
    // An empty vector with an address, because AccessResponse tells an empty request list from an
    // absent one by the pointer.
    const std::vector<Piece> none;
    // The four values are the name, the bytes read, the XML and the bytes written back.
    // AccessResponse gets an empty name because only its XML is used. In the second case a length
    // of zero is spelled 81 00 and counts of one are spelled 82 00 01 and 81 01; all come back in
    // the one-byte form.
    g.pduRead = {
        // A presence byte other than 00 announces the request list; it is written again as 01.
        {"access_response_presence_05", Bytes("DA 00 00 00 01 00 05 00 00 00"),
         AccessResponse("", "00000001", "", &none, {}, {}).xml, Bytes("DA 00 00 00 01 00 01 00 00 00")},
        {"access_request_counts_long_form",
         Bytes("D9 00 00 00 01 81 00 82 00 01 01 00 08 00 00 01 00 00 FF 02 81 01 00"), kAccessRequest,
         kAccessRequestPdu},
    };

    // One-line pieces of the XML inputs.
    const std::string head =
        R"(<AccessRequest><LongInvokeIdAndPriority Value="00000001" /><DateTime Value="" />)";
    // A complete Get alternative without the item element around it, so that the error cases can
    // leave that element out or put a second alternative behind it.
    const std::string get =
        R"(<AccessRequestGet><AttributeDescriptor><ClassId Value="0008" />)"
        R"(<InstanceId Value="0000010000FF" /><AttributeId Value="02" /></AttributeDescriptor>)"
        R"(</AccessRequestGet>)";
    // The same alternative as a proper list item.
    const std::string getItem = "<_AccessRequestSpecification>" + get + "</_AccessRequestSpecification>";
    // Leaves both the body and the list open and promises one item. The case that uses it decides
    // what follows and where it goes wrong.
    const std::string requestList = R"(<AccessRequestBody><AccessRequestSpecification Qty="01">)";
    // Qty 00 with separate start and stop tags, the form an empty list needs.
    const std::string noData = R"(<AccessRequestListOfData Qty="00"></AccessRequestListOfData>)";
    // Goes straight from the date-time to the data list, which is valid because the request list
    // is optional. The body is left open for the result list.
    const std::string responseHead = R"(<AccessResponse><LongInvokeIdAndPriority Value="00000001" />)"
                                     R"(<DateTime Value="" /><AccessResponseBody>)"
                                     R"(<AccessResponseListOfData Qty="00"></AccessResponseListOfData>)";
    // Stops inside the first item, so a case can add just the alternative it wants to test.
    const std::string responseItem =
        responseHead + R"(<AccessResponseSpecification Qty="01"><_AccessResponseSpecification>)";
    // The descriptor alone, for requests of the kinds that need a selection after it.
    const std::string attribute = R"(<AttributeDescriptor><ClassId Value="0007" />)"
                                  R"(<InstanceId Value="0100630100FF" /><AttributeId Value="02" />)"
                                  R"(</AttributeDescriptor>)";
    // Accepts what the writer does not produce: everything on one line, Qty with the single digit
    // 1, and an empty element closed without a space before the slash.
    g.xmlRead = {
        {"access_request_on_one_line",
         head + R"(<AccessRequestBody><AccessRequestSpecification Qty="1">)" + getItem +
             R"(</AccessRequestSpecification><AccessRequestListOfData Qty="01"><NullData/>)"
             R"(</AccessRequestListOfData></AccessRequestBody></AccessRequest>)",
         kAccessRequestPdu},
    };
    // The mark shows how far the reader gets. An item of the wrong kind is refused at its start
    // tag, while a wrong Qty shows up after the stop tag, whether there are too few or too many
    // items. A request list placed after the data is not taken as the optional one, so the results
    // are expected there. In the wire cases an unknown tag stops the reader right behind it:
    // request items take 1 to 5, response items 1 to 3.
    g.errors = {
        X("access_item_without_its_element", head + requestList + "<AccessRequestGet>@",
          "Start tag _AccessRequestSpecification expected"),
        X("access_item_of_a_response",
          head + requestList + R"(<_AccessRequestSpecification><AccessResponseGet>@<Result Value="Success" />)",
          "T_AccessRequestSpecification : illegal choice"),
        X("access_item_empty", head + requestList + "<_AccessRequestSpecification></_AccessRequestSpecification>@",
          "T_AccessRequestSpecification : illegal choice"),
        X("access_item_two_alternatives",
          head + requestList + "<_AccessRequestSpecification>" + get + "<AccessRequestSet>@",
          "Stop tag _AccessRequestSpecification expected"),
        X("access_response_item_of_a_request", responseItem + "<AccessRequestGet>@",
          "T_AccessResponseSpecification : illegal choice"),
        X("access_response_item_without_its_element",
          responseHead + R"(<AccessResponseSpecification Qty="01"><AccessResponseGet>@)",
          "Start tag _AccessResponseSpecification expected"),
        X("access_request_list_text_between_items",
          head + R"(<AccessRequestBody><AccessRequestSpecification Qty="02">)" + getItem + "@x" + getItem,
          "T_ListOfAccessRequestSpecification: UnexpectedKeyword"),
        X("access_response_list_text_between_items",
          responseHead + R"(<AccessResponseSpecification Qty="01"> @x</AccessResponseSpecification>)",
          "T_ListOfAccessResponseSpecification: UnexpectedKeyword"),
        X("access_request_list_fewer_items",
          head + R"(<AccessRequestBody><AccessRequestSpecification Qty="02">)" + getItem +
              "</AccessRequestSpecification>@" + noData,
          "T_ListOfAccessRequestSpecification: ExpectedQty=2, ActualQty=1"),
        X("access_response_list_more_items",
          responseHead + R"(<AccessResponseSpecification Qty="00"><_AccessResponseSpecification>)"
                         R"(<AccessResponseSet><Result Value="Success" /></AccessResponseSet>)"
                         R"(</_AccessResponseSpecification></AccessResponseSpecification>@)",
          "T_ListOfAccessResponseSpecification: ExpectedQty=0, ActualQty=1"),
        X("access_data_list_fewer_items",
          head + requestList + getItem +
              R"(</AccessRequestSpecification><AccessRequestListOfData Qty="02"><NullData />)"
              R"(</AccessRequestListOfData>@)",
          "T_ListOfData: ExpectedQty=2, ActualQty=1"),
        X("long_invoke_id_three_bytes", R"(<AccessRequest><LongInvokeIdAndPriority Value="000001" />@)",
          "T_LongInvokeIdAndPriority: Illegal data size"),
        X("long_invoke_id_five_bytes", R"(<AccessResponse><LongInvokeIdAndPriority Value="0000000001" />@)",
          "T_LongInvokeIdAndPriority: Illegal data size"),
        X("access_request_without_date_time",
          R"(<AccessRequest><LongInvokeIdAndPriority Value="00000001" /><AccessRequestBody>@)",
          "Start tag DateTime expected"),
        X("access_get_with_selection_without_selection",
          head + requestList + "<_AccessRequestSpecification><AccessRequestGetWithSelection>" + attribute +
              "</AccessRequestGetWithSelection>@",
          "Start tag AccessSelection expected"),
        X("access_set_with_selection_without_selection",
          head + requestList + "<_AccessRequestSpecification><AccessRequestSetWithSelection>" + attribute +
              "</AccessRequestSetWithSelection>@",
          "Start tag AccessSelection expected"),
        X("access_action_with_attribute_descriptor",
          head + requestList + "<_AccessRequestSpecification><AccessRequestAction><AttributeDescriptor>@",
          "Start tag MethodDescriptor expected"),
        X("access_response_get_result_unknown",
          responseItem + R"(<AccessResponseGet><Result Value="Refused" />@)",
          "T_DataAccessResult: illegal element Refused"),
        X("access_response_action_result_of_get",
          responseItem + R"(<AccessResponseAction><Result Value="LongGetOrReadAborted" />@)",
          "T_ActionResult: illegal element LongGetOrReadAborted"),
        X("access_response_request_list_after_data",
          responseHead + R"(<AccessRequestSpecification Qty="00">@</AccessRequestSpecification>)",
          "Start tag AccessResponseSpecification expected"),
        X("access_date_time_65536_bytes",
          R"(<AccessRequest><LongInvokeIdAndPriority Value="00000001" /><DateTime Value=")" +
              Repeat("00", 65536) +
              R"(" /><AccessRequestBody><AccessRequestSpecification Qty="00"></AccessRequestSpecification>)" +
              noData + "</AccessRequestBody></AccessRequest>",
          kTooLong),
        P("access_request_tag_0", "D9 00 00 00 01 00 01 00 |",
          "T_AccessRequestSpecification : illegal Tag 0"),
        P("access_request_tag_6", "D9 00 00 00 01 00 01 06 |",
          "T_AccessRequestSpecification : illegal Tag 6"),
        P("access_response_tag_0", "DA 00 00 00 01 00 00 00 01 00 |",
          "T_AccessResponseSpecification : illegal Tag 0"),
        P("access_response_tag_4", "DA 00 00 00 01 00 00 00 01 04 |",
          "T_AccessResponseSpecification : illegal Tag 4"),
        P("access_response_request_list_tag_7", "DA 00 00 00 01 00 01 01 07 |",
          "T_AccessRequestSpecification : illegal Tag 7"),
        P("access_response_result_without_name", "DA 00 00 00 01 00 00 00 01 01 05",
          "T_DataAccessResult: case range"),
        P("access_response_action_result_without_name", "DA 00 00 00 01 00 00 00 01 03 0A",
          "T_ActionResult: case range"),
        P("long_invoke_id_cut", "D9 00 00 |", kNoMoreBytes),
        P("access_date_time_cut", "D9 00 00 00 01 05 07 EA |", kNoMoreBytes),
        P("access_descriptor_cut", "D9 00 00 00 01 00 01 01 00 08 00 00 |", kNoMoreBytes),
        P("access_selection_missing", "D9 00 00 00 01 00 01 04 00 08 00 00 01 00 00 FF 02 |", kNoMoreBytes),
        P("access_data_list_missing", "D9 00 00 00 01 00 00 |", kNoMoreBytes),
        P("access_data_item_bad_tag", "D9 00 00 00 01 00 00 01 08 |", "T_Data : illegal Tag 8"),
        P("access_response_presence_missing", "DA 00 00 00 01 00 |", kNoMoreBytes),
        P("access_response_list_announced_65535", "DA 00 00 00 01 00 00 00 82 FF FF 01 00 |", kNoMoreBytes),
    };
    return g;
}

// ---------------------------------------------------------------------------------------------
// Data notification and event notification.

const std::string kDataNotification = Crlf(R"(
<DataNotification>
  <LongInvokeIdAndPriority Value="00000001" />
  <DateTime Value="" />
  <NotificationBody>
    <DataValue>
      <Unsigned Value="05" />
    </DataValue>
  </NotificationBody>
</DataNotification>)");

// Its wire form is C2, 00 for no time, the nine bytes of the descriptor, and 09 01 41 for the
// octet string. AttributeValue adds no byte of its own.
const std::string kEventNotification = Crlf(R"(
<EventNotificationRequest>
  <AttributeDescriptor>
    <ClassId Value="0001" />
    <InstanceId Value="0000600100FF" />
    <AttributeId Value="02" />
  </AttributeDescriptor>
  <AttributeValue>
    <OctetString Value="41" />
  </AttributeValue>
</EventNotificationRequest>)");

// NotificationBody and DataValue are two XML levels without bytes, so the value follows the header
// directly: 0F, 00 00 00 01, 00, 11 05 is the whole first case.
TwoWayCase DataNotification(std::string name, std::string_view invokeId, const std::string &dateTime,
                            const Piece &value) {
    return Apdu(std::move(name), "0F",
                Seq("DataNotification", {AccessHeader(invokeId, dateTime),
                                         Seq("NotificationBody", {Under("DataValue", value)})}));
}

// `time` null: the event notification without its time.
TwoWayCase EventNotification(std::string name, const std::string *time, const Piece &attribute,
                             const Piece &value) {
    // A time that is there but empty is written as 01 00 with an element Time of empty value. A
    // null pointer gives the single byte 00 and no element.
    return Apdu(
        std::move(name), "C2",
        Seq("EventNotificationRequest", {time != nullptr ? Tagged("01", Octets("Time", *time)) : kAbsent,
                                         attribute, Under("AttributeValue", value)}));
}

// A register as a push sends it: logical name, value, and scaler and unit.
Piece Register(std::string_view name, const Piece &value, std::string_view scaler, std::string_view unit) {
    // The outer structure has three items and the inner one two. `name` is spaced hex and becomes
    // raw bytes here, while `value` has to come with its Data tag. Scaler and unit are one byte
    // each, behind the tags 0F and 16.
    return Structure(
        {Tagged("09", Octets("OctetString", Bytes(name))), value,
         Structure({Tagged("0F", Fixed("Integer", scaler)), Tagged("16", Fixed("Enum", unit))})});
}

// `depth` arrays nested in one another around NullData.
Piece NestedArrays(size_t depth) {
    // Works from the inside out: every round wraps what is there in an array of one item, which
    // puts 01 01 in front. Depth 0 leaves the null value alone, depth 2 gives 01 01 01 01 00, and
    // the 30 used below give 61 bytes.
    Piece p = kNullData;
    for (size_t i = 0; i < depth; ++i)
        p = Tagged("01", List("Array", {p}));
    return p;
}

// Has the same four steps as AccessCases, for the APDUs with the tags 0F and C2. The one-line
// strings are defined after the two-way values because only the XML inputs need them.
CaseGroup NotificationCases() {
    // Active energy import 12345678 Wh and active power import 123.4 W.
    const Piece energy =
        Register("01 00 01 08 00 FF", Tagged("06", Fixed("DoubleLongUnsigned", "00BC614E")), "00", "1E");
    // 0x04D2 is 1234, and the scaler FF is -1 as a signed byte, which makes 123.4. The energy
    // above has scaler 00, so 0x00BC614E is taken as it is, 12345678.
    const Piece power =
        Register("01 00 01 07 00 FF", Tagged("12", Fixed("LongUnsigned", "04D2")), "FF", "1B");
    const Piece clockTime = Attribute("0001", "0000600100FF", "02");
    const Piece eventCode = Attribute("0001", "0000600B00FF", "02");
    // Gives the event notification an empty time that has an address. A null pointer would mean no
    // time at all.
    const std::string empty;
    CaseGroup g;
    // The order of the entries matters here: the case with a time is fetched by its position
    // further down.
    g.twoWay = {
        {"data_notification", Bytes("0F 00 00 00 01 00 11 05"), kDataNotification},
        DataNotification("data_notification_push_of_two_registers", "0000002A", kDateTime,
                         Structure({energy, power})),
        DataNotification("data_notification_five_byte_date_time", "00000001", Bytes("07 EA 0C 17 FF"),
                         Unsigned("05")),
        DataNotification("data_notification_arrays_nested_30", "00000001", "", NestedArrays(30)),
        {"event_notification", Bytes("C2 00 00 01 00 00 60 01 00 FF 02 09 01 41"), kEventNotification},
        EventNotification("event_notification_with_time", &kDateTime, eventCode, Unsigned("2F")),
        EventNotification("event_notification_empty_time", &empty, clockTime, kNullData),
    };
    // Index 5 is event_notification_with_time. An entry inserted before it would shift the
    // position and make the presence case below start from another value.
    const TwoWayCase withTime = g.twoWay[5];
    // Dropping two characters of the raw bytes removes C2 and the presence byte 01, and C2 02
    // takes their place; the XML and the bytes written back are those of the original case. In the
    // second case 81 00 is a long form of length zero, and the AA after the value is left unread
    // and not written again.
    g.pduRead = {
        {"event_notification_time_presence_02", Bytes("C2 02") + withTime.pdu.substr(2), withTime.xml,
         withTime.pdu},
        {"data_notification_date_time_length_81", Bytes("0F 00 00 00 01 81 00 11 05 AA"), kDataNotification,
         Bytes("0F 00 00 00 01 00 11 05")},
    };
    // Leaves DataNotification open behind the date-time, so the cases can vary the body.
    const std::string head =
        R"(<DataNotification><LongInvokeIdAndPriority Value="00000001" /><DateTime Value="" />)";
    // The same descriptor as in kEventNotification, on one line, so the XML case below leads to
    // the same bytes.
    const std::string attribute = R"(<AttributeDescriptor><ClassId Value="0001" />)"
                                  R"(<InstanceId Value="0000600100FF" /><AttributeId Value="02" />)"
                                  R"(</AttributeDescriptor>)";
    // The expected bytes are those of the two-way event notification, although the input has no
    // line breaks and no space before the slash.
    g.xmlRead = {
        {"event_notification_on_one_line",
         "<EventNotificationRequest>" + attribute +
             R"(<AttributeValue><OctetString Value="41"/></AttributeValue></EventNotificationRequest>)",
         Bytes("C2 00 00 01 00 00 60 01 00 FF 02 09 01 41")},
    };
    // Since the time is optional, leaving it out is no failure by itself; a misplaced one is
    // reported as the field that should have been there. The value needs both its holder and
    // something inside it: without AttributeValue or DataValue a start tag is expected, and with
    // an empty holder the choice of the Data type fails. The wire cases cut the input between and
    // inside fields, or announce more bytes than follow.
    g.errors = {
        // A Time after the descriptor is not the optional time: the value is expected there.
        X("event_notification_time_after_descriptor",
          "<EventNotificationRequest>" + attribute +
              R"(<Time Value="" />@<AttributeValue><NullData /></AttributeValue></EventNotificationRequest>)",
          "Start tag AttributeValue expected"),
        X("event_notification_without_descriptor",
          R"(<EventNotificationRequest><Time Value="" /><AttributeValue>@)",
          "Start tag AttributeDescriptor expected"),
        X("event_notification_value_without_data",
          "<EventNotificationRequest>" + attribute + "<AttributeValue></AttributeValue>@",
          "T_Data : illegal choice"),
        X("event_notification_value_unwrapped",
          "<EventNotificationRequest>" + attribute + R"(<OctetString Value="41" />@)",
          "Start tag AttributeValue expected"),
        X("event_notification_time_bad_hex", R"(<EventNotificationRequest><Time Value="0G" />@)",
          "HexStrToByteStr: Illegal character"),
        X("data_notification_without_body", head + "</DataNotification>@",
          "Start tag NotificationBody expected"),
        X("data_notification_value_unwrapped", head + R"(<NotificationBody><Unsigned Value="05" />@)",
          "Start tag DataValue expected"),
        X("data_notification_two_values",
          head + R"(<NotificationBody><DataValue><Unsigned Value="05" /></DataValue><DataValue>@)",
          "Stop tag NotificationBody expected"),
        X("data_notification_long_invoke_id_one_byte",
          R"(<DataNotification><LongInvokeIdAndPriority Value="01" />@)",
          "T_LongInvokeIdAndPriority: Illegal data size"),
        X("data_notification_without_date_time",
          R"(<DataNotification><LongInvokeIdAndPriority Value="00000001" /><NotificationBody>@)",
          "Start tag DateTime expected"),
        X("data_notification_value_long_too_short",
          head + R"(<NotificationBody><DataValue><Long Value="01" />@)", "T_Integer16: Illegal data size"),
        P("data_notification_value_bad_tag", "0F 00 00 00 01 00 08 |", "T_Data : illegal Tag 8"),
        P("data_notification_value_missing", "0F 00 00 00 01 00 |", kNoMoreBytes),
        P("data_notification_date_time_cut", "0F 00 00 00 01 0C 07 EA 0C |", kNoMoreBytes),
        P("data_notification_date_time_announced_65535", "0F 00 00 00 01 82 FF FF 07 EA |", kNoMoreBytes),
        P("event_notification_empty", "C2 |", kNoMoreBytes),
        P("event_notification_time_length_80", "C2 01 80 |",
          "Length 128 of variable-length integer is not implemented"),
        P("event_notification_descriptor_cut", "C2 00 00 01 00 00 60 |", kNoMoreBytes),
        P("event_notification_value_missing", "C2 00 00 01 00 00 60 01 00 FF 02 |", kNoMoreBytes),
    };
    return g;
}

// ---------------------------------------------------------------------------------------------
// Exception response.

TwoWayCase ExceptionResponse(std::string name, std::string_view state, std::string_view stateName,
                             std::string_view service, std::string_view serviceName) {
    // Both fields are one-byte enumerations, so the whole APDU is three bytes. The codes and names
    // come in pairs, and the caller has to keep each pair together.
    return Apdu(std::move(name), "D8",
                Seq("ExceptionResponse",
                    {Named("StateError", state, stateName), Named("ServiceError", service, serviceName)}));
}

// The smallest group: it needs no pduRead or xmlRead cases and fills the other two lists.
CaseGroup ExceptionCases() {
    CaseGroup g;
    // Together the three cases use both states, 01 and 02, and the three service errors 01 to 03.
    // The first is spelled out in full, so it does not depend on the builder.
    g.twoWay = {
        {"exception_response", Bytes("D8 01 02"), Crlf(R"(
<ExceptionResponse>
  <StateError Value="ServiceNotAllowed" />
  <ServiceError Value="ServiceNotSupported" />
</ExceptionResponse>)")},
        ExceptionResponse("exception_service_unknown_other_reason", "02", "ServiceUnknown", "03",
                          "OtherReason"),
        ExceptionResponse("exception_operation_not_possible", "01", "ServiceNotAllowed", "01",
                          "OperationNotPossible"),
    };
    // A valid rest of the APDU to put behind a wrong state error. With it, the state is the one
    // thing wrong in the input.
    const std::string service = R"(<ServiceError Value="OtherReason" /></ExceptionResponse>)";
    // The codes are tried on both sides of the valid range: 0 and 3 for the state, 0 and 4 for the
    // service error. These inputs have no bar, unlike the two that end too early. Names are
    // compared exactly, so neither a lower-case first letter nor the number 01 is accepted in
    // place of the name.
    g.errors = {
        P("exception_state_error_0", "D8 00 00", "T_ExceptionStateError: case range"),
        P("exception_state_error_3", "D8 03 01", "T_ExceptionStateError: case range"),
        P("exception_service_error_0", "D8 01 00", "T_ExceptionServiceError: case range"),
        P("exception_service_error_4", "D8 01 04", "T_ExceptionServiceError: case range"),
        P("exception_cut", "D8 01 |", kNoMoreBytes),
        P("exception_empty", "D8 |", kNoMoreBytes),
        X("exception_state_error_lower_case",
          R"(<ExceptionResponse><StateError Value="serviceNotAllowed" />@)" + service,
          "T_ExceptionStateError: illegal element serviceNotAllowed"),
        X("exception_state_error_as_number", R"(<ExceptionResponse><StateError Value="01" />@)" + service,
          "T_ExceptionStateError: illegal element 01"),
        X("exception_service_error_unknown",
          R"(<ExceptionResponse><StateError Value="ServiceUnknown" /><ServiceError Value="Busy" />@)"
          R"(</ExceptionResponse>)",
          "T_ExceptionServiceError: illegal element Busy"),
        X("exception_without_service_error",
          R"(<ExceptionResponse><StateError Value="ServiceUnknown" /></ExceptionResponse>@)",
          "Start tag ServiceError expected"),
        X("exception_fields_swapped",
          R"(<ExceptionResponse><ServiceError Value="OtherReason" />@<StateError Value="ServiceUnknown" />)"
          R"(</ExceptionResponse>)",
          "Start tag StateError expected"),
        X("exception_without_value", R"(<ExceptionResponse><StateError />@</ExceptionResponse>)",
          R"("Value" expected)"),
        X("exception_unclosed",
          R"(<ExceptionResponse><StateError Value="ServiceUnknown" /><ServiceError Value="OtherReason" />@)",
          "Stop tag ExceptionResponse expected"),
    };
    return g;
}

// ---------------------------------------------------------------------------------------------
// General block transfer.

Piece BlockTransfer(std::string_view control, std::string_view number, std::string_view ack,
                    const std::string &data) {
    // One byte of control, two for each number, then the data with its length. Only the data has a
    // length in front, so the widths of the other three depend on the digits the caller writes.
    return Seq("GeneralBlockTransfer", {Fixed("BlockControl", control), Fixed("BlockNumber", number),
                                        Fixed("BlockNumberAck", ack), Octets("BlockData", data)});
}

// The data of a block is an opaque string here: the Get response in the second case is carried as
// bytes and shown as one hex value, not as nested elements.
CaseGroup BlockTransferCases() {
    // The first block of a Get-Response-Normal carrying an array of three long-unsigned values.
    const std::string getResponse = Bytes("C4 01 C1 00 01 03 12 00 01 12 00 02 12 00 03");
    CaseGroup g;
    // The sizes sit at the borders of the length coding: 127 fits one byte (7F), 128 needs 81 80,
    // 300 needs 82 01 2C, and 65535 is the largest that 82 can carry, FF FF.
    g.twoWay = {
        {"block_transfer", Bytes("E0 C1 00 01 00 00 03 AA BB CC"), Crlf(R"(
<GeneralBlockTransfer>
  <BlockControl Value="C1" />
  <BlockNumber Value="0001" />
  <BlockNumberAck Value="0000" />
  <BlockData Value="AABBCC" />
</GeneralBlockTransfer>)")},
        Apdu("block_transfer_of_a_get_response", "E0", BlockTransfer("81", "0001", "0000", getResponse)),
        Apdu("block_transfer_empty_data", "E0", BlockTransfer("C1", "0001", "0000", "")),
        Apdu("block_transfer_127_bytes", "E0", BlockTransfer("01", "0002", "0001", Pattern(127))),
        Apdu("block_transfer_128_bytes", "E0", BlockTransfer("01", "0002", "0001", Pattern(128))),
        Apdu("block_transfer_300_bytes", "E0", BlockTransfer("01", "0003", "0002", Pattern(300))),
        Apdu("block_transfer_65535_bytes", "E0", BlockTransfer("80", "FFFF", "FFFE", Pattern(65535))),
    };
    // The XML that the long form of the length must lead to. It comes from the builder, so it has
    // the same layout as the two-way cases.
    const std::string twoBytes = BlockTransfer("C1", "0001", "0000", Bytes("AA BB")).xml;
    // Used twice below, for the length 82 00 01 and for the input with trailing bytes, since both
    // carry the single byte AA.
    const std::string oneByte = BlockTransfer("C1", "0001", "0000", Bytes("AA")).xml;
    // A length may be spelled longer than needed when read, but it is written back in the shortest
    // form. In the last case the length 01 ends the data at AA; BB and CC stay unread and do not
    // come back.
    g.pduRead = {
        {"block_transfer_length_81", Bytes("E0 C1 00 01 00 00 81 02 AA BB"), twoBytes,
         Bytes("E0 C1 00 01 00 00 02 AA BB")},
        {"block_transfer_length_82", Bytes("E0 C1 00 01 00 00 82 00 01 AA"), oneByte,
         Bytes("E0 C1 00 01 00 00 01 AA")},
        {"block_transfer_trailing_bytes", Bytes("E0 C1 00 01 00 00 01 AA BB CC"), oneByte,
         Bytes("E0 C1 00 01 00 00 01 AA")},
    };
    // Start of the inputs that vary the numbers; the control byte in it is valid.
    const std::string head = R"(<GeneralBlockTransfer><BlockControl Value="C1" />)";
    // Both numbers in valid form, for the cases that test the field before or after them.
    const std::string numbers = R"(<BlockNumber Value="0001" /><BlockNumberAck Value="0000" />)";
    // An empty but valid data field and the stop tag, so the earlier field under test is the one
    // that fails.
    const std::string tail = R"(<BlockData Value="" /></GeneralBlockTransfer>)";
    // Spaces between the digits are skipped, even inside a pair: "0 000" gives 00 00. Because an
    // odd digit is dropped first, "C1F" passes as the single byte C1.
    g.xmlRead = {
        // An odd digit at the end of a value is dropped.
        {"block_control_three_digits",
         R"(<GeneralBlockTransfer><BlockControl Value="C1F" />)" + numbers +
             R"(<BlockData Value="AA" /></GeneralBlockTransfer>)",
         Bytes("E0 C1 00 01 00 00 01 AA")},
        {"block_numbers_with_spaces",
         head + R"(<BlockNumber Value="00 01" /><BlockNumberAck Value="0 000" />)" +
             R"(<BlockData Value="AA BB" /></GeneralBlockTransfer>)",
         Bytes("E0 C1 00 01 00 00 02 AA BB")},
    };
    // Sizes are checked after the hex has been turned into bytes, so four digits in the control
    // field are one byte too many, although three digits pass. An empty control fails on its size
    // too. The fields have a fixed order, so a swapped or left-out one is reported by the name
    // expected at that place. The data may have any length up to 65535, and one byte more fails
    // when it is written.
    g.errors = {
        X("block_control_four_digits",
          R"(<GeneralBlockTransfer><BlockControl Value="C100" />@)" + numbers + tail,
          "T_BlockControl: Illegal data size"),
        X("block_control_empty", R"(<GeneralBlockTransfer><BlockControl Value="" />@</GeneralBlockTransfer>)",
          "T_BlockControl: Illegal data size"),
        X("block_number_one_byte",
          head + R"(<BlockNumber Value="01" />@<BlockNumberAck Value="0000" />)" + tail,
          "T_Unsigned16: Illegal data size"),
        // The data blocks of the LN services number their blocks with four bytes; here it is two.
        X("block_number_four_bytes",
          head + R"(<BlockNumber Value="00000001" />@<BlockNumberAck Value="0000" />)" + tail,
          "T_Unsigned16: Illegal data size"),
        X("block_number_ack_three_bytes",
          head + R"(<BlockNumber Value="0001" /><BlockNumberAck Value="000000" />@)" + tail,
          "T_Unsigned16: Illegal data size"),
        X("block_number_ack_missing", head + R"(<BlockNumber Value="0001" /><BlockData Value="" />@)",
          "Start tag BlockNumberAck expected"),
        X("block_numbers_swapped",
          head + R"(<BlockNumberAck Value="0000" />@<BlockNumber Value="0001" />)" + tail,
          "Start tag BlockNumber expected"),
        X("block_data_missing", head + numbers + "</GeneralBlockTransfer>@", "Start tag BlockData expected"),
        X("block_data_bad_hex", head + numbers + R"(<BlockData Value="AX" />@</GeneralBlockTransfer>)",
          "HexStrToByteStr: Illegal character"),
        X("block_data_extra_field", head + numbers + R"(<BlockData Value="" /><BlockData Value="" />@)",
          "Stop tag GeneralBlockTransfer expected"),
        X("block_data_65536_bytes",
          head + numbers + "<BlockData Value=\"" + Repeat("5A", 65536) + "\" /></GeneralBlockTransfer>",
          kTooLong),
        X("block_transfer_empty", "<GeneralBlockTransfer></GeneralBlockTransfer>@",
          "Start tag BlockControl expected"),
        P("block_transfer_without_control", "E0 |", kNoMoreBytes),
        P("block_number_cut", "E0 C1 00 |", kNoMoreBytes),
        P("block_number_ack_cut", "E0 C1 00 01 00 |", kNoMoreBytes),
        P("block_data_length_missing", "E0 C1 00 01 00 00 |", kNoMoreBytes),
        P("block_data_length_80", "E0 C1 00 01 00 00 80 |",
          "Length 128 of variable-length integer is not implemented"),
        // A length of 65535 announced over three bytes: nothing is taken before the bytes are there.
        P("block_data_announced_65535", "E0 C1 00 01 00 00 82 FF FF AA BB CC |", kNoMoreBytes),
    };
    return g;
}

// ---------------------------------------------------------------------------------------------
// General-glo-, general-ded-ciphering, general-ciphering with its key information, general-signing.

// A system title of a realistic exchange, and the ciphered APDU of a glo-Get-Request: security
// control byte 30, invocation counter, ciphertext and 12-byte tag.
const std::string kSystemTitle = Bytes("4D 4D 4D 00 00 BC 61 4E");
// Five, thirteen and twelve bytes, 30 together, so the length in front is 1E. The converter shows
// them as one hex value and does not take the parts apart.
const std::string kCipheredService = Bytes("30 00 00 00 2A") +
                                     Bytes("17 A4 0C 99 52 E6 3B 01 D4 C0 6E 41 9A") +
                                     Bytes("5D 8E 21 0B 47 C3 9F 66 12 AE 70 D5");

// Serves both general-glo-ciphering and general-ded-ciphering, which have the same two fields. The
// tag given to Apdu, DB or DC, has to fit `element`.
Piece TitleAndService(std::string_view element, const std::string &title, const std::string &service) {
    return Seq(element, {Octets("SystemTitle", title), Octets("CipheredService", service)});
}

// The five leading strings of general-ciphering and general-signing.
struct Header {
    // The order of declaration is the order on the wire, and kHeader fills the strings by
    // position, so moving one would silently swap values.
    std::string transactionId, originator, recipient, dateTime, otherInformation;
    // Returns a fresh vector, to which Ciphering and Signing add their own fields. Empty strings
    // are not left out: each still gives the byte 00 and an element with an empty value.
    std::vector<Piece> Fields() const {
        return {Octets("TransactionId", transactionId), Octets("OriginatorSystemTitle", originator),
                Octets("RecipientSystemTitle", recipient), Octets("DateTime", dateTime),
                Octets("OtherInformation", otherInformation)};
    }
};

// Five empty strings, which become five bytes 00 on the wire.
const Header kEmptyHeader{};
// Transaction id, both system titles, a 12-byte date-time and no other information.
const Header kHeader{Bytes("00 00 00 00 00 00 01 2C"), kSystemTitle, Bytes("4B 46 4D 10 00 00 00 07"),
                     kDateTime, ""};

// The header, the key info (kAbsent, or a presence byte and the key info) and the ciphered content.
TwoWayCase Ciphering(std::string name, const Header &h, const Piece &keyInfo, const std::string &content) {
    std::vector<Piece> fields = h.Fields();
    // The key info has to stand between the header and the content. It comes with its presence
    // byte already in front, so kAbsent and the result of KeyInfo can be passed the same way.
    fields.push_back(keyInfo);
    fields.push_back(Octets("CipheredContent", content));
    return Apdu(std::move(name), "DD", Seq("GeneralCiphering", fields));
}

// Has the same header as general-ciphering but no key info and therefore no presence byte: the
// content follows the other information directly.
TwoWayCase Signing(std::string name, const Header &h, const std::string &content,
                   const std::string &signature) {
    std::vector<Piece> fields = h.Fields();
    // Content comes before signature, each with its own length. With an empty header and two empty
    // strings the APDU is DF and seven bytes 00.
    fields.push_back(Octets("Content", content));
    fields.push_back(Octets("Signature", signature));
    return Apdu(std::move(name), "DF", Seq("GeneralSigning", fields));
}

// A present key info of each kind.
Piece KeyInfo(std::string_view tag, const Piece &key) {
    // Two bytes go in front of the key: 01 for present, then the tag of the kind. The KeyInfo
    // element has no byte of its own.
    return Tagged("01", Tagged(tag, Seq("KeyInfo", {key})));
}
// Tag 00 and the one-byte key id. With the presence byte, the broadcast key is 01 00 01 on the
// wire.
Piece IdentifiedKey(std::string_view id, std::string_view name) {
    return KeyInfo("00", Seq("IdentifiedKey", {Named("KeyId", id, name)}));
}
// Tag 01, then the key-encrypting key id, fixed here to 00 for MasterKey, and the wrapped key with
// its length. With the 24 bytes used below the piece starts 01 01 00 18.
Piece WrappedKey(const std::string &data) {
    return KeyInfo("01",
                   Seq("WrappedKey", {Named("KekId", "00", "MasterKey"), Octets("KeyCipheredData", data)}));
}
// Tag 02 and two strings, each with its length. Parameters 01 and 64 bytes of data start with 01
// 02 01 01 40.
Piece AgreedKey(const std::string &parameters, const std::string &data) {
    return KeyInfo("02",
                   Seq("AgreedKey", {Octets("KeyParameters", parameters), Octets("KeyCipheredData", data)}));
}

// The worked example: five empty strings, the global unicast key, ciphered content AA BB.
const std::string kGeneralCiphering = Crlf(R"(
<GeneralCiphering>
  <TransactionId Value="" />
  <OriginatorSystemTitle Value="" />
  <RecipientSystemTitle Value="" />
  <DateTime Value="" />
  <OtherInformation Value="" />
  <KeyInfo>
    <IdentifiedKey>
      <KeyId Value="GlobalUnicastEncryptionKey" />
    </IdentifiedKey>
  </KeyInfo>
  <CipheredContent Value="AABB" />
</GeneralCiphering>)");
// After DD and the five empty strings come 01 for key info present, 00 for an identified key, 00
// for the global unicast key, and the length 02 with AA BB. The presence byte, the kind and the
// key id look alike here but are three separate fields.
const std::string kGeneralCipheringPdu = Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB");

// Covers four APDUs, the tags DB, DC, DD and DF. The ciphered and signed contents are plain byte
// patterns to the converter, so no keys are needed and nothing is decrypted or verified in these
// values.
CaseGroup ProtectedApduCases() {
    // Security control byte, invocation counter, ciphertext and tag.
    const std::string content = Bytes("30 00 00 01 2C") + Pattern(40) + Pattern(12);
    // A key wrapped by the AES key wrap (24 bytes for a 16-byte key).
    const std::string wrapped =
        Bytes("1F A6 8B 0A 81 12 B4 47 AE F3 4B D8 FB 5A 7B 82 9D 3E 86 23 71 D2 CF E5");
    CaseGroup g;
    // Each kind of key info appears with the same header and content, so these cases differ in the
    // key part alone, and so does the one without key info. The last case signs the bytes of a
    // complete general-ciphering APDU, tag DD included, which stay one hex value. The two cases
    // with 65535 bytes use the largest length that can be written.
    g.twoWay = {
        {"general_glo_ciphering", Bytes("DB 08 5A 5A 5A 5A 00 00 00 01 07 30 00 00 00 01 AA BB"), Crlf(R"(
<GeneralGloCiphering>
  <SystemTitle Value="5A5A5A5A00000001" />
  <CipheredService Value="3000000001AABB" />
</GeneralGloCiphering>)")},
        Apdu("general_glo_ciphering_of_a_get_request", "DB",
             TitleAndService("GeneralGloCiphering", kSystemTitle, kCipheredService)),
        Apdu("general_ded_ciphering", "DC",
             TitleAndService("GeneralDedCiphering", kSystemTitle, kCipheredService)),
        Apdu("general_glo_ciphering_empty", "DB", TitleAndService("GeneralGloCiphering", "", "")),
        Apdu("general_ded_ciphering_65535_bytes", "DC",
             TitleAndService("GeneralDedCiphering", kSystemTitle, Pattern(65535))),
        {"general_ciphering", kGeneralCipheringPdu, kGeneralCiphering},
        Ciphering("general_ciphering_identified_broadcast_key", kHeader,
                  IdentifiedKey("01", "GlobalBroadcastEncryptionKey"), content),
        Ciphering("general_ciphering_wrapped_key", kHeader, WrappedKey(wrapped), content),
        Ciphering("general_ciphering_agreed_key", kHeader, AgreedKey(Bytes("01"), Pattern(64)), content),
        Ciphering("general_ciphering_without_key_info", kHeader, kAbsent, content),
        Ciphering("general_ciphering_65535_bytes", kEmptyHeader, kAbsent, Pattern(65535)),
        Signing("general_signing", kHeader, Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00"), Pattern(64)),
        Signing("general_signing_empty", kEmptyHeader, "", ""),
        Signing("general_signing_of_a_general_ciphering", kHeader, kGeneralCipheringPdu, Pattern(64)),
    };
    // In the second case the title has two bytes, so its length is taken as given and not tied to
    // eight. The third reads seven empty strings and leaves the DF behind them unread, so it is
    // not written back.
    g.pduRead = {
        // A presence byte other than 00 announces the key info; it is written again as 01.
        {"general_ciphering_key_info_presence_07", Bytes("DD 00 00 00 00 00 07 00 00 02 AA BB"),
         kGeneralCiphering, kGeneralCipheringPdu},
        {"general_glo_ciphering_lengths_81_82", Bytes("DB 81 02 01 02 82 00 01 AA"),
         TitleAndService("GeneralGloCiphering", Bytes("01 02"), Bytes("AA")).xml, Bytes("DB 02 01 02 01 AA")},
        {"general_signing_trailing_bytes", Bytes("DF 00 00 00 00 00 00 00 DF"),
         Signing("", kEmptyHeader, "", "").xml, Bytes("DF 00 00 00 00 00 00 00")},
    };
    // The header fields as valid one-line XML, shared by the ciphering and the signing inputs
    // because the two APDUs begin alike.
    const std::string five =
        R"(<TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
        R"(<RecipientSystemTitle Value="" /><DateTime Value="" /><OtherInformation Value="" />)";
    // A valid alternative for KeyInfo, used both for the good input and in front of or inside the
    // faulty ones.
    const std::string unicast =
        R"(<IdentifiedKey><KeyId Value="GlobalUnicastEncryptionKey" /></IdentifiedKey>)";
    // Ends where the optional key info may start, with the element still open.
    const std::string ciphering = "<GeneralCiphering>" + five;
    // Closes a ciphering input with valid empty content, so that the key info before it is what
    // fails.
    const std::string noContent = R"(<CipheredContent Value="" /></GeneralCiphering>)";
    // The first input gives the bytes of the worked example despite the space in "AA BB". In the
    // second no KeyInfo element is present, so the bytes behind the date-time are 00 for the other
    // information, 00 for no key info and 00 for the empty content.
    g.xmlRead = {
        {"general_ciphering_on_one_line",
         ciphering + "<KeyInfo>" + unicast +
             R"(</KeyInfo><CipheredContent Value="AA BB"/></GeneralCiphering>)",
         kGeneralCipheringPdu},
        // The date-time here is a length and the bytes, of any number.
        {"general_ciphering_five_byte_date_time",
         R"(<GeneralCiphering><TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
         R"(<RecipientSystemTitle Value="" /><DateTime Value="07EA0C17FF" /><OtherInformation Value="" />)" +
             noContent,
         Bytes("DD 00 00 00 05 07 EA 0C 17 FF 00 00 00")},
    };
    // The key info takes exactly one alternative: none gives an illegal choice, and after the
    // first a stop tag is expected. Because it is optional, one standing too early or too late is
    // reported through the field that should be there. On the wire an unknown kind stops right
    // after its tag, 3 or FF, while an unnamed key id is a full byte out of range: key ids end at
    // 1, and the key-encrypting key has just 0. Strings of 65536 bytes fail on writing.
    g.errors = {
        X("key_info_without_alternative",
          ciphering + R"(<KeyInfo><KeyId Value="GlobalUnicastEncryptionKey" />@</KeyInfo>)" + noContent,
          "T_KeyInfo : illegal choice"),
        X("key_info_empty", ciphering + "<KeyInfo></KeyInfo>@" + noContent, "T_KeyInfo : illegal choice"),
        X("key_info_two_alternatives",
          ciphering + "<KeyInfo>" + unicast + "<AgreedKey>@</AgreedKey></KeyInfo>" + noContent,
          "Stop tag KeyInfo expected"),
        X("key_id_lower_case",
          ciphering +
              R"(<KeyInfo><IdentifiedKey><KeyId Value="globalunicastencryptionkey" />@)"
              R"(</IdentifiedKey></KeyInfo>)" +
              noContent,
          "T_KeyId: illegal element globalunicastencryptionkey"),
        X("kek_id_unknown",
          ciphering +
              R"(<KeyInfo><WrappedKey><KekId Value="masterKey" />@<KeyCipheredData Value="" />)"
              R"(</WrappedKey></KeyInfo>)" +
              noContent,
          "T_KekId: illegal element masterKey"),
        X("wrapped_key_without_data",
          ciphering + R"(<KeyInfo><WrappedKey><KekId Value="MasterKey" /></WrappedKey>@</KeyInfo>)" +
              noContent,
          "Start tag KeyCipheredData expected"),
        X("agreed_key_fields_swapped",
          ciphering +
              R"(<KeyInfo><AgreedKey><KeyCipheredData Value="" />@<KeyParameters Value="01" />)"
              R"(</AgreedKey></KeyInfo>)" +
              noContent,
          "Start tag KeyParameters expected"),
        X("key_info_after_ciphered_content",
          ciphering + R"(<CipheredContent Value="AABB" /><KeyInfo>@)" + unicast +
              "</KeyInfo></GeneralCiphering>",
          "Stop tag GeneralCiphering expected"),
        X("key_info_before_other_information",
          R"(<GeneralCiphering><TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
          R"(<RecipientSystemTitle Value="" /><DateTime Value="" /><KeyInfo>@)" +
              unicast + R"(</KeyInfo><OtherInformation Value="" />)" + noContent,
          "Start tag OtherInformation expected"),
        X("ciphering_without_content", ciphering + "</GeneralCiphering>@",
          "Start tag CipheredContent expected"),
        X("ciphering_content_65536_bytes",
          ciphering + "<CipheredContent Value=\"" + Repeat("00", 65536) + "\" /></GeneralCiphering>",
          kTooLong),
        X("ciphering_without_transaction_id", R"(<GeneralCiphering><OriginatorSystemTitle Value="" />@)",
          "Start tag TransactionId expected"),
        X("glo_ciphering_without_service",
          R"(<GeneralGloCiphering><SystemTitle Value="5A5A5A5A00000001" /></GeneralGloCiphering>@)",
          "Start tag CipheredService expected"),
        X("ded_ciphering_title_lower_case_hex",
          R"(<GeneralDedCiphering><SystemTitle Value="5a" />@<CipheredService Value="" /></GeneralDedCiphering>)",
          "HexStrToByteStr: Illegal character"),
        X("ded_ciphering_unclosed",
          R"(<GeneralDedCiphering><SystemTitle Value="" /><CipheredService Value="" />@)",
          "Stop tag GeneralDedCiphering expected"),
        X("glo_ciphering_service_65536_bytes",
          "<GeneralGloCiphering><SystemTitle Value=\"\" /><CipheredService Value=\"" + Repeat("00", 65536) +
              "\" /></GeneralGloCiphering>",
          kTooLong),
        X("signing_without_signature",
          "<GeneralSigning>" + five + R"(<Content Value="" /></GeneralSigning>@)",
          "Start tag Signature expected"),
        X("signing_signature_without_value",
          "<GeneralSigning>" + five + R"(<Content Value="" /><Signature />@</GeneralSigning>)",
          R"("Value" expected)"),
        // General-signing has no key info.
        X("signing_with_key_info", "<GeneralSigning>" + five + "<KeyInfo>@", "Start tag Content expected"),
        X("signing_signature_65536_bytes",
          "<GeneralSigning>" + five + "<Content Value=\"\" /><Signature Value=\"" + Repeat("00", 65536) +
              "\" /></GeneralSigning>",
          kTooLong),
        P("key_info_tag_3", "DD 00 00 00 00 00 01 03 |", "T_KeyInfo : illegal Tag 3"),
        P("key_info_tag_FF", "DD 00 00 00 00 00 01 FF |", "T_KeyInfo : illegal Tag 255"),
        P("key_id_2", "DD 00 00 00 00 00 01 00 02 00", "T_KeyId: case range"),
        P("kek_id_1", "DD 00 00 00 00 00 01 01 01 00 00", "T_KekId: case range"),
        P("key_info_missing", "DD 00 00 00 00 00 01 |", kNoMoreBytes),
        P("key_id_missing", "DD 00 00 00 00 00 01 00 |", kNoMoreBytes),
        P("agreed_key_cut", "DD 00 00 00 00 00 01 02 02 01 |", kNoMoreBytes),
        P("ciphering_presence_missing", "DD 00 00 00 00 00 |", kNoMoreBytes),
        P("ciphering_content_missing", "DD 00 00 00 00 00 00 |", kNoMoreBytes),
        P("ciphering_content_announced_65535", "DD 00 00 00 00 00 00 82 FF FF 01 02 |", kNoMoreBytes),
        P("ciphering_date_time_length_83", "DD 00 00 00 83 |",
          "Length 131 of variable-length integer is not implemented"),
        P("glo_ciphering_empty", "DB |", kNoMoreBytes),
        P("glo_ciphering_title_cut", "DB 08 5A 5A 5A |", kNoMoreBytes),
        P("ded_ciphering_service_missing", "DC 00 |", kNoMoreBytes),
        P("signing_signature_cut", "DF 00 00 00 00 00 00 40 01 02 03 |", kNoMoreBytes),
    };
    return g;
}

} // namespace

// Puts the five groups together into one, the one function here that other files can call, since
// the rest stands in the unnamed namespace.
CaseGroup ProtectedCases() {
    CaseGroup all;
    // The groups are built before the loop starts and live until it ends. Their order in the
    // braces is the order of the cases in the result, and a new group has to be added to the
    // braces to be run.
    for (const CaseGroup &g :
         {AccessCases(), NotificationCases(), ExceptionCases(), BlockTransferCases(), ProtectedApduCases()})
        Append(all, g);
    return all;
}

} // namespace tex
