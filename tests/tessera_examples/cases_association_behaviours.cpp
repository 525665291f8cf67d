// SPDX-License-Identifier: MIT
// Association control (AARQ, AARE, RLRQ, RLRE) with its BER leaves, initiate request and response with
// the conformance block, service errors and the short-name services.
#include <utility>

#include "cases.h"
#include "conversion.h"
#include "one_line.h"

namespace tex {
namespace {

// Yields one conformance-bit element on a single line. The name goes in as given, unescaped and
// unchecked, so a case can pass a name like Foo that the reader is meant to refuse.
std::string Bit(std::string_view name) {
    return "<ConformanceBit Name=\"" + std::string(name) + "\" />";
}
// Joins the elements in the order of the list, with no separator, sorting or removal of repeats.
// The order counts, because the expected layouts name the bits from the highest down.
std::string Bits(std::initializer_list<std::string_view> names) {
    std::string out;
    for (std::string_view n : names)
        out += Bit(n);
    return out;
}

// The initiate request of the examples: version 6, bits 9 to 14 and 19 to 23, size 04B0.
const std::string kIr = "01 00 00 00 06 5F 1F 04 00 00 7E 1F 04 B0 ";
// The last two conformance octets are 7E and 1F: 7E covers bits 8 to 15 and sets 9 to 14, and 1F
// covers bits 16 to 23 and sets 19 to 23. The names run the other way, from Action at bit 23 down
// to PriorityMgmtSupported at bit 9. The three 00 bytes after the leading 01 stand for the
// dedicated key, response-allowed and quality-of-service fields, which is why none of them has an
// element here.
const std::string kIrXml =
    Node("InitiateRequest",
         Leaf("ProposedDlmsVersionNumber", "06") +
             Node("ProposedConformance", Bits({"Action", "EventNotification", "SelectiveAccess", "Set", "Get",
                                               "MultipleReferences", "BlockTransferWithAction",
                                               "BlockTransferWithSetOrWrite", "BlockTransferWithGetOrRead",
                                               "Attribute0SupportedWithGet", "PriorityMgmtSupported"})) +
             Leaf("ProposedMaxPduSize", "04B0"));
// The initiate response of the examples: version 6, bits 9, 11 and 19 to 23, size 01F4, VAA name 7.
const std::string kIrsp = "08 00 06 5F 1F 04 00 00 50 1F 01 F4 00 07 ";
// Octet 50 is 0101 0000, so bits 9 and 11 are set, and 1F again gives bits 19 to 23. The 00 after
// the leading 08 marks the quality of service as absent. Like the request, the whole is 14 bytes,
// hence the wrappers 04 0E and BE 10 wherever either is embedded.
const std::string kIrspXml =
    Node("InitiateResponse", Leaf("NegotiatedDlmsVersionNumber", "06") +
                                 Node("NegotiatedConformance",
                                      Bits({"Action", "EventNotification", "SelectiveAccess", "Set", "Get",
                                            "BlockTransferWithGetOrRead", "PriorityMgmtSupported"})) +
                                 Leaf("NegotiatedMaxPduSize", "01F4") + Leaf("VaaName", "0007"));

// This is the whole field of 11 bytes: wrapper A1 of length 9, then tag 06, length 7 and the seven
// identifier bytes. The spaces at both ends let it stand between other hex strings; record lengths
// in the cases count it as 0B.
const std::string kLn = " A1 09 06 07 60 85 74 05 08 01 01 ";
// The layout counterpart of kLn; the two must change together, since many cases pair them.
const std::string kLnXml = Leaf("ApplicationContextName", "LN");

// Wraps the fields without adding any, so a caller supplies them in the order the layout expects,
// with the context name included.
std::string Aarq(std::string_view inner) {
    return Node("AssociationRequest", inner);
}
std::string Aare(std::string_view inner) {
    return Node("AssociationResponse", inner);
}
// The service is a two-digit hex value, while the error is a complete element such as an Initiate
// leaf, because the ServiceError node holds one chosen alternative.
std::string Cse(std::string_view service, std::string_view error) {
    return Node("ConfirmedServiceError", Leaf("Service", service) + Node("ServiceError", error));
}
// In the bytes this is 02 FA 08: choice tag 02 followed by the two-byte name. Where a
// parameterised access embeds it, only FA 08 follows that access's own tag 04.
const std::string kVarName = Leaf("VariableName", "FA08");

// The service-error enumerations: choice tag, element name, class name, names by value.
struct ErrorEnum {
    // Two hex digits as text, pasted straight into the byte string after the service number.
    const char *tag;
    const char *element;
    // The prefix expected in the failure text, as in T_Access: case range.
    const char *cls;
    // The position is the encoded value, so the order must be kept: inserting a name shifts all
    // later ones. The size doubles as the first value that must be refused.
    std::vector<const char *> names;
};
// The tags are not contiguous: 08 is left out and has its own failing case below, and 0A is the
// plain OtherError number rather than an enumeration, so it is tested separately too.
const std::vector<ErrorEnum> kErrorEnums = {
    {"00",
     "ApplicationReference",
     "T_ApplicationReference",
     {"Other", "TimeElapsed", "ApplicationUnreachable", "ApplicationReferenceInvalid",
      "ApplicationContextUnsupported", "ProviderCommunicationError", "DecipheringError"}},
    {"01",
     "HardwareResource",
     "T_HardwareResource",
     {"Other", "MemoryUnavailable", "ProcessorResourceUnavailable", "MassStorageUnavailable",
      "OtherResourceUnavailable"}},
    {"02",
     "VdeStateError",
     "T_VdeStateError",
     {"Other", "NoDlmsContext", "LoadingDataSet", "StatusNochange", "StatusInoperable"}},
    {"03", "Service", "T_Service", {"Other", "PduSize", "ServiceUnsupported"}},
    {"04",
     "Definition",
     "T_Definition",
     {"Other", "ObjectUndefined", "ObjectClassInconsistent", "ObjectAttributeInconsistent"}},
    {"05",
     "Access",
     "T_Access",
     {"Other", "ScopeOfAccessViolated", "ObjectAccessInvalid", "HardwareFault", "ObjectUnavailable"}},
    {"06",
     "Initiate",
     "T_Initiate",
     {"Other", "DlmsVersionTooLow", "IncompatibleConformance", "PduSizeTooShort", "RefusedByTheVDEHandler"}},
    {"07",
     "LoadDataSet",
     "T_LoadDataSet",
     {"Other", "PrimitiveOutOfSequence", "NotLoadable", "DatasetSizeTooLarge", "NotAwaitedSegment",
      "InterpretationFailure", "StorageFailure", "DataSetNotReady"}},
    {"09", "Task", "T_Task", {"Other", "NoRemoteControl", "TiStopped", "TiRunning", "TiUnusable"}},
};

// Gives two upper-case hex digits for the low eight bits; higher bits are dropped. For 7 the
// halves are 0 and 7, giving 07. The loops below pass at most 8, the size of the longest name
// list.
std::string Byte(size_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 15], kDigits[v & 15]};
}

} // namespace

// Appends to the groups of g, leaving what they already hold. A twoWay entry pairs bytes with
// their layout. A pduRead entry adds the bytes that layout is written back as, which differ from
// the input. An xmlRead entry gives a layout and its bytes. Errors pair an input with the exact
// message, from bytes through P or from a layout through X. In the malformed byte strings a bar
// stands right after the last byte consumed, and those without one fail over a value or a field
// rather than at a byte.
void AssociationBehaviours(CaseGroup &g) {
    // Held once because the same 120 bytes appear as hex in the input and, with the spaces taken
    // out, as the expected value.
    const std::string title120 = Counting(120);
    // Each pair gives the last two of the seven identifier bytes; the first five, 60 85 74 05 08,
    // are shared. The first byte here picks the family, 01 for context names and 02 for
    // mechanisms, and the second the entry within it.
    const std::pair<const char *, const char *> oids[] = {{"LN", "01 01"},
                                                          {"SN", "01 02"},
                                                          {"LN_WITH_CIPHERING", "01 03"},
                                                          {"SN_WITH_CIPHERING", "01 04"},
                                                          {"NO_SECURITY", "02 00"},
                                                          {"LOW_SECURITY", "02 01"},
                                                          {"HIGH_SECURITY", "02 02"},
                                                          {"HIGH_SECURITY_MD5", "02 03"},
                                                          {"HIGH_SECURITY_SHA1", "02 04"},
                                                          {"HIGH_SECURITY_GMAC", "02 05"},
                                                          {"HIGH_SECURITY_SHA256", "02 06"}};

    // AARQ
    g.twoWay.push_back(
        {"aarq_minimal", Bytes("60 1D" + kLn + "BE 10 04 0E " + kIr), Layout(Aarq(kLnXml + kIrXml))});
    // With the user information left out, the record is just the 11 bytes of the context name, so
    // only that field is mandatory.
    g.twoWay.push_back({"aarq_context_name_only", Bytes("60 0B" + kLn), Layout(Aarq(kLnXml))});
    // Shows how the fields are wrapped. Context name A1 holds an inner 06 07, but mechanism name
    // 8B carries its seven bytes directly; titles sit in an inner 04, invocation ids in an inner
    // 02, and the authentication value in an inner 80. The bit strings 07 80 declare seven unused
    // bits, leaving the single bit 1. The fields add up to 110 bytes, hence 6E.
    g.twoWay.push_back(
        {"aarq_every_field",
         Bytes("60 6E 80 02 07 80 A1 09 06 07 60 85 74 05 08 01 03 A2 04 04 02 11 22 A3 03 04 01 33 A4 03 02 "
               "01 01 "
               "A5 03 02 01 02 A6 0A 04 08 41 42 43 44 45 46 47 48 A7 03 04 01 44 A8 03 02 01 03 A9 03 02 01 "
               "04 "
               "8A 02 07 80 8B 07 60 85 74 05 08 02 01 AC 0A 80 08 31 32 33 34 35 36 37 38 9D 02 AB CD "
               "BE 10 04 0E " +
               kIr),
         Layout(Aarq(Leaf("ProtocolVersion", "1") + Leaf("ApplicationContextName", "LN_WITH_CIPHERING") +
                     Leaf("CalledAPTitle", "1122") + Leaf("CalledAEQualifier", "33") +
                     Leaf("CalledAPInvocationId", "01") + Leaf("CalledAEInvocationId", "02") +
                     Leaf("CallingAPTitle", "4142434445464748") + Leaf("CallingAEQualifier", "44") +
                     Leaf("CallingAPInvocationId", "03") + Leaf("CallingAEInvocationId", "04") +
                     Leaf("SenderACSERequirements", "1") + Leaf("MechanismName", "LOW_SECURITY") +
                     Leaf("CallingAuthenticationValue", "3132333435363738") +
                     Leaf("ImplementationInformation", "ABCD") + kIrXml))});
    // The title field is 7A, or 122 bytes, and keeps the short length form, while the record holds
    // 11 + 2 + 122 = 135 bytes, hex 87, and needs the 81 prefix. Each level picks its form by its
    // own size.
    g.twoWay.push_back({"aarq_content_over_127_takes_81", Bytes("60 81 87" + kLn + "A6 7A 04 78 " + title120),
                        Layout(Aarq(kLnXml + Leaf("CallingAPTitle", NoSpaces(title120))))});
    // 300 bytes are hex 012C, so the inner tag 80 takes 82 01 2C. That makes 304 bytes, 0130, for
    // AC, and 11 + 4 + 304 = 319, 013F, for the record. A four-byte header at one level has to be
    // counted in the next.
    g.twoWay.push_back({"aarq_field_over_255_takes_82",
                        Bytes("60 82 01 3F" + kLn + "AC 82 01 30 80 82 01 2C " + Counting(300)),
                        Layout(Aarq(kLnXml + Leaf("CallingAuthenticationValue", NoSpaces(Counting(300)))))});
    // Bytes may bring the user information before the context name, but writing follows the table,
    // so the output differs from the input although the length 1D stays the same. The layout
    // reader is stricter, as a case below shows.
    g.pduRead.push_back({"aarq_fields_in_any_order_written_in_table_order",
                         Bytes("60 1D BE 10 04 0E " + kIr + kLn), Layout(Aarq(kLnXml + kIrXml)),
                         Bytes("60 1D" + kLn + "BE 10 04 0E " + kIr)});
    // One name table serves both fields: a mechanism identifier is accepted as context name and a
    // context identifier as mechanism name.
    g.twoWay.push_back(
        {"aarq_object_identifiers_cross_halves",
         Bytes("60 14 A1 09 06 07 60 85 74 05 08 02 05 8B 07 60 85 74 05 08 01 02"),
         Layout(Aarq(Leaf("ApplicationContextName", "HIGH_SECURITY_GMAC") + Leaf("MechanismName", "SN")))});
    // The first content octet counts the unused bits. 00 80 keeps all eight bits, and 07 80 80
    // keeps 16 - 7 = 9, the last one being the top bit of the second octet.
    g.twoWay.push_back({"aarq_bit_strings_full_octet_and_ninth_bit",
                        Bytes("60 14 80 02 00 80" + kLn + "8A 03 07 80 80"),
                        Layout(Aarq(Leaf("ProtocolVersion", "10000000") + kLnXml +
                                    Leaf("SenderACSERequirements", "100000001")))});
    // An empty bit string still needs its unused-bits octet, so its length is 1 and not 0. Its
    // element stays in the layout with an empty value, unlike a field that is absent.
    g.twoWay.push_back({"aarq_empty_bit_string", Bytes("60 0E 80 01 00" + kLn),
                        Layout(Aarq(Leaf("ProtocolVersion", "") + kLnXml))});
    // Three unused bits are claimed with no octet to hold them. The claim is dropped and the
    // string is written back with 00.
    g.pduRead.push_back({"aarq_bit_string_without_contents_ignores_unused_bits",
                         Bytes("60 0E 80 01 03" + kLn), Layout(Aarq(Leaf("ProtocolVersion", "") + kLnXml)),
                         Bytes("60 0E 80 01 00" + kLn)});
    g.errors.push_back(X("aarq_bit_string_illegal_character", Aarq(Leaf("ProtocolVersion", "10x") + kLnXml),
                         "BERBitString: illegal character"));
    // Length 0 leaves no room for the unused-bits octet, so the reader runs out of bytes instead
    // of taking the string as empty.
    g.errors.push_back(P("aarq_bit_string_length_0", "60 02 80 00|", "TStringWrapper: No more bytes"));
    // Inside A1 the inner tag must be 06. The message says tag2 for an inner tag, where an unknown
    // field tag is reported as tag1.
    g.errors.push_back(
        P("aarq_wrong_inner_tag", "60 0B A1 09 07| 07 60 85 74 05 08 01 01", "Unexpected tag2 7"));
    // The integer length is refused before its content is read, as the bar after the second 02
    // shows.
    g.errors.push_back(P("aarq_invocation_id_of_two_bytes", "60 11" + kLn + "A4 04 02 02| 00 01",
                         "T_InvocationId: Illegal data size"));
    // The same limit of one byte holds on the layout side, with the same message.
    g.errors.push_back(X("aarq_invocation_id_value_of_two_bytes",
                         "<AssociationRequest>" + kLnXml + "<CallingAPInvocationId Value=\"0102\" />@",
                         "T_InvocationId: Illegal data size"));
    // Reading a layout walks the fields in table order. Once MechanismName is taken,
    // SenderACSERequirements has been passed, so the only thing accepted is the stop tag.
    g.errors.push_back(X("aarq_fields_out_of_order",
                         "<AssociationRequest>" + kLnXml + Leaf("MechanismName", "LOW_SECURITY") +
                             Leaf("SenderACSERequirements", "1") + "@",
                         "Stop tag AssociationRequest expected"));
    // A mandatory field is demanded by name, so the error names the start tag instead of a stop
    // tag, even though CalledAPTitle is a valid later field.
    g.errors.push_back(X("aarq_without_context_name", "<AssociationRequest><CalledAPTitle Value=\"00\" />@",
                         "Start tag ApplicationContextName expected"));
    // The empty record is well formed as bytes, so no byte is to blame; it fails because the
    // mandatory field was not filled.
    g.errors.push_back(P("aarq_read_without_context_name", "60 00", "Field ApplicationContextName missing"));
    // The user information is not limited to initiate messages: here it wraps a five-byte read
    // request, so 04 05 and BE 07. In an association record the message element stands directly
    // among the fields, without a wrapper element.
    g.twoWay.push_back({"aarq_user_information_carries_any_apdu",
                        Bytes("60 14" + kLn + "BE 07 04 05 05 01 02 FA 08"),
                        Layout(Aarq(kLnXml + List("ReadRequest", "01", kVarName)))});
    // The first context name, LN, is replaced by SN without complaint, and the output holds a
    // single field, shrinking from 22 bytes to 11.
    g.pduRead.push_back({"aarq_field_repeated_keeps_the_later",
                         Bytes("60 16" + kLn + "A1 09 06 07 60 85 74 05 08 01 02"),
                         Layout(Aarq(Leaf("ApplicationContextName", "SN"))),
                         Bytes("60 0B A1 09 06 07 60 85 74 05 08 01 02")});
    g.errors.push_back(P("aarq_user_information_inner_tag", "60 04 BE 02 05| 00", "Unexpected tag2 5"));
    // The wrappers are correct here; 02 fails as the first byte of the embedded message, since no
    // message type has that tag.
    g.errors.push_back(
        P("aarq_user_information_tag_unknown", "60 06 BE 04 04 02 02| 00", "T_COSEMpdu : illegal Tag 2"));
    // Decided: BER lengths take all three forms and must agree with what they hold; bytes after the
    // record are ignored.
    g.pduRead.push_back({"aarq_long_form_wrapper_length",
                         Bytes("60 0C A1 81 09 06 07 60 85 74 05 08 01 01 FF"), Layout(Aarq(kLnXml)),
                         Bytes("60 0B" + kLn)});
    // The embedded message is nine bytes: DB, a title with length 2, then four ciphered bytes with
    // length 4. It stays in its own element, with title and ciphered bytes as plain hex.
    g.twoWay.push_back(
        {"aarq_user_information_general_glo_ciphering",
         Bytes("60 18" + kLn + "BE 0B 04 09 DB 02 AA BB 04 01 02 03 04"),
         Layout(Aarq(kLnXml + Node("GeneralGloCiphering",
                                   Leaf("SystemTitle", "AABB") + Leaf("CipheredService", "01020304"))))});
    // All four levels pass 127 and take 81: 200 bytes become 203 with their header, then 206, then
    // 209 with BE, and with the 11 of the context name 220, hex DC.
    g.twoWay.push_back({"aarq_user_information_over_127_takes_81",
                        Bytes("60 81 DC" + kLn + "BE 81 CE 04 81 CB 21 81 C8 " + Counting(200)),
                        Layout(Aarq(kLnXml + Leaf("glo_InitiateRequest", NoSpaces(Counting(200)))))});
    // The inner identifier is read by its own length first, and only then is the wrapper's 8
    // compared with the 9 bytes really consumed. That is why the bar stands at the end. Tag 161 is
    // A1 in decimal.
    g.errors.push_back(P("aarq_length_disagrees", "60 0B A1 08 06 07 60 85 74 05 08 01 01|",
                         "T_AssociationRequest: length 8 of tag 161 disagrees with its contents of 9 bytes"));
    g.errors.push_back(P("aarq_field_tag_unknown", "60 02 81| 00", "Unexpected tag1 129"));
    // The context family ends at 04, so 05 has a valid prefix and family but no name. The message
    // quotes the last byte.
    g.errors.push_back(P("object_identifier_number_out_of_range", "60 0B A1 09 06 07 60 85 74 05 08 01 05|",
                         "Object identifier illegal value 5"));
    // Here the family byte itself is unknown, 03 instead of 01 or 02, and the message quotes that
    // byte.
    g.errors.push_back(P("object_identifier_arc_out_of_range", "60 0B A1 09 06 07 60 85 74 05 08 03 01|",
                         "Object identifier illegal value 3"));
    // The fixed prefix is compared byte by byte and stops at the first difference. The index in
    // the message counts from 1 over the whole input, so 09 is byte 11.
    g.errors.push_back(P("object_identifier_prefix_differs", "60 0B A1 09 06 07 60 85 74 05 09| 01 01",
                         "Expected 08 found 09 at index 11"));
    // The identifier length is compared with a fixed 07 before any identifier byte is looked at.
    g.errors.push_back(P("object_identifier_length_not_7", "60 0B A1 09 06 08| 60 85 74 05 08 01 01",
                         "Expected 07 found 08 at index 6"));
    // The mechanism name has no inner tag, so its own field length is the one that must be 07.
    g.errors.push_back(P("mechanism_name_length_not_7", "60 02 8B 06|", "Expected 07 found 06 at index 4"));
    g.errors.push_back(X("object_identifier_name_case_sensitive",
                         "<AssociationRequest><ApplicationContextName Value=\"lan\" />@",
                         "Illegal value lan"));
    // AARE
    g.twoWay.push_back(
        {"aare_minimal", Bytes("61 29" + kLn + "A2 03 02 01 00 A3 05 A1 03 02 01 00 BE 10 04 0E " + kIrsp),
         Layout(Aare(kLnXml + Leaf("AssociationResult", "00") +
                     Node("ResultSourceDiagnostic", Leaf("ACSEServiceUser", "00")) + kIrspXml))});
    // The tags are numbered differently from the request: A4 is the responding title here but an
    // invocation id there, and requirements and mechanism are 88 and 89 instead of 8A and 8B.
    // Inside A3, the inner tag A2 selects the provider and A1 the user. The embedded 0E 01 06 01
    // is service 1, choice 06 for Initiate, value 1.
    g.twoWay.push_back(
        {"aare_every_field_with_service_error",
         Bytes("61 57 80 02 07 80" + kLn +
               "A2 03 02 01 01 A3 05 A2 03 02 01 02 A4 0A 04 08 01 02 03 04 05 06 07 08 "
               "A5 03 04 01 55 A6 03 02 01 06 A7 03 02 01 07 88 02 07 80 89 07 60 85 74 05 08 02 05 "
               "AA 0A 80 08 11 12 13 14 15 16 17 18 BE 06 04 04 0E 01 06 01"),
         Layout(Aare(Leaf("ProtocolVersion", "1") + kLnXml + Leaf("AssociationResult", "01") +
                     Node("ResultSourceDiagnostic", Leaf("ACSEServiceProvider", "02")) +
                     Leaf("RespondingAPTitle", "0102030405060708") + Leaf("RespondingAEQualifier", "55") +
                     Leaf("RespondingAPInvocationId", "06") + Leaf("RespondingAEInvocationId", "07") +
                     Leaf("ResponderACSERequirement", "1") + Leaf("MechanismName", "HIGH_SECURITY_GMAC") +
                     Leaf("RespondingAuthenticationValue", "1112131415161718") +
                     Cse("01", Leaf("Initiate", "DlmsVersionTooLow"))))});
    // A ciphered initiate response, tag 28, stays as raw hex; its content is not opened.
    g.twoWay.push_back(
        {"aare_user_information_ciphered_initiate",
         Bytes("61 20" + kLn + "A2 03 02 01 00 A3 05 A1 03 02 01 00 BE 07 04 05 28 03 AA BB CC"),
         Layout(Aare(kLnXml + Leaf("AssociationResult", "00") +
                     Node("ResultSourceDiagnostic", Leaf("ACSEServiceUser", "00")) +
                     Leaf("glo_InitiateResponse", "AABBCC")))});
    // The choice A1 is known, but its integer must have tag 02.
    g.errors.push_back(P("aare_diagnostic_inner_integer_tag", "61 07 A3 05 A1 03 03| 01 00",
                         "Expected 02 found 03 at index 7"));
    // 9D is the implementation information of the request, 157 in decimal. The response has no
    // such field and refuses it.
    g.errors.push_back(
        P("aare_implementation_information_tag_unknown", "61 03 9D| 01 00", "Unexpected tag1 157"));
    // The diagnostic accepts A1 and A2 as choices; A4, decimal 164, is reported by the choice type
    // and not as a field tag.
    g.errors.push_back(P("aare_diagnostic_tag_unknown", "61 07 A3 05 A4| 03 02 01 00",
                         "T_ResultSourceDiagnostic : illegal Tag 164"));
    g.errors.push_back(P("aare_diagnostic_value_of_two_bytes", "61 08 A3 06 A1 04 02 02| 00 00",
                         "T_ACSEServiceUser: Illegal data size"));
    g.errors.push_back(X("aare_diagnostic_holding_other_element",
                         "<AssociationResponse>" + kLnXml + Leaf("AssociationResult", "00") +
                             "<ResultSourceDiagnostic><AssociationResult Value=\"00\" />@",
                         "T_ResultSourceDiagnostic : illegal choice"));
    // An empty value is as wrong as two bytes: the diagnostic must be exactly one byte.
    g.errors.push_back(X("aare_provider_value_empty",
                         "<AssociationResponse>" + kLnXml + Leaf("AssociationResult", "00") +
                             "<ResultSourceDiagnostic><ACSEServiceProvider Value=\"\" />@",
                         "T_ACSEServiceProvider: Illegal data size"));
    g.errors.push_back(X("aare_result_of_two_bytes",
                         "<AssociationResponse>" + kLnXml + "<AssociationResult Value=\"0000\" />@",
                         "T_AssociationResult: Illegal data size"));
    // The result is mandatory and comes before the diagnostic, so a diagnostic in its place is
    // reported as the start tag that should have come.
    g.errors.push_back(X("aare_without_result",
                         "<AssociationResponse>" + kLnXml + "<ResultSourceDiagnostic>@",
                         "Start tag AssociationResult expected"));
    // Context name and result are both intact, 11 + 5 = 16 bytes, so the failure is about the
    // third mandatory field and not about any byte.
    g.errors.push_back(P("aare_read_without_diagnostic", "61 10" + kLn + "A2 03 02 01 00",
                         "Field ResultSourceDiagnostic missing"));
    // RLRQ and RLRE
    g.twoWay.push_back(
        {"rlrq_normal", Bytes("62 03 80 01 00"), Layout(Node("ReleaseRequest", Leaf("Reason", "Normal")))});
    // Unlike the association records, the release records wrap the embedded message in a
    // UserInformation element.
    g.twoWay.push_back(
        {"rlrq_urgent_with_user_information", Bytes("62 15 80 01 01 BE 10 04 0E " + kIr),
         Layout(Node("ReleaseRequest", Leaf("Reason", "Urgent") + Node("UserInformation", kIrXml)))});
    // The reason is optional, and the message may be of any type: the 13 bytes of a get request
    // give 04 0D, BE 0F and the record length 11, decimal 17.
    g.twoWay.push_back(
        {"rlrq_user_information_carries_any_apdu",
         Bytes("62 11 BE 0F 04 0D C0 01 C1 00 08 00 00 01 00 00 FF 02 00"),
         Layout(Node("ReleaseRequest",
                     Node("UserInformation",
                          Node("GetRequest", Node("GetRequestNormal", Leaf("InvokeIdAndPriority", "C1") +
                                                                          AttributeDescriptor())))))});
    // Both fields are optional, so an empty record is valid in both directions.
    g.twoWay.push_back({"rlrq_without_fields", Bytes("62 00"), Layout(Node("ReleaseRequest", ""))});
    g.pduRead.push_back(
        {"rlrq_fields_in_any_order_written_reason_first", Bytes("62 15 BE 10 04 0E " + kIr + "80 01 01"),
         Layout(Node("ReleaseRequest", Leaf("Reason", "Urgent") + Node("UserInformation", kIrXml))),
         Bytes("62 15 80 01 01 BE 10 04 0E " + kIr)});
    // Value 01 means NotFinished in a response but Urgent in a request; the two records keep
    // separate name lists.
    g.twoWay.push_back({"rlre_not_finished", Bytes("63 03 80 01 01"),
                        Layout(Node("ReleaseResponse", Leaf("Reason", "NotFinished")))});
    // The names are not contiguous: UserDefined is 1E, decimal 30, while 02 has no name and fails
    // below.
    g.twoWay.push_back(
        {"rlre_user_defined_with_user_information", Bytes("63 15 80 01 1E BE 10 04 0E " + kIrsp),
         Layout(Node("ReleaseResponse", Leaf("Reason", "UserDefined") + Node("UserInformation", kIrspXml)))});
    // A record reads all its fields before it writes any, in table order: a reading failure anywhere
    // in it comes first; of the failures of writing, the first in table order; a field given twice
    // is written, and fails, as given the second time.
    g.pduRead.push_back({"rlrq_reason_twice_written_as_the_later", Bytes("62 06 80 01 05 80 01 00"),
                         Layout(Node("ReleaseRequest", Leaf("Reason", "Normal"))), Bytes("62 03 80 01 00")});
    // The valid 00 comes first and is dropped; the later 05 has no name, so the record fails.
    g.errors.push_back(P("rlrq_reason_twice_the_later_unnamed", "62 06 80 01 00 80 01 05",
                         "T_ReleaseRequestReason: case range"));
    // 05 alone would fail when written, but the unknown tag 81 is met while still reading, so its
    // message is the one reported.
    g.errors.push_back(
        P("rlrq_reading_failure_after_an_unnamed_reason", "62 05 80 01 05 81| 00", "Unexpected tag1 129"));
    // Two values have no name: 05 in the embedded release response and 02 in the request's own
    // reason. The user information comes first in the bytes, yet the reason is first in the table,
    // so the request's message is reported.
    g.errors.push_back(P("rlrq_writing_failures_in_table_order", "62 0C BE 07 04 05 63 03 80 01 05 80 01 02",
                         "T_ReleaseRequestReason: case range"));
    // The same bytes with FF added and the length raised to 0D. The reading failure at the last
    // byte outranks both writing failures.
    g.errors.push_back(P("rlrq_reading_failure_after_writing_failures",
                         "62 0D BE 07 04 05 63 03 80 01 05 80 01 02 FF|", "Unexpected tag1 255"));
    g.errors.push_back(P("rlrq_unnamed_reason", "62 03 80 01 05", "T_ReleaseRequestReason: case range"));
    g.errors.push_back(P("rlre_unnamed_reason", "63 03 80 01 02", "T_ReleaseResponseReason: case range"));
    // The reason length is compared with a fixed 01, so this is a plain byte mismatch rather than
    // an illegal data size.
    g.errors.push_back(P("rlrq_reason_length_2", "62 04 80 02| 00 00", "Expected 01 found 02 at index 4"));
    g.errors.push_back(X("rlrq_reason_name_case_sensitive", "<ReleaseRequest><Reason Value=\"normal\" />@",
                         "T_ReleaseRequestReason: illegal element normal"));
    g.errors.push_back(X("rlre_reason_takes_no_request_names",
                         "<ReleaseResponse><Reason Value=\"Urgent\" />@",
                         "T_ReleaseResponseReason: illegal element Urgent"));
    g.errors.push_back(P("rlrq_field_tag_unknown", "62 02 81| 00", "Unexpected tag1 129"));
    g.errors.push_back(P("rlrq_user_information_inner_tag", "62 04 BE 02 05| 00", "Unexpected tag2 5"));
    // Unsigned is a valid element of data values, but it is no message, so the choice of message
    // refuses it.
    g.errors.push_back(X("rlrq_user_information_holding_data_value",
                         "<ReleaseRequest><UserInformation><Unsigned Value=\"05\" />@",
                         "T_COSEMpdu : illegal choice"));
    // User information holds one message; after it only the stop tag is accepted.
    g.errors.push_back(X("rlrq_user_information_holding_two_apdus",
                         "<ReleaseRequest><UserInformation>" + kIrXml + "<InitiateResponse>@",
                         "Stop tag UserInformation expected"));
    g.errors.push_back(
        X("rlrq_reason_after_user_information",
          "<ReleaseRequest>" + Node("UserInformation", kIrXml) + "<Reason Value=\"Normal\" />@",
          "Stop tag ReleaseRequest expected"));
    // InitiateRequest, InitiateResponse, conformance
    g.twoWay.push_back({"initiate_request", Bytes(kIr), Layout(kIrXml)});
    g.twoWay.push_back({"initiate_response", Bytes(kIrsp), Layout(kIrspXml)});
    // Each optional field is preceded by a presence byte 01. The key then has its own length, 01
    // 02 AA BB, while response-allowed, 01 00, and quality of service, 01 7F, are single bytes. A
    // present response-allowed of 00 appears in the layout, whereas an absent one has no element.
    // With no bit set, the conformance element is still written, but empty.
    g.twoWay.push_back(
        {"initiate_request_every_optional_field_empty_conformance",
         Bytes("01 01 02 AA BB 01 00 01 7F 06 5F 1F 04 00 00 00 00 00 80"),
         Layout(Node("InitiateRequest",
                     Leaf("DedicatedKey", "AABB") + Leaf("ResponseAllowed", "00") +
                         Leaf("ProposedQualityOfService", "7F") + Leaf("ProposedDlmsVersionNumber", "06") +
                         Node("ProposedConformance", "") + Leaf("ProposedMaxPduSize", "0080")))});
    // Completes the set of 24 names begun by the request example. FF sets bits 0 to 7, A1 is 1010
    // 0001 and sets 8, 10 and 15, and E0 sets 16 to 18. Again the layout starts at the highest,
    // ParametrizedAccess at bit 18.
    g.twoWay.push_back(
        {"initiate_response_remaining_conformance_names",
         Bytes("08 01 05 06 5F 1F 04 00 FF A1 E0 04 00 FF FF"),
         Layout(Node("InitiateResponse",
                     Leaf("NegotiatedQualityOfService", "05") + Leaf("NegotiatedDlmsVersionNumber", "06") +
                         Node("NegotiatedConformance",
                              Bits({"ParametrizedAccess", "Access", "DataNotification", "InformationReport",
                                    "Attribute0SupportedWithGet", "Attribute0SupportedWithSet", "Reserved7",
                                    "Reserved6", "UnconfirmedWrite", "Write", "Read", "GeneralBlockTransfer",
                                    "GeneralProtection", "Reserved0"})) +
                         Leaf("NegotiatedMaxPduSize", "0400") + Leaf("VaaName", "FFFF")))});
    // Shorter names are accepted on reading: Attribute0Supported is bit 10, BlockTransferWithGet
    // 11 and BlockTransferWithSet 12, together 0011 1000 or 38. Naming bit 10 twice has no further
    // effect.
    g.xmlRead.push_back(
        {"conformance_aliases_and_repeats",
         Node("InitiateRequest",
              Leaf("ProposedDlmsVersionNumber", "06") +
                  Node("ProposedConformance", Bits({"Attribute0Supported", "Attribute0SupportedWithGet",
                                                    "BlockTransferWithGet", "BlockTransferWithSet"})) +
                  Leaf("ProposedMaxPduSize", "04B0")),
         Bytes("01 00 00 00 06 5F 1F 04 00 00 38 00 04 B0")});
    // The tag may come as 5F alone, directly followed by the length 04; it is written back in the
    // longer form 5F 1F.
    g.pduRead.push_back({"conformance_short_tag_form", Bytes("01 00 00 00 06 5F 04 00 00 00 01 04 B0"),
                         Layout(Node("InitiateRequest", Leaf("ProposedDlmsVersionNumber", "06") +
                                                            Node("ProposedConformance", Bit("Action")) +
                                                            Leaf("ProposedMaxPduSize", "04B0"))),
                         Bytes("01 00 00 00 06 5F 1F 04 00 00 00 01 04 B0")});
    // The block is recognised by its position and not by its name, so a negotiated element is
    // taken inside a request. Get is bit 19, which is 10 in the third octet.
    g.xmlRead.push_back({"conformance_element_name_not_compared",
                         Node("InitiateRequest", Leaf("ProposedDlmsVersionNumber", "06") +
                                                     Node("NegotiatedConformance", Bit("Get")) +
                                                     Leaf("ProposedMaxPduSize", "04B0")),
                         Bytes("01 00 00 00 06 5F 1F 04 00 00 00 10 04 B0")});
    // Four unused bits leave 20 of the 24. Bit 15 is InformationReport and bit 19, the last one
    // kept, is Get. The layout does not record the count, so the block is written back with 24
    // bits and 00 unused.
    g.pduRead.push_back(
        {"conformance_block_keeps_its_bit_count", Bytes("01 00 00 00 06 5F 1F 04 04 00 01 10 04 B0"),
         Layout(Node("InitiateRequest", Leaf("ProposedDlmsVersionNumber", "06") +
                                            Node("ProposedConformance", Bits({"Get", "InformationReport"})) +
                                            Leaf("ProposedMaxPduSize", "04B0"))),
         Bytes("01 00 00 00 06 5F 1F 04 00 00 01 10 04 B0")});
    // Follows from taking the block by position: the size element is consumed as the conformance
    // block, and the reader then wants that element's own stop tag.
    g.errors.push_back(
        X("conformance_takes_whatever_element_stands_there",
          "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" /><ProposedMaxPduSize Value=\"04B0\" />"
          "</InitiateRequest>@",
          "Stop tag ProposedMaxPduSize expected"));
    // Length 05 brings four octets, or 32 bits. The 02 in the fourth octet is bit 24 + 6 = 30,
    // beyond the 24 named bits.
    g.errors.push_back(P("conformance_bit_30_has_no_name", "01 00 00 00 06 5F 1F 05 00 00 00 00 02 04 B0",
                         "T_Conformance::ValueToName, illegal value 30"));
    g.errors.push_back(P("conformance_tag_not_5F", "01 00 00 00 06 5E| 1F 04 00 00 00 00 04 B0",
                         "Expected 5F found 5E at index 6"));
    // The name of the outer element is not compared, but each child must be a conformance bit.
    g.errors.push_back(X("conformance_child_other_element",
                         "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" "
                         "/><ProposedConformance><Reason Value=\"Normal\" />@",
                         "Unexpected keyword Reason"));
    g.errors.push_back(X(
        "conformance_bit_without_name",
        "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" /><ProposedConformance><ConformanceBit />@",
        "\"Name\" expected"));
    g.errors.push_back(X("conformance_bit_unknown_name",
                         "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" /><ProposedConformance>" +
                             Bit("Foo") + "@",
                         "T_Conformance::NameToValue, no such name Foo"));
    // A presence byte other than 00 counts as present, here 02, and is normalised to 01 when
    // written back.
    g.pduRead.push_back(
        {"initiate_presence_byte_02", Bytes("01 02 02 AA BB 00 00 06 5F 1F 04 00 00 00 00 00 80"),
         Layout(Node("InitiateRequest",
                     Leaf("DedicatedKey", "AABB") + Leaf("ProposedDlmsVersionNumber", "06") +
                         Node("ProposedConformance", "") + Leaf("ProposedMaxPduSize", "0080"))),
         Bytes("01 01 02 AA BB 00 00 06 5F 1F 04 00 00 00 00 00 80")});
    // After the quality of service, response-allowed has been passed, so the next element wanted
    // is the mandatory version number.
    g.errors.push_back(
        X("initiate_optional_fields_out_of_order",
          "<InitiateRequest><ProposedQualityOfService Value=\"00\" /><ResponseAllowed Value=\"00\" />@",
          "Start tag ProposedDlmsVersionNumber expected"));
    g.errors.push_back(X("initiate_version_of_two_bytes",
                         "<InitiateRequest><ProposedDlmsVersionNumber Value=\"0006\" />@",
                         "T_Unsigned8: Illegal data size"));
    // Quality of service is signed where the version is unsigned, so the same fault names a
    // different type.
    g.errors.push_back(X("initiate_quality_of_service_of_two_bytes",
                         "<InitiateRequest><ProposedQualityOfService Value=\"0000\" />@",
                         "T_Integer8: Illegal data size"));
    // The name needs two bytes, that is four hex digits, and a single digit is not padded to 0007.
    g.errors.push_back(X("initiate_vaa_name_single_digit",
                         "<InitiateResponse><NegotiatedDlmsVersionNumber Value=\"06\" "
                         "/><NegotiatedConformance></NegotiatedConformance>"
                         "<NegotiatedMaxPduSize Value=\"0400\" /><VaaName Value=\"7\" />@",
                         "T_ObjectName: Illegal data size"));
    // The size field needs two bytes and the input ends after 04, its first.
    g.errors.push_back(P("initiate_pdu_ends_early", "01 00 00 00 06 5F 1F 04 00 00 7E 1F 04|",
                         "TStringWrapper: No more bytes"));
    // ConfirmedServiceError
    g.twoWay.push_back(
        {"service_error_other_error", Bytes("0E 05 0A 07"), Layout(Cse("05", Leaf("OtherError", "07")))});
    // Service occurs twice with different meanings: the outer leaf is the service number 02, and
    // the inner one is the enumeration chosen by tag 03, whose value 02 is ServiceUnsupported.
    g.twoWay.push_back({"service_error_service_number_and_service_enumeration", Bytes("0E 02 03 02"),
                        Layout(Cse("02", Leaf("Service", "ServiceUnsupported")))});
    // Tag 8 lies in the gap of the table between LoadDataSet at 07 and Task at 09.
    g.errors.push_back(P("service_error_tag_8", "0E 01 08| 00", "T_ServiceError : illegal Tag 8"));
    // Tag 11 is the first after OtherError at 0A, so this fixes the upper end of the choice.
    g.errors.push_back(P("service_error_tag_11", "0E 01 0B| 00", "T_ServiceError : illegal Tag 11"));
    g.errors.push_back(
        X("service_error_holding_other_element",
          "<ConfirmedServiceError><Service Value=\"01\" /><ServiceError><Reason Value=\"Normal\" />@",
          "T_ServiceError : illegal choice"));
    g.errors.push_back(
        X("service_error_unknown_name",
          "<ConfirmedServiceError><Service Value=\"01\" /><ServiceError><Access Value=\"Foo\" />@",
          "T_Access: illegal element Foo"));
    g.errors.push_back(
        X("service_error_other_error_of_two_bytes",
          "<ConfirmedServiceError><Service Value=\"01\" /><ServiceError><OtherError Value=\"0102\" />@",
          "T_OtherError: Illegal data size"));
    g.errors.push_back(X("service_error_service_of_two_bytes",
                         "<ConfirmedServiceError><Service Value=\"0102\" />@",
                         "T_Unsigned8: Illegal data size"));
    // Short-name services
    g.twoWay.push_back(
        {"read_request_variable_name", Bytes("05 01 02 FA 08"), Layout(List("ReadRequest", "01", kVarName))});
    // After the count 01, tag 05 selects the block number, which is always two bytes in this form.
    g.twoWay.push_back(
        {"read_request_block_number_access", Bytes("05 01 05 00 01"),
         Layout(List("ReadRequest", "01", Node("BlockNumberAccess", Leaf("BlockNumber", "0001"))))});
    // After the count 04 the items are 02 FA 08, then 04 FA 08 01 11 05 with selector 01 and an
    // unsigned parameter, then 06 01 00 02 02 AA BB with last-block flag, block number and
    // length-prefixed data, then 07 00 00 03. Items carry no length of their own, so each must be
    // read exactly for the next tag to be found.
    g.twoWay.push_back(
        {"read_request_every_access_form",
         Bytes("05 04 02 FA 08 04 FA 08 01 11 05 06 01 00 02 02 AA BB 07 00 00 03"),
         Layout(
             List("ReadRequest", "04",
                  kVarName +
                      Node("ParameterisedAccess",
                           kVarName + Leaf("Selector", "01") + Node("Parameter", Leaf("Unsigned", "05"))) +
                      Node("ReadDataBlockAccess",
                           Leaf("LastBlock", "01") + Leaf("BlockNumber", "0002") + Leaf("RawData", "AABB")) +
                      Node("WriteDataBlockAccess", Leaf("LastBlock", "00") + Leaf("BlockNumber", "0003"))))});
    // A count of 00 is valid and leaves the list without items.
    g.twoWay.push_back({"read_request_empty", Bytes("05 00"), Layout(List("ReadRequest", "00", ""))});
    g.twoWay.push_back({"read_response_data", Bytes("0C 01 00 11 05"),
                        Layout(List("ReadResponse", "01", Node("Data", Leaf("Unsigned", "05"))))});
    // The item tags are a separate set from the request's: 00 data, 01 access error, 02 data
    // block, 03 block number. The bytes split as 00 11 05, 01 04, 02 01 00 01 01 AA and 03 00 07.
    g.twoWay.push_back(
        {"read_response_every_form", Bytes("0C 04 00 11 05 01 04 02 01 00 01 01 AA 03 00 07"),
         Layout(List("ReadResponse", "04",
                     Node("Data", Leaf("Unsigned", "05")) + Leaf("DataAccessError", "ObjectUndefined") +
                         Node("DataBlockResult",
                              Leaf("LastBlock", "01") + Leaf("BlockNumber", "0001") + Leaf("RawData", "AA")) +
                         Leaf("BlockNumber", "0007")))});
    g.twoWay.push_back(
        {"write_response_success", Bytes("0D 01 00"), Layout(List("WriteResponse", "01", Empty("Success")))});
    // Success has no content, so an attribute on it is skipped and only its tag 00 is written.
    g.xmlRead.push_back({"write_response_success_ignores_attribute",
                         List("WriteResponse", "01", Leaf("Success", "00")), Bytes("0D 01 00")});
    // Here the block number has tag 02, not 03 as in a read response, so the two item types cannot
    // share a tag table.
    g.twoWay.push_back({"write_response_every_form", Bytes("0D 03 00 01 03 02 00 09"),
                        Layout(List("WriteResponse", "03",
                                    Empty("Success") + Leaf("DataAccessError", "ReadWriteDenied") +
                                        Leaf("BlockNumber", "0009")))});
    // The accesses and the data form two lists, each with its own count, so 01 appears once before
    // 02 FA 08 and again before 11 05.
    g.twoWay.push_back(
        {"write_request", Bytes("06 01 02 FA 08 01 11 05"),
         Layout(Node("WriteRequest", List("ListOfVariableAccessSpecification", "01", kVarName) +
                                         List("ListOfData", "01", Leaf("Unsigned", "05"))))});
    // Apart from the leading 16 instead of 06, the bytes equal those of the confirmed write.
    g.twoWay.push_back(
        {"unconfirmed_write_request", Bytes("16 01 02 FA 08 01 11 05"),
         Layout(Node("UnconfirmedWriteRequest", List("ListOfVariableAccessSpecification", "01", kVarName) +
                                                    List("ListOfData", "01", Leaf("Unsigned", "05"))))});
    g.twoWay.push_back(
        {"information_report_without_time", Bytes("18 00 01 02 FA 08 01 11 05"),
         Layout(Node("InformationReportRequest", List("ListOfVariableAccessSpecification", "01", kVarName) +
                                                     List("ListOfData", "01", Leaf("Unsigned", "05"))))});
    // The time is optional behind a presence byte: 01, then length 02 and AA BB. The case before
    // has 00 in its place and no element.
    g.twoWay.push_back(
        {"information_report_with_time", Bytes("18 01 02 AA BB 01 02 FA 08 01 11 05"),
         Layout(Node("InformationReportRequest",
                     Leaf("CurrentTime", "AABB") + List("ListOfVariableAccessSpecification", "01", kVarName) +
                         List("ListOfData", "01", Leaf("Unsigned", "05"))))});
    g.errors.push_back(
        P("variable_access_tag_3", "05 01 03|", "T_VariableAccessSpecification : illegal Tag 3"));
    // The read response ends at tag 3, one later than the write response, hence the different
    // first refused tags here and in the next case.
    g.errors.push_back(P("single_read_response_tag_4", "0C 01 04|", "T_SingleReadResponse : illegal Tag 4"));
    g.errors.push_back(
        P("single_write_response_tag_3", "0D 01 03|", "T_SingleWriteResponse : illegal Tag 3"));
    // The declared count is compared only once the closing tag is reached, when the real number of
    // items is known.
    g.errors.push_back(X("read_request_qty_mismatch",
                         "<ReadRequest Qty=\"02\">" + kVarName + "</ReadRequest>@",
                         "T_ReadRequest: ExpectedQty=2, ActualQty=1"));
    // Success belongs to write responses; each list accepts only the items of its own choice type,
    // as the two cases after this one show for the responses.
    g.errors.push_back(X("read_request_holding_write_response_item", "<ReadRequest Qty=\"01\"><Success />@",
                         "T_VariableAccessSpecification : illegal choice"));
    g.errors.push_back(X("read_response_holding_request_item", "<ReadResponse Qty=\"01\">" + kVarName + "@",
                         "T_SingleReadResponse : illegal choice"));
    g.errors.push_back(X("write_response_holding_data", "<WriteResponse Qty=\"01\"><Data>@",
                         "T_SingleWriteResponse : illegal choice"));
    // Stray text where an item or the closing tag is due is reported under the name of the list,
    // not of the item type.
    g.errors.push_back(X("read_response_text_between_items", "<ReadResponse Qty=\"01\">@x",
                         "T_ReadResponse: UnexpectedKeyword"));
    // A declared count of 00 is checked like any other, and does not mean an unknown number.
    g.errors.push_back(X("write_response_qty_mismatch",
                         "<WriteResponse Qty=\"00\"><Success /></WriteResponse>@",
                         "T_WriteResponse: ExpectedQty=0, ActualQty=1"));
    g.errors.push_back(X("variable_list_text_between_items",
                         "<WriteRequest><ListOfVariableAccessSpecification Qty=\"01\">@x",
                         "T_ListOfVariableAccessSpecifications: UnexpectedKeyword"));
    g.errors.push_back(X("variable_name_one_byte", "<ReadRequest Qty=\"01\"><VariableName Value=\"FA\" />@",
                         "T_ObjectName: Illegal data size"));
    g.errors.push_back(X("block_number_access_one_byte",
                         "<ReadRequest Qty=\"01\"><BlockNumberAccess><BlockNumber Value=\"01\" />@",
                         "T_Unsigned16: Illegal data size"));
    // The input stops within the two-byte name, before the second list is reached.
    g.errors.push_back(P("write_request_pdu_ends_early", "06 01 02 FA|", "TStringWrapper: No more bytes"));

    // Every object identifier name, as the application context name.
    for (const auto &[name, arcs] : oids)
        g.twoWay.push_back({std::string("object_identifier_") + name,
                            Bytes(std::string("60 0B A1 09 06 07 60 85 74 05 08 ") + arcs),
                            Layout(Aarq(Leaf("ApplicationContextName", name)))});
    // Every name of every service-error enumeration, and the first value without a name.
    for (const ErrorEnum &e : kErrorEnums) {
        // The index is the value byte: for Access and v = 2 the bytes are 0E 01 05 02 and the name
        // ObjectAccessInvalid. Element and name both go into the case name, because names like
        // Other recur in every enumeration.
        for (size_t v = 0; v < e.names.size(); ++v)
            g.twoWay.push_back({std::string("service_error_") + e.element + "_" + e.names[v],
                                Bytes("0E 01 " + std::string(e.tag) + " " + Byte(v)),
                                Layout(Cse("01", Leaf(e.element, e.names[v])))});
        // The size is one past the last valid value: Service has three names, so 0E 01 03 03 must
        // fail with T_Service: case range. Adding a name to the table moves this limit by itself.
        g.errors.push_back(P(std::string("service_error_") + e.element + "_unnamed",
                             "0E 01 " + std::string(e.tag) + " " + Byte(e.names.size()),
                             std::string(e.cls) + ": case range"));
    }
}

} // namespace tex
