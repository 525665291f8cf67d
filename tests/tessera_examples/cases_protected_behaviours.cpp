// SPDX-License-Identifier: MIT
// Access service, notifications, exception response, general block transfer and the protected APDUs
// with their key information.
#include "cases.h"
#include "conversion.h"
#include "one_line.h"

namespace tex {
namespace {

// Builds test cases for converting several message types between hex-coded bytes and XML, and
// appends them to the lists of a CaseGroup. Small helpers assemble XML fragments, and
// ProtectedBehaviours pairs these with hand-written bytes. A twoWay entry holds a name, the bytes
// and the matching XML; a pduRead entry adds a second byte string, the normalised form; an xmlRead
// entry goes from XML to bytes; an errors entry pairs a malformed input with the expected message.
// The constants are initialised from top to bottom, so one that uses another must stay below it.
const std::string kAd = AttributeDescriptor();
// Used by the action alternative, which names a method where the get and set alternatives take the
// attribute descriptor in kAd.
const std::string kMd = MethodDescriptor("MethodDescriptor");
// An access request and an access response up to their first list, opened in one line.
const std::string kRequestHead = "<AccessRequest>" + Leaf("LongInvokeIdAndPriority", "00000001") +
                                 Leaf("DateTime", "") + "<AccessRequestBody>";
// Already contains a closed, empty data list, so the next element due is
// AccessResponseSpecification. The optional request list is left out.
const std::string kResponseHead = "<AccessResponse>" + Leaf("LongInvokeIdAndPriority", "00000001") +
                                  Leaf("DateTime", "") + "<AccessResponseBody>" +
                                  List("AccessResponseListOfData", "00", "");
// The data argument must be a complete data element, since it is placed unchanged inside
// AccessParameters. Selector 01 with Unsigned 05 corresponds to the bytes 01 11 05.
std::string Sel(std::string_view selector, std::string_view data) {
    return Node("AccessSelection", Leaf("AccessSelector", selector) + Node("AccessParameters", data));
}
// Wraps one alternative in the underscore element that marks a list item. The wrapper has no byte
// of its own; the alternative's name decides the item's tag, so AccessRequestGet becomes 01
// followed by its fields.
std::string ReqSpec(std::string_view alternative, std::string_view fields) {
    return Node("_AccessRequestSpecification", Node(alternative, fields));
}
// Response items carry just a result, so each takes two bytes: AccessResponseGet with Success is
// 01 00.
std::string RespSpec(std::string_view alternative, std::string_view result) {
    return Node("_AccessResponseSpecification", Node(alternative, Leaf("Result", result)));
}
// The same twelve bytes as kDateTimeBytes, without spaces or length. Change both together, or the
// cases that use them will no longer match.
const std::string kDateTime = "07E5010105FF0000FF800000";
// Starts with the length 0C, which is 12, and has a space at both ends so that it can be joined
// directly to neighbouring hex text.
const std::string kDateTimeBytes = " 0C 07 E5 01 01 05 FF 00 00 FF 80 00 00 ";

// Leaves the five leading fields empty, which gives five 00 length bytes after the DD tag. keyInfo
// must be a whole KeyInfo element or an empty string; an empty one adds nothing, which is how the
// case without key information is made.
std::string Ciphering(std::string_view keyInfo, std::string_view content) {
    return Node("GeneralCiphering", Leaf("TransactionId", "") + Leaf("OriginatorSystemTitle", "") +
                                        Leaf("RecipientSystemTitle", "") + Leaf("DateTime", "") +
                                        Leaf("OtherInformation", "") + std::string(keyInfo) +
                                        Leaf("CipheredContent", content));
}
// Leaves GeneralCiphering open after its fifth field, so that an error case can continue at the
// point where KeyInfo or CipheredContent may follow.
const std::string kFiveEmpty = "<GeneralCiphering>" + Leaf("TransactionId", "") +
                               Leaf("OriginatorSystemTitle", "") + Leaf("RecipientSystemTitle", "") +
                               Leaf("DateTime", "") + Leaf("OtherInformation", "");
// Gives the shortest form of key information. GlobalUnicastEncryptionKey corresponds to 00 00: the
// first byte selects the identified key, the second names it.
std::string Identified(std::string_view key) {
    return Node("KeyInfo", Node("IdentifiedKey", Leaf("KeyId", key)));
}
// The control takes one byte and the two numbers take two bytes each, without lengths; just the
// data has a length prefix. C1, 0001, 0000 and AABBCC correspond to E0 C1 00 01 00 00 03 AA BB CC.
std::string Gbt(std::string_view control, std::string_view number, std::string_view ack,
                std::string_view data) {
    return Node("GeneralBlockTransfer", Leaf("BlockControl", control) + Leaf("BlockNumber", number) +
                                            Leaf("BlockNumberAck", ack) + Leaf("BlockData", data));
}

} // namespace

// Appends to the lists in g and clears nothing, so cases already there stay. The first case shows
// the request layout: D9, a four-byte invoke id, 00 for an empty date, 01 item with tag 01 and its
// descriptor, then 01 data value, 00 for null.
void ProtectedBehaviours(CaseGroup &g) {
    // Kept in one variable because the large block transfer case needs the same bytes twice: as
    // spaced hex in the message and without spaces in the XML.
    const std::string block300 = Counting(300);
    // Access-Request and Access-Response
    g.twoWay.push_back(
        {"access_request", Bytes("D9 00 00 00 01 00 01 01" + kAdBytes + "01 00"),
         Layout(Node("AccessRequest",
                     Leaf("LongInvokeIdAndPriority", "00000001") + Leaf("DateTime", "") +
                         Node("AccessRequestBody",
                              List("AccessRequestSpecification", "01", ReqSpec("AccessRequestGet", kAd)) +
                                  List("AccessRequestListOfData", "01", Empty("NullData")))))});
    // Covers the item tags 01 to 05 in order. Tags 04 and 05 add a selection after the descriptor:
    // 01 11 05 is selector 1 with an unsigned 5, and 02 12 00 01 is selector 2 with a long
    // unsigned 1. The final 00 is an empty data list, so five items with no data must be accepted:
    // the two counts are not compared.
    g.twoWay.push_back(
        {"access_request_every_item_kind_fewer_data",
         Bytes("D9 FF FF FF FF" + kDateTimeBytes + "05 01" + kAdBytes + "02" + kAdBytes + "03" + kMdBytes +
               "04" + kAdBytes + "01 11 05 05" + kAdBytes + "02 12 00 01 00"),
         Layout(Node("AccessRequest",
                     Leaf("LongInvokeIdAndPriority", "FFFFFFFF") + Leaf("DateTime", kDateTime) +
                         Node("AccessRequestBody",
                              List("AccessRequestSpecification", "05",
                                   ReqSpec("AccessRequestGet", kAd) + ReqSpec("AccessRequestSet", kAd) +
                                       ReqSpec("AccessRequestAction", kMd) +
                                       ReqSpec("AccessRequestGetWithSelection",
                                               kAd + Sel("01", Leaf("Unsigned", "05"))) +
                                       ReqSpec("AccessRequestSetWithSelection",
                                               kAd + Sel("02", Leaf("LongUnsigned", "0001")))) +
                                  List("AccessRequestListOfData", "00", ""))))});
    // After the empty date, 00 says that no request list follows. Then come one data value, 01 11
    // 05, and three results as tag and code pairs: 01 00, 02 03 and 03 0F.
    g.twoWay.push_back(
        {"access_response_every_item_kind", Bytes("DA 00 00 00 01 00 00 01 11 05 03 01 00 02 03 03 0F"),
         Layout(Node("AccessResponse",
                     Leaf("LongInvokeIdAndPriority", "00000001") + Leaf("DateTime", "") +
                         Node("AccessResponseBody",
                              List("AccessResponseListOfData", "01", Leaf("Unsigned", "05")) +
                                  List("AccessResponseSpecification", "03",
                                       RespSpec("AccessResponseGet", "Success") +
                                           RespSpec("AccessResponseSet", "ReadWriteDenied") +
                                           RespSpec("AccessResponseAction", "LongActionAborted")))))});
    // Here the byte after the date is 01, so the request list is present and comes before the
    // data. The two closing 00 bytes are the empty data and result lists, which still appear in
    // the XML as elements with quantity 00.
    g.twoWay.push_back(
        {"access_response_with_request_list", Bytes("DA 00 00 00 02 00 01 01 01" + kAdBytes + "00 00"),
         Layout(Node("AccessResponse",
                     Leaf("LongInvokeIdAndPriority", "00000002") + Leaf("DateTime", "") +
                         Node("AccessResponseBody",
                              List("AccessRequestSpecification", "01", ReqSpec("AccessRequestGet", kAd)) +
                                  List("AccessResponseListOfData", "00", "") +
                                  List("AccessResponseSpecification", "00", ""))))});
    // A presence byte of 05 is read as present, just like 01. Writing the XML back gives 01, so
    // the bytes do not survive the round trip and the case cannot be in twoWay.
    g.pduRead.push_back(
        {"access_response_presence_byte_05", Bytes("DA 00 00 00 02 00 05 01 01" + kAdBytes + "00 00"),
         Layout(Node("AccessResponse",
                     Leaf("LongInvokeIdAndPriority", "00000002") + Leaf("DateTime", "") +
                         Node("AccessResponseBody",
                              List("AccessRequestSpecification", "01", ReqSpec("AccessRequestGet", kAd)) +
                                  List("AccessResponseListOfData", "00", "") +
                                  List("AccessResponseSpecification", "00", "")))),
         Bytes("DA 00 00 00 02 00 01 01 01" + kAdBytes + "00 00")});
    // The alternative stands directly in the list. The underscore wrapper is required in XML even
    // though it has no counterpart in the bytes.
    g.errors.push_back(X("access_request_bare_alternative_item",
                         kRequestHead + "<AccessRequestSpecification Qty=\"01\"><AccessRequestGet>@",
                         "Start tag _AccessRequestSpecification expected"));
    // The bytes before 06 are a valid head with an item count of 1, so the tag is the first thing
    // that can fail. It lies just above the highest request tag, 05.
    g.errors.push_back(P("access_request_item_tag_6", "D9 00 00 00 01 00 01 06|",
                         "T_AccessRequestSpecification : illegal Tag 6"));
    // The lower edge of the same range: request tags start at 1, so 0 is not a choice.
    g.errors.push_back(P("access_request_item_tag_0", "D9 00 00 00 01 00 01 00|",
                         "T_AccessRequestSpecification : illegal Tag 0"));
    // Responses have the three tags 01 to 03, so 04, which is valid in a request, is refused here.
    // The zeros before it are the empty date, the absent request list and the empty data list.
    g.errors.push_back(P("access_response_item_tag_4", "DA 00 00 00 01 00 00 00 01 04|",
                         "T_AccessResponseSpecification : illegal Tag 4"));
    // The wrapper is right but its content belongs to a response. In XML a wrong alternative is
    // reported as an illegal choice, not as an illegal tag.
    g.errors.push_back(X("access_request_item_holding_response",
                         kRequestHead + "<AccessRequestSpecification Qty=\"01\"><_AccessRequestSpecification>"
                                        "<AccessResponseGet>@",
                         "T_AccessRequestSpecification : illegal choice"));
    // The mirror image of the previous case, with a request alternative inside a response item.
    g.errors.push_back(
        X("access_response_item_holding_request",
          kResponseHead +
              "<AccessResponseSpecification Qty=\"01\"><_AccessResponseSpecification><AccessRequestGet>@",
          "T_AccessResponseSpecification : illegal choice"));
    // The descriptor alone would satisfy AccessRequestGet. Under the name with selection,
    // AccessSelection is mandatory, so the closing tag arrives too early.
    g.errors.push_back(X("access_with_selection_without_selection",
                         kRequestHead +
                             "<AccessRequestSpecification Qty=\"01\"><_AccessRequestSpecification>"
                             "<AccessRequestGetWithSelection>" +
                             kAd + "</AccessRequestGetWithSelection>@",
                         "Start tag AccessSelection expected"));
    // Qty announces two items and the list closes after one. The mismatch can be known only at the
    // closing tag, so the list has to be complete here.
    g.errors.push_back(X("access_request_list_qty_mismatch",
                         kRequestHead + "<AccessRequestSpecification Qty=\"02\">" +
                             ReqSpec("AccessRequestGet", kAd) + "</AccessRequestSpecification>@",
                         "T_ListOfAccessRequestSpecification: ExpectedQty=2, ActualQty=1"));
    // Inside a list only an item or the closing tag may follow; plain text gets an error of its
    // own kind.
    g.errors.push_back(X("access_response_list_text_between_items",
                         kResponseHead + "<AccessResponseSpecification Qty=\"01\">@x",
                         "T_ListOfAccessResponseSpecification: UnexpectedKeyword"));
    // The invoke id has a fixed width of four bytes, and a shorter value is not padded.
    g.errors.push_back(X("long_invoke_id_three_bytes",
                         "<AccessRequest><LongInvokeIdAndPriority Value=\"000001\" />@",
                         "T_LongInvokeIdAndPriority: Illegal data size"));
    // Data-Notification and Event-Notification-Request
    g.twoWay.push_back(
        {"data_notification", Bytes("0F 00 00 00 01 00 11 05"),
         Layout(Node("DataNotification",
                     Leaf("LongInvokeIdAndPriority", "00000001") + Leaf("DateTime", "") +
                         Node("NotificationBody", Node("DataValue", Leaf("Unsigned", "05")))))});
    // Nests an array inside a structure: 02 02 opens a structure of two, 11 05 is its first
    // element, 01 01 opens an array of one, and 09 01 41 is an octet string of one byte. The outer
    // count covers the direct children only.
    g.twoWay.push_back(
        {"data_notification_nested_value",
         Bytes("0F 00 00 00 02" + kDateTimeBytes + "02 02 11 05 01 01 09 01 41"),
         Layout(
             Node("DataNotification",
                  Leaf("LongInvokeIdAndPriority", "00000002") + Leaf("DateTime", kDateTime) +
                      Node("NotificationBody",
                           Node("DataValue", List("Structure", "02",
                                                  Leaf("Unsigned", "05") +
                                                      List("Array", "01", Leaf("OctetString", "41")))))))});
    // The date is handled as a length and that many bytes, without a check for the usual twelve.
    // Here 05 announces five bytes, and the 00 after them is the null value.
    g.twoWay.push_back(
        {"data_notification_date_time_of_any_size", Bytes("0F 00 00 00 01 05 01 02 03 04 05 00"),
         Layout(Node("DataNotification",
                     Leaf("LongInvokeIdAndPriority", "00000001") + Leaf("DateTime", "0102030405") +
                         Node("NotificationBody", Node("DataValue", Empty("NullData")))))});
    // NotificationBody exists in the XML alone, as the bytes go straight from the date to the
    // value. The reader still insists on it.
    g.errors.push_back(X("data_notification_without_body",
                         "<DataNotification>" + Leaf("LongInvokeIdAndPriority", "00000001") +
                             Leaf("DateTime", "") + "<DataValue>@",
                         "Start tag NotificationBody expected"));
    // Spells out the descriptor instead of using kAd, which shows its layout: two bytes of class,
    // six of instance, one of attribute. The 00 after C2 means no time, and then the XML has no
    // Time element at all, unlike an empty DateTime.
    g.twoWay.push_back({"event_notification", Bytes("C2 00 00 01 00 00 60 01 00 FF 02 09 01 41"),
                        Layout(Node("EventNotificationRequest",
                                    Node("AttributeDescriptor", Leaf("ClassId", "0001") +
                                                                    Leaf("InstanceId", "0000600100FF") +
                                                                    Leaf("AttributeId", "02")) +
                                        Node("AttributeValue", Leaf("OctetString", "41"))))});
    // The presence byte 02 counts as present and is written back as 01. The next 02 is the length
    // of the time, AA BB.
    g.pduRead.push_back(
        {"event_notification_presence_byte_02", Bytes("C2 02 02 AA BB" + kAdBytes + "11 05"),
         Layout(Node("EventNotificationRequest",
                     Leaf("Time", "AABB") + kAd + Node("AttributeValue", Leaf("Unsigned", "05")))),
         Bytes("C2 01 02 AA BB" + kAdBytes + "11 05")});
    // Time is optional but has a fixed place before the descriptor. Once the descriptor is read,
    // only AttributeValue can follow.
    g.errors.push_back(X("event_notification_time_after_descriptor",
                         "<EventNotificationRequest>" + kAd + "<Time Value=\"AABB\" />@",
                         "Start tag AttributeValue expected"));
    // Exception-Response
    g.twoWay.push_back({"exception_response", Bytes("D8 01 02"),
                        Layout(Node("ExceptionResponse", Leaf("StateError", "ServiceNotAllowed") +
                                                             Leaf("ServiceError", "ServiceNotSupported")))});
    // With its two neighbours this covers the named codes: 01 and 02 for the state, 01 to 03 for
    // the service error.
    g.twoWay.push_back({"exception_response_other_names", Bytes("D8 02 03"),
                        Layout(Node("ExceptionResponse", Leaf("StateError", "ServiceUnknown") +
                                                             Leaf("ServiceError", "OtherReason")))});
    g.twoWay.push_back({"exception_response_operation_not_possible", Bytes("D8 02 01"),
                        Layout(Node("ExceptionResponse", Leaf("StateError", "ServiceUnknown") +
                                                             Leaf("ServiceError", "OperationNotPossible")))});
    // State codes start at 1, so 0 has no name and the read fails instead of passing a number
    // through.
    g.errors.push_back(P("exception_state_error_unnamed", "D8 00 00", "T_ExceptionStateError: case range"));
    // The state 01 is valid here, so the failure must come from the service code 04, one above the
    // last named value.
    g.errors.push_back(
        P("exception_service_error_unnamed", "D8 01 04", "T_ExceptionServiceError: case range"));
    g.errors.push_back(X("exception_state_error_case_sensitive",
                         "<ExceptionResponse><StateError Value=\"serviceNotAllowed\" />@",
                         "T_ExceptionStateError: illegal element serviceNotAllowed"));
    // Other is not shortened from OtherReason or accepted as its equal; the name must match
    // exactly.
    g.errors.push_back(X("exception_service_error_takes_no_service_error_names",
                         "<ExceptionResponse>" + Leaf("StateError", "ServiceNotAllowed") +
                             "<ServiceError Value=\"Other\" />@",
                         "T_ExceptionServiceError: illegal element Other"));
    // The state is read, and the message then ends where the service code should be.
    g.errors.push_back(P("exception_response_ends_early", "D8 01|", "TStringWrapper: No more bytes"));
    // General-Block-Transfer
    g.twoWay.push_back({"general_block_transfer", Bytes("E0 C1 00 01 00 00 03 AA BB CC"),
                        Layout(Gbt("C1", "0001", "0000", "AABBCC"))});
    // Zero data still needs its length byte, the last 00, and gives an empty BlockData element.
    g.twoWay.push_back({"general_block_transfer_empty_data", Bytes("E0 00 00 00 00 00 00"),
                        Layout(Gbt("00", "0000", "0000", ""))});
    // 300 does not fit in a single length byte, so 82 announces two more: 01 2C is 1 times 256
    // plus 44.
    g.twoWay.push_back({"general_block_transfer_300_bytes", Bytes("E0 80 00 02 00 01 82 01 2C " + block300),
                        Layout(Gbt("80", "0002", "0001", NoSpaces(block300)))});
    // Hex digits are taken in pairs, so the lone third digit of C1C is lost and C1 remains. This
    // works in one direction only, because the bytes would give back C1.
    g.xmlRead.push_back(
        {"block_control_odd_digit_dropped", Gbt("C1C", "0001", "0000", ""), Bytes("E0 C1 00 01 00 00 00")});
    // Two whole pairs make two bytes, which the one-byte field refuses. Just an unpaired digit is
    // dropped.
    g.errors.push_back(X("block_control_two_bytes", "<GeneralBlockTransfer><BlockControl Value=\"C1C1\" />@",
                         "T_BlockControl: Illegal data size"));
    // The two rules together: 001 loses its odd digit, leaving the single byte 00, which is too
    // short for a 16-bit number.
    g.errors.push_back(X("block_number_ack_one_byte",
                         "<GeneralBlockTransfer>" + Leaf("BlockControl", "C1") + Leaf("BlockNumber", "0001") +
                             "<BlockNumberAck Value=\"001\" />@",
                         "T_Unsigned16: Illegal data size"));
    // General-glo-, general-ded-, general-ciphering and general-signing
    g.twoWay.push_back({"general_glo_ciphering",
                        Bytes("DB 08 5A 5A 5A 5A 00 00 00 01 07 30 00 00 00 01 AA BB"),
                        Layout(Node("GeneralGloCiphering", Leaf("SystemTitle", "5A5A5A5A00000001") +
                                                               Leaf("CipheredService", "3000000001AABB")))});
    // Both fields have length zero, and neither the title nor the service is required to hold
    // anything.
    g.twoWay.push_back(
        {"general_ded_ciphering_empty", Bytes("DC 00 00"),
         Layout(Node("GeneralDedCiphering", Leaf("SystemTitle", "") + Leaf("CipheredService", "")))});
    // After the five empty fields, 01 says that key information is present, 00 selects the
    // identified key and the next 00 names it. 02 AA BB is the content with its length.
    g.twoWay.push_back({"general_ciphering_identified_key", Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB"),
                        Layout(Ciphering(Identified("GlobalUnicastEncryptionKey"), "AABB"))});
    // Differs in the key id, 01, and has empty content, so the message ends with a zero length.
    g.twoWay.push_back({"general_ciphering_broadcast_key", Bytes("DD 00 00 00 00 00 01 00 01 00"),
                        Layout(Ciphering(Identified("GlobalBroadcastEncryptionKey"), ""))});
    // Written out in full because Ciphering cannot fill the leading fields. After the two empty
    // ones, 01 marks key information, 01 selects the wrapped key, 00 is MasterKey, and 02 CC DD is
    // the key data, followed by the content 01 EE.
    g.twoWay.push_back(
        {"general_ciphering_wrapped_key",
         Bytes(
             "DD 01 11 08 41 42 43 44 45 46 47 48 08 51 52 53 54 55 56 57 58 00 00 01 01 00 02 CC DD 01 EE"),
         Layout(Node("GeneralCiphering",
                     Leaf("TransactionId", "11") + Leaf("OriginatorSystemTitle", "4142434445464748") +
                         Leaf("RecipientSystemTitle", "5152535455565758") + Leaf("DateTime", "") +
                         Leaf("OtherInformation", "") +
                         Node("KeyInfo", Node("WrappedKey",
                                              Leaf("KekId", "MasterKey") + Leaf("KeyCipheredData", "CCDD"))) +
                         Leaf("CipheredContent", "EE")))});
    // Tag 02 selects the agreed key, whose two parts each have their own length: 01 AA and 01 BB.
    // The last 00 is the empty content.
    g.twoWay.push_back(
        {"general_ciphering_agreed_key", Bytes("DD 00 00 00 00 00 01 02 01 AA 01 BB 00"),
         Layout(Ciphering(
             Node("KeyInfo", Node("AgreedKey", Leaf("KeyParameters", "AA") + Leaf("KeyCipheredData", "BB"))),
             ""))});
    // The sixth 00 is the presence byte, so 01 AA is already the content. No KeyInfo element
    // appears in the XML.
    g.twoWay.push_back({"general_ciphering_without_key_info", Bytes("DD 00 00 00 00 00 00 01 AA"),
                        Layout(Ciphering("", "AA"))});
    // As with the other presence bytes, 07 is read as present and becomes 01 when written.
    g.pduRead.push_back({"general_ciphering_presence_byte_07", Bytes("DD 00 00 00 00 00 07 00 00 02 AA BB"),
                         Layout(Ciphering(Identified("GlobalUnicastEncryptionKey"), "AABB")),
                         Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB")});
    // KeyInfo may be missing, so going straight to CipheredContent is accepted. That closes the
    // place for it, and only the end of the message may follow.
    g.errors.push_back(X("general_ciphering_key_info_after_content",
                         kFiveEmpty + Leaf("CipheredContent", "") + "<KeyInfo>@",
                         "Stop tag GeneralCiphering expected"));
    // KeyInfo can be left out, but OtherInformation cannot, even when it would be empty.
    g.errors.push_back(X("general_ciphering_key_info_before_other_information",
                         "<GeneralCiphering>" + Leaf("TransactionId", "") +
                             Leaf("OriginatorSystemTitle", "") + Leaf("RecipientSystemTitle", "") +
                             Leaf("DateTime", "") + "<KeyInfo>@",
                         "Start tag OtherInformation expected"));
    // Key information has the tags 0 to 2, so 3 is the first one without a meaning.
    g.errors.push_back(P("key_info_tag_3", "DD 00 00 00 00 00 01 03|", "T_KeyInfo : illegal Tag 3"));
    // KeyId belongs one level deeper, inside IdentifiedKey; KeyInfo accepts only its own
    // alternatives.
    g.errors.push_back(X("key_info_holding_key_id",
                         kFiveEmpty + "<KeyInfo><KeyId Value=\"GlobalUnicastEncryptionKey\" />@",
                         "T_KeyInfo : illegal choice"));
    // The message is complete after the bad id 02, its last 00 being empty content, so nothing but
    // the id can cause the error.
    g.errors.push_back(P("key_id_unnamed", "DD 00 00 00 00 00 01 00 02 00", "T_KeyId: case range"));
    // MasterKey, code 0, is the only name accepted here, so 01 already fails, although the same
    // value is valid as a key id.
    g.errors.push_back(P("kek_id_unnamed", "DD 00 00 00 00 00 01 01 01 00 00", "T_KekId: case range"));
    g.errors.push_back(
        X("key_id_case_sensitive",
          kFiveEmpty + "<KeyInfo><IdentifiedKey><KeyId Value=\"globalunicastencryptionkey\" />@",
          "T_KeyId: illegal element globalunicastencryptionkey"));
    g.errors.push_back(X("kek_id_unknown_name",
                         kFiveEmpty + "<KeyInfo><WrappedKey><KekId Value=\"masterKey\" />@",
                         "T_KekId: illegal element masterKey"));
    // Shares the first five fields with general ciphering but has no presence byte: the content 02
    // BB CC comes directly after them, then the signature 01 DD.
    g.twoWay.push_back(
        {"general_signing", Bytes("DF 01 AA 00 00 00 00 02 BB CC 01 DD"),
         Layout(Node("GeneralSigning", Leaf("TransactionId", "AA") + Leaf("OriginatorSystemTitle", "") +
                                           Leaf("RecipientSystemTitle", "") + Leaf("DateTime", "") +
                                           Leaf("OtherInformation", "") + Leaf("Content", "BBCC") +
                                           Leaf("Signature", "DD")))});
    // An empty signature would still need its element, so the closing tag is refused at this
    // point.
    g.errors.push_back(X("general_signing_without_signature",
                         "<GeneralSigning>" + Leaf("TransactionId", "") + Leaf("OriginatorSystemTitle", "") +
                             Leaf("RecipientSystemTitle", "") + Leaf("DateTime", "") +
                             Leaf("OtherInformation", "") + Leaf("Content", "") + "</GeneralSigning>@",
                         "Start tag Signature expected"));
    // The length promises eight bytes and two are there; the reader must stop instead of returning
    // a shorter title.
    g.errors.push_back(
        P("general_glo_ciphering_ends_early", "DB 08 5A 5A|", "TStringWrapper: No more bytes"));
    // 83 would announce three length bytes. Forms up to 82 are read, as the 300-byte block shows,
    // and the message quotes the whole byte: 83 in hex is 131.
    g.errors.push_back(P("general_glo_ciphering_length_83", "DB 83|",
                         "Length 131 of variable-length integer is not implemented"));
}

} // namespace tex
