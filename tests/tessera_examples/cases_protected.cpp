// Access, notifications, exception response, general block transfer and the protected APDUs: values
// that convert both ways, non-canonical forms that are read, and failures with their texts and
// positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

const std::string kNoMoreBytes = "TStringWrapper: No more bytes";
const std::string kTooLong = "Coding of variable-lenght integer 65536 not implemented";

// One leaf line of XML: <Name Value="HEX" />.
std::string Leaf(std::string_view name, std::string_view bytes) {
    return "<" + std::string(name) + " Value=\"" + Hex(bytes, "") + "\" />";
}

void Append(CaseGroup &to, const CaseGroup &from) {
    to.twoWay.insert(to.twoWay.end(), from.twoWay.begin(), from.twoWay.end());
    to.pduRead.insert(to.pduRead.end(), from.pduRead.begin(), from.pduRead.end());
    to.xmlRead.insert(to.xmlRead.end(), from.xmlRead.begin(), from.xmlRead.end());
    to.errors.insert(to.errors.end(), from.errors.begin(), from.errors.end());
}

// ---------------------------------------------------------------------------------------------
// Exception response.

CaseGroup ExceptionCases() {
    CaseGroup g;
    g.twoWay = {
        {"exception_response", Bytes("D8 01 02"), Crlf(R"(
<ExceptionResponse>
  <StateError Value="ServiceNotAllowed" />
  <ServiceError Value="ServiceNotSupported" />
</ExceptionResponse>)")},
        {"exception_service_unknown_other_reason", Bytes("D8 02 03"), Crlf(R"(
<ExceptionResponse>
  <StateError Value="ServiceUnknown" />
  <ServiceError Value="OtherReason" />
</ExceptionResponse>)")},
        {"exception_operation_not_possible", Bytes("D8 01 01"), Crlf(R"(
<ExceptionResponse>
  <StateError Value="ServiceNotAllowed" />
  <ServiceError Value="OperationNotPossible" />
</ExceptionResponse>)")},
    };
    g.errors = {
        P("exception_state_error_0", "D8 00 00", "T_ExceptionStateError: case range"),
        P("exception_state_error_3", "D8 03 01", "T_ExceptionStateError: case range"),
        P("exception_service_error_0", "D8 01 00", "T_ExceptionServiceError: case range"),
        P("exception_service_error_4", "D8 01 04", "T_ExceptionServiceError: case range"),
        P("exception_cut", "D8 01 |", kNoMoreBytes),
        P("exception_empty", "D8 |", kNoMoreBytes),
        X("exception_state_error_lower_case",
          R"(<ExceptionResponse><StateError Value="serviceNotAllowed" />@<ServiceError Value="OtherReason" />)"
          R"(</ExceptionResponse>)",
          "T_ExceptionStateError: illegal element serviceNotAllowed"),
        X("exception_service_error_unknown",
          R"(<ExceptionResponse><StateError Value="ServiceUnknown" /><ServiceError Value="Busy" />@)"
          R"(</ExceptionResponse>)",
          "T_ExceptionServiceError: illegal element Busy"),
        X("exception_state_error_as_number",
          R"(<ExceptionResponse><StateError Value="01" />@<ServiceError Value="OtherReason" />)"
          R"(</ExceptionResponse>)",
          "T_ExceptionStateError: illegal element 01"),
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

std::string BlockTransferXml(std::string_view control, std::string_view number, std::string_view ack,
                             std::string_view data) {
    return "<GeneralBlockTransfer>\r\n  " + Leaf("BlockControl", Bytes(control)) + "\r\n  " +
           Leaf("BlockNumber", Bytes(number)) + "\r\n  " + Leaf("BlockNumberAck", Bytes(ack)) + "\r\n  " +
           Leaf("BlockData", data) + "\r\n</GeneralBlockTransfer>";
}

TwoWayCase BlockTransfer(std::string name, std::string_view control, std::string_view number,
                         std::string_view ack, const std::string &data) {
    return {std::move(name),
            Bytes("E0") + Bytes(control) + Bytes(number) + Bytes(ack) + Length(data.size()) + data,
            BlockTransferXml(control, number, ack, data)};
}

CaseGroup BlockTransferCases() {
    // The first block of a Get-Response-Normal carrying an array of three long-unsigned values.
    const std::string getResponse = Bytes("C4 01 C1 00 01 03 12 00 01 12 00 02 12 00 03");
    CaseGroup g;
    g.twoWay = {
        {"block_transfer", Bytes("E0 C1 00 01 00 00 03 AA BB CC"), Crlf(R"(
<GeneralBlockTransfer>
  <BlockControl Value="C1" />
  <BlockNumber Value="0001" />
  <BlockNumberAck Value="0000" />
  <BlockData Value="AABBCC" />
</GeneralBlockTransfer>)")},
        BlockTransfer("block_transfer_of_a_get_response", "81", "0001", "0000", getResponse),
        BlockTransfer("block_transfer_empty_data", "C1", "0001", "0000", ""),
        BlockTransfer("block_transfer_127_bytes", "01", "0002", "0001", Pattern(127)),
        BlockTransfer("block_transfer_128_bytes", "01", "0002", "0001", Pattern(128)),
        BlockTransfer("block_transfer_300_bytes", "01", "0003", "0002", Pattern(300)),
        BlockTransfer("block_transfer_65535_bytes", "80", "FFFF", "FFFE", Pattern(65535)),
    };
    g.pduRead = {
        {"block_transfer_length_81", Bytes("E0 C1 00 01 00 00 81 02 AA BB"),
         BlockTransferXml("C1", "0001", "0000", Bytes("AA BB")), Bytes("E0 C1 00 01 00 00 02 AA BB")},
        {"block_transfer_length_82", Bytes("E0 C1 00 01 00 00 82 00 01 AA"),
         BlockTransferXml("C1", "0001", "0000", Bytes("AA")), Bytes("E0 C1 00 01 00 00 01 AA")},
        {"block_transfer_trailing_bytes", Bytes("E0 C1 00 01 00 00 01 AA BB CC"),
         BlockTransferXml("C1", "0001", "0000", Bytes("AA")), Bytes("E0 C1 00 01 00 00 01 AA")},
    };
    const std::string head = R"(<GeneralBlockTransfer><BlockControl Value="C1" />)";
    const std::string numbers = R"(<BlockNumber Value="0001" /><BlockNumberAck Value="0000" />)";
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
    g.errors = {
        X("block_control_four_digits",
          R"(<GeneralBlockTransfer><BlockControl Value="C100" />@)" + numbers +
              R"(<BlockData Value="" /></GeneralBlockTransfer>)",
          "T_BlockControl: Illegal data size"),
        X("block_control_empty", R"(<GeneralBlockTransfer><BlockControl Value="" />@</GeneralBlockTransfer>)",
          "T_BlockControl: Illegal data size"),
        X("block_number_one_byte",
          head + R"(<BlockNumber Value="01" />@<BlockNumberAck Value="0000" /><BlockData Value="" />)" +
              "</GeneralBlockTransfer>",
          "T_Unsigned16: Illegal data size"),
        // The data blocks of the LN services number their blocks with four bytes; here it is two.
        X("block_number_four_bytes",
          head + R"(<BlockNumber Value="00000001" />@<BlockNumberAck Value="0000" /><BlockData Value="" />)" +
              "</GeneralBlockTransfer>",
          "T_Unsigned16: Illegal data size"),
        X("block_number_ack_three_bytes",
          head + R"(<BlockNumber Value="0001" /><BlockNumberAck Value="000000" />@<BlockData Value="" />)" +
              "</GeneralBlockTransfer>",
          "T_Unsigned16: Illegal data size"),
        X("block_number_ack_missing",
          head + R"(<BlockNumber Value="0001" /><BlockData Value="" />@</GeneralBlockTransfer>)",
          "Start tag BlockNumberAck expected"),
        X("block_numbers_swapped",
          head + R"(<BlockNumberAck Value="0000" />@<BlockNumber Value="0001" /><BlockData Value="" />)" +
              "</GeneralBlockTransfer>",
          "Start tag BlockNumber expected"),
        X("block_data_missing", head + numbers + "</GeneralBlockTransfer>@", "Start tag BlockData expected"),
        X("block_data_bad_hex", head + numbers + R"(<BlockData Value="AX" />@</GeneralBlockTransfer>)",
          "HexStrToByteStr: Illegal character"),
        X("block_data_extra_field",
          head + numbers + R"(<BlockData Value="" /><BlockData Value="" />@</GeneralBlockTransfer>)",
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

// A system title and invocation counter of a realistic exchange, and the ciphered APDU of a
// glo-Get-Request: security control byte 30, invocation counter, ciphertext and 12-byte tag.
const std::string kSystemTitle = Bytes("4D 4D 4D 00 00 BC 61 4E");
const std::string kCipheredService = Bytes("30 00 00 00 2A") +
                                     Bytes("17 A4 0C 99 52 E6 3B 01 D4 C0 6E 41 9A") +
                                     Bytes("5D 8E 21 0B 47 C3 9F 66 12 AE 70 D5");

std::string TitleAndServiceXml(std::string_view element, std::string_view title, std::string_view service) {
    return "<" + std::string(element) + ">\r\n  " + Leaf("SystemTitle", title) + "\r\n  " +
           Leaf("CipheredService", service) + "\r\n</" + std::string(element) + ">";
}

// The five leading strings of general-ciphering and general-signing.
struct Header {
    std::string transactionId, originator, recipient, dateTime, otherInformation;
    std::string Pdu() const {
        std::string out;
        for (const std::string *s : {&transactionId, &originator, &recipient, &dateTime, &otherInformation})
            out += Length(s->size()) + *s;
        return out;
    }
    std::string Xml() const {
        return "  " + Leaf("TransactionId", transactionId) + "\r\n  " +
               Leaf("OriginatorSystemTitle", originator) + "\r\n  " +
               Leaf("RecipientSystemTitle", recipient) + "\r\n  " + Leaf("DateTime", dateTime) + "\r\n  " +
               Leaf("OtherInformation", otherInformation) + "\r\n";
    }
};

const Header kEmptyHeader{};
// Transaction id, both system titles, a 12-byte date-time (2026-12-23 20:41:18, deviation and status
// not specified) and no other information.
const Header kHeader{Bytes("00 00 00 00 00 00 01 2C"), kSystemTitle, Bytes("4B 46 4D 10 00 00 00 07"),
                     Bytes("07 EA 0C 17 03 14 29 12 00 80 00 00"), ""};

// A general-ciphering: the header, the key info given as bytes (presence byte included) and as its XML
// lines at level 1, and the ciphered content.
TwoWayCase Ciphering(std::string name, const Header &h, std::string_view keyInfoBytes,
                     std::string_view keyInfoXml, const std::string &content) {
    return {std::move(name), Bytes("DD") + h.Pdu() + Bytes(keyInfoBytes) + Length(content.size()) + content,
            "<GeneralCiphering>\r\n" + h.Xml() + Crlf(keyInfoXml) + "  " + Leaf("CipheredContent", content) +
                "\r\n</GeneralCiphering>"};
}

TwoWayCase Signing(std::string name, const Header &h, const std::string &content,
                   const std::string &signature) {
    return {std::move(name),
            Bytes("DF") + h.Pdu() + Length(content.size()) + content + Length(signature.size()) + signature,
            "<GeneralSigning>\r\n" + h.Xml() + "  " + Leaf("Content", content) + "\r\n  " +
                Leaf("Signature", signature) + "\r\n</GeneralSigning>"};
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

CaseGroup ProtectedApduCases() {
    const std::string content = Bytes("30 00 00 01 2C") + Pattern(40) + Pattern(12);
    CaseGroup g;
    g.twoWay = {
        {"general_glo_ciphering", Bytes("DB 08 5A 5A 5A 5A 00 00 00 01 07 30 00 00 00 01 AA BB"), Crlf(R"(
<GeneralGloCiphering>
  <SystemTitle Value="5A5A5A5A00000001" />
  <CipheredService Value="3000000001AABB" />
</GeneralGloCiphering>)")},
        {"general_glo_ciphering_of_a_get_request",
         Bytes("DB") + Length(8) + kSystemTitle + Length(kCipheredService.size()) + kCipheredService,
         TitleAndServiceXml("GeneralGloCiphering", kSystemTitle, kCipheredService)},
        {"general_ded_ciphering",
         Bytes("DC") + Length(8) + kSystemTitle + Length(kCipheredService.size()) + kCipheredService,
         TitleAndServiceXml("GeneralDedCiphering", kSystemTitle, kCipheredService)},
        {"general_glo_ciphering_empty", Bytes("DB 00 00"), TitleAndServiceXml("GeneralGloCiphering", "", "")},
        {"general_ded_ciphering_65535_bytes",
         Bytes("DC 08") + kSystemTitle + Bytes("82 FF FF") + Pattern(65535),
         TitleAndServiceXml("GeneralDedCiphering", kSystemTitle, Pattern(65535))},
        {"general_ciphering", Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB"), kGeneralCiphering},
        Ciphering("general_ciphering_identified_broadcast_key", kHeader, "01 00 01", R"(
  <KeyInfo>
    <IdentifiedKey>
      <KeyId Value="GlobalBroadcastEncryptionKey" />
    </IdentifiedKey>
  </KeyInfo>
)",
                  content),
        Ciphering("general_ciphering_wrapped_key", kHeader,
                  "01 01 00 18 1F A6 8B 0A 81 12 B4 47 AE F3 4B D8 FB 5A 7B 82 9D 3E 86 23 71 D2 CF E5", R"(
  <KeyInfo>
    <WrappedKey>
      <KekId Value="MasterKey" />
      <KeyCipheredData Value="1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5" />
    </WrappedKey>
  </KeyInfo>
)",
                  content),
        Ciphering("general_ciphering_agreed_key", kHeader, "01 02 01 01 40 " + Hex(Pattern(64)), R"(
  <KeyInfo>
    <AgreedKey>
      <KeyParameters Value="01" />
      <KeyCipheredData Value=")" + Hex(Pattern(64), "") + R"(" />
    </AgreedKey>
  </KeyInfo>
)",
                  content),
        Ciphering("general_ciphering_without_key_info", kHeader, "00", "", content),
        Ciphering("general_ciphering_65535_bytes", kEmptyHeader, "00", "", Pattern(65535)),
        Signing("general_signing", kHeader, Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00"), Pattern(64)),
        Signing("general_signing_empty", kEmptyHeader, "", ""),
        Signing("general_signing_of_a_general_ciphering", kHeader,
                Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB"), Pattern(64)),
    };
    g.pduRead = {
        // A presence byte other than 00 announces the key info; it is written again as 01.
        {"general_ciphering_key_info_presence_07", Bytes("DD 00 00 00 00 00 07 00 00 02 AA BB"),
         kGeneralCiphering, Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB")},
        {"general_glo_ciphering_lengths_81_82", Bytes("DB 81 02 01 02 82 00 01 AA"),
         TitleAndServiceXml("GeneralGloCiphering", Bytes("01 02"), Bytes("AA")), Bytes("DB 02 01 02 01 AA")},
        {"general_signing_trailing_bytes", Bytes("DF 00 00 00 00 00 00 00 DF"),
         Signing("", kEmptyHeader, "", "").xml, Bytes("DF 00 00 00 00 00 00 00")},
    };
    const std::string five =
        R"(<TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
        R"(<RecipientSystemTitle Value="" /><DateTime Value="" /><OtherInformation Value="" />)";
    const std::string unicast = R"(<KeyInfo><IdentifiedKey><KeyId Value="GlobalUnicastEncryptionKey" />)"
                                R"(</IdentifiedKey></KeyInfo>)";
    g.xmlRead = {
        {"general_ciphering_on_one_line",
         "<GeneralCiphering>" + five + unicast + R"(<CipheredContent Value="AA BB"/></GeneralCiphering>)",
         Bytes("DD 00 00 00 00 00 01 00 00 02 AA BB")},
        // The date-time here is a length and the bytes, of any number.
        {"general_ciphering_five_byte_date_time",
         R"(<GeneralCiphering><TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
         R"(<RecipientSystemTitle Value="" /><DateTime Value="07EA0C17FF" /><OtherInformation Value="" />)"
         R"(<CipheredContent Value="" /></GeneralCiphering>)",
         Bytes("DD 00 00 00 05 07 EA 0C 17 FF 00 00 00")},
    };
    const std::string ciphering = "<GeneralCiphering>" + five;
    g.errors = {
        X("key_info_without_alternative",
          ciphering + R"(<KeyInfo><KeyId Value="GlobalUnicastEncryptionKey" />@</KeyInfo>)"
                      R"(<CipheredContent Value="" /></GeneralCiphering>)",
          "T_KeyInfo : illegal choice"),
        X("key_info_empty",
          ciphering + R"(<KeyInfo></KeyInfo>@<CipheredContent Value="" /></GeneralCiphering>)",
          "T_KeyInfo : illegal choice"),
        X("key_info_two_alternatives",
          ciphering +
              R"(<KeyInfo><IdentifiedKey><KeyId Value="GlobalUnicastEncryptionKey" /></IdentifiedKey>)"
              R"(<AgreedKey>@</AgreedKey></KeyInfo><CipheredContent Value="" /></GeneralCiphering>)",
          "Stop tag KeyInfo expected"),
        X("key_id_lower_case",
          ciphering + R"(<KeyInfo><IdentifiedKey><KeyId Value="globalunicastencryptionkey" />@)"
                      R"(</IdentifiedKey></KeyInfo><CipheredContent Value="" /></GeneralCiphering>)",
          "T_KeyId: illegal element globalunicastencryptionkey"),
        X("kek_id_unknown",
          ciphering + R"(<KeyInfo><WrappedKey><KekId Value="masterKey" />@<KeyCipheredData Value="" />)"
                      R"(</WrappedKey></KeyInfo><CipheredContent Value="" /></GeneralCiphering>)",
          "T_KekId: illegal element masterKey"),
        X("wrapped_key_without_data",
          ciphering + R"(<KeyInfo><WrappedKey><KekId Value="MasterKey" /></WrappedKey>@</KeyInfo>)"
                      R"(<CipheredContent Value="" /></GeneralCiphering>)",
          "Start tag KeyCipheredData expected"),
        X("agreed_key_fields_swapped",
          ciphering + R"(<KeyInfo><AgreedKey><KeyCipheredData Value="" />@<KeyParameters Value="01" />)"
                      R"(</AgreedKey></KeyInfo><CipheredContent Value="" /></GeneralCiphering>)",
          "Start tag KeyParameters expected"),
        X("key_info_after_ciphered_content",
          ciphering + R"(<CipheredContent Value="AABB" /><KeyInfo>@)" + unicast.substr(9) +
              "</GeneralCiphering>",
          "Stop tag GeneralCiphering expected"),
        X("key_info_before_other_information",
          R"(<GeneralCiphering><TransactionId Value="" /><OriginatorSystemTitle Value="" />)"
          R"(<RecipientSystemTitle Value="" /><DateTime Value="" /><KeyInfo>@)" +
              unicast.substr(9) +
              R"(<OtherInformation Value="" /><CipheredContent Value="" /></GeneralCiphering>)",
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

// ---------------------------------------------------------------------------------------------
// Access request and response.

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

const std::string kDateTime = Bytes("07 EA 0C 17 03 14 29 12 00 80 00 00");

// Get, set and action, a get and a set with selective access, and one Data entry for each.
const std::string kAccessRequestAllKinds =
    Bytes("D9 40 00 00 07 0C") + kDateTime +
    Bytes("05"
          " 01 00 08 00 00 01 00 00 FF 02"
          " 02 00 01 00 00 60 0A 01 FF 02"
          " 03 00 46 00 00 60 03 0A FF 01"
          " 04 00 07 01 00 63 01 00 FF 02 02 02 04 06 00 00 00 01 06 00 00 00 0A 12 00 01 12 00 00"
          " 05 00 07 01 00 63 01 00 FF 02 01 00"
          " 05 00 11 05 0F 00 00 01 00");
const std::string kAccessRequestAllKindsXml = Crlf(R"(
<AccessRequest>
  <LongInvokeIdAndPriority Value="40000007" />
  <DateTime Value="07EA0C170314291200800000" />
  <AccessRequestBody>
    <AccessRequestSpecification Qty="05">
      <_AccessRequestSpecification>
        <AccessRequestGet>
          <AttributeDescriptor>
            <ClassId Value="0008" />
            <InstanceId Value="0000010000FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
        </AccessRequestGet>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestSet>
          <AttributeDescriptor>
            <ClassId Value="0001" />
            <InstanceId Value="0000600A01FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
        </AccessRequestSet>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestAction>
          <MethodDescriptor>
            <ClassId Value="0046" />
            <InstanceId Value="000060030AFF" />
            <MethodId Value="01" />
          </MethodDescriptor>
        </AccessRequestAction>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestGetWithSelection>
          <AttributeDescriptor>
            <ClassId Value="0007" />
            <InstanceId Value="0100630100FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
          <AccessSelection>
            <AccessSelector Value="02" />
            <AccessParameters>
              <Structure Qty="04">
                <DoubleLongUnsigned Value="00000001" />
                <DoubleLongUnsigned Value="0000000A" />
                <LongUnsigned Value="0001" />
                <LongUnsigned Value="0000" />
              </Structure>
            </AccessParameters>
          </AccessSelection>
        </AccessRequestGetWithSelection>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestSetWithSelection>
          <AttributeDescriptor>
            <ClassId Value="0007" />
            <InstanceId Value="0100630100FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
          <AccessSelection>
            <AccessSelector Value="01" />
            <AccessParameters>
              <NullData />
            </AccessParameters>
          </AccessSelection>
        </AccessRequestSetWithSelection>
      </_AccessRequestSpecification>
    </AccessRequestSpecification>
    <AccessRequestListOfData Qty="05">
      <NullData />
      <Unsigned Value="05" />
      <Integer Value="00" />
      <NullData />
      <Array Qty="00">
      </Array>
    </AccessRequestListOfData>
  </AccessRequestBody>
</AccessRequest>)");

// The answer to a get, a set and an action, with the request list repeated: the clock's time, a
// refused set and a successful action.
const std::string kAccessResponse = Bytes("DA 40 00 00 07 0C") + kDateTime +
                                    Bytes("01 03"
                                          " 01 00 08 00 00 01 00 00 FF 02"
                                          " 02 00 01 00 00 60 0A 01 FF 02"
                                          " 03 00 46 00 00 60 03 0A FF 01"
                                          " 03 09 0C") +
                                    kDateTime + Bytes("00 00 03 01 00 02 03 03 00");
const std::string kAccessResponseXml = Crlf(R"(
<AccessResponse>
  <LongInvokeIdAndPriority Value="40000007" />
  <DateTime Value="07EA0C170314291200800000" />
  <AccessResponseBody>
    <AccessRequestSpecification Qty="03">
      <_AccessRequestSpecification>
        <AccessRequestGet>
          <AttributeDescriptor>
            <ClassId Value="0008" />
            <InstanceId Value="0000010000FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
        </AccessRequestGet>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestSet>
          <AttributeDescriptor>
            <ClassId Value="0001" />
            <InstanceId Value="0000600A01FF" />
            <AttributeId Value="02" />
          </AttributeDescriptor>
        </AccessRequestSet>
      </_AccessRequestSpecification>
      <_AccessRequestSpecification>
        <AccessRequestAction>
          <MethodDescriptor>
            <ClassId Value="0046" />
            <InstanceId Value="000060030AFF" />
            <MethodId Value="01" />
          </MethodDescriptor>
        </AccessRequestAction>
      </_AccessRequestSpecification>
    </AccessRequestSpecification>
    <AccessResponseListOfData Qty="03">
      <OctetString Value="07EA0C170314291200800000" />
      <NullData />
      <NullData />
    </AccessResponseListOfData>
    <AccessResponseSpecification Qty="03">
      <_AccessResponseSpecification>
        <AccessResponseGet>
          <Result Value="Success" />
        </AccessResponseGet>
      </_AccessResponseSpecification>
      <_AccessResponseSpecification>
        <AccessResponseSet>
          <Result Value="ReadWriteDenied" />
        </AccessResponseSet>
      </_AccessResponseSpecification>
      <_AccessResponseSpecification>
        <AccessResponseAction>
          <Result Value="Success" />
        </AccessResponseAction>
      </_AccessResponseSpecification>
    </AccessResponseSpecification>
  </AccessResponseBody>
</AccessResponse>)");

// A response without the request list: one null entry and one Get result.
const std::string kAccessResponseShortXml = Crlf(R"(
<AccessResponse>
  <LongInvokeIdAndPriority Value="00000001" />
  <DateTime Value="" />
  <AccessResponseBody>
    <AccessResponseListOfData Qty="01">
      <NullData />
    </AccessResponseListOfData>
    <AccessResponseSpecification Qty="01">
      <_AccessResponseSpecification>
        <AccessResponseGet>
          <Result Value="ObjectUndefined" />
        </AccessResponseGet>
      </_AccessResponseSpecification>
    </AccessResponseSpecification>
  </AccessResponseBody>
</AccessResponse>)");

CaseGroup AccessCases() {
    // One-line pieces of the XML error inputs.
    const std::string head =
        R"(<AccessRequest><LongInvokeIdAndPriority Value="00000001" /><DateTime Value="" />)";
    const std::string get =
        R"(<AccessRequestGet><AttributeDescriptor><ClassId Value="0008" />)"
        R"(<InstanceId Value="0000010000FF" /><AttributeId Value="02" /></AttributeDescriptor>)"
        R"(</AccessRequestGet>)";
    const std::string getItem = "<_AccessRequestSpecification>" + get + "</_AccessRequestSpecification>";
    const std::string noData = R"(<AccessRequestListOfData Qty="00"></AccessRequestListOfData>)";
    const std::string responseHead = R"(<AccessResponse><LongInvokeIdAndPriority Value="00000001" />)"
                                     R"(<DateTime Value="" /><AccessResponseBody>)"
                                     R"(<AccessResponseListOfData Qty="00"></AccessResponseListOfData>)";
    const std::string attribute =
        R"(<AttributeDescriptor><ClassId Value="0007" /><InstanceId Value="0100630100FF" />)"
        R"(<AttributeId Value="02" /></AttributeDescriptor>)";
    CaseGroup g;
    g.twoWay = {
        {"access_request", Bytes("D9 00 00 00 01 00 01 01 00 08 00 00 01 00 00 FF 02 01 00"), kAccessRequest},
        {"access_request_every_kind", kAccessRequestAllKinds, kAccessRequestAllKindsXml},
        {"access_response", kAccessResponse, kAccessResponseXml},
        {"access_response_without_request_list", Bytes("DA 00 00 00 01 00 00 01 00 01 01 04"),
         kAccessResponseShortXml},
        // The converter does not compare the lists: fewer data entries than requests convert as they are.
        {"access_request_fewer_data_than_requests",
         Bytes("D9 FF FF FF FF 00 01 01 00 08 00 00 01 00 00 FF 02 00"), Crlf(R"(
<AccessRequest>
  <LongInvokeIdAndPriority Value="FFFFFFFF" />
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
    <AccessRequestListOfData Qty="00">
    </AccessRequestListOfData>
  </AccessRequestBody>
</AccessRequest>)")},
        {"access_request_empty_lists", Bytes("D9 00 00 00 02 00 00 00"), Crlf(R"(
<AccessRequest>
  <LongInvokeIdAndPriority Value="00000002" />
  <DateTime Value="" />
  <AccessRequestBody>
    <AccessRequestSpecification Qty="00">
    </AccessRequestSpecification>
    <AccessRequestListOfData Qty="00">
    </AccessRequestListOfData>
  </AccessRequestBody>
</AccessRequest>)")},
    };
    g.pduRead = {
        {"access_response_presence_05", Bytes("DA 00 00 00 01 00 05 00 00 00"), Crlf(R"(
<AccessResponse>
  <LongInvokeIdAndPriority Value="00000001" />
  <DateTime Value="" />
  <AccessResponseBody>
    <AccessRequestSpecification Qty="00">
    </AccessRequestSpecification>
    <AccessResponseListOfData Qty="00">
    </AccessResponseListOfData>
    <AccessResponseSpecification Qty="00">
    </AccessResponseSpecification>
  </AccessResponseBody>
</AccessResponse>)"),
         Bytes("DA 00 00 00 01 00 01 00 00 00")},
        {"access_request_counts_long_form",
         Bytes("D9 00 00 00 01 81 00 82 00 01 01 00 08 00 00 01 00 00 FF 02 81 01 00"), kAccessRequest,
         Bytes("D9 00 00 00 01 00 01 01 00 08 00 00 01 00 00 FF 02 01 00")},
    };
    g.xmlRead = {
        {"access_request_on_one_line",
         head + R"(<AccessRequestBody><AccessRequestSpecification Qty="1">)" + getItem +
             R"(</AccessRequestSpecification><AccessRequestListOfData Qty="01"><NullData/>)"
             R"(</AccessRequestListOfData></AccessRequestBody></AccessRequest>)",
         Bytes("D9 00 00 00 01 00 01 01 00 08 00 00 01 00 00 FF 02 01 00")},
    };
    const std::string specs = R"(<AccessRequestBody><AccessRequestSpecification Qty="01">)";
    g.errors = {
        X("access_item_without_its_element", head + specs + get.substr(0, 18) + "@" + get.substr(18),
          "Start tag _AccessRequestSpecification expected"),
        X("access_item_of_a_response",
          head + specs + R"(<_AccessRequestSpecification><AccessResponseGet>@<Result Value="Success" />)",
          "T_AccessRequestSpecification : illegal choice"),
        X("access_item_empty", head + specs + "<_AccessRequestSpecification></_AccessRequestSpecification>@",
          "T_AccessRequestSpecification : illegal choice"),
        X("access_item_two_alternatives",
          head + specs + "<_AccessRequestSpecification>" + get + "<AccessRequestSet>@",
          "Stop tag _AccessRequestSpecification expected"),
        X("access_response_item_of_a_request",
          responseHead + R"(<AccessResponseSpecification Qty="01"><_AccessResponseSpecification>)" +
              get.substr(0, 18) + "@" + get.substr(18),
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
          head + specs + getItem +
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
          head + specs + "<_AccessRequestSpecification><AccessRequestGetWithSelection>" + attribute +
              "</AccessRequestGetWithSelection>@",
          "Start tag AccessSelection expected"),
        X("access_set_with_selection_without_selection",
          head + specs + "<_AccessRequestSpecification><AccessRequestSetWithSelection>" + attribute +
              "</AccessRequestSetWithSelection>@",
          "Start tag AccessSelection expected"),
        X("access_action_with_attribute_descriptor",
          head + specs + "<_AccessRequestSpecification><AccessRequestAction><AttributeDescriptor>@",
          "Start tag MethodDescriptor expected"),
        X("access_response_get_result_unknown",
          responseHead + R"(<AccessResponseSpecification Qty="01"><_AccessResponseSpecification>)"
                         R"(<AccessResponseGet><Result Value="Refused" />@)",
          "T_DataAccessResult: illegal element Refused"),
        X("access_response_action_result_of_get",
          responseHead + R"(<AccessResponseSpecification Qty="01"><_AccessResponseSpecification>)"
                         R"(<AccessResponseAction><Result Value="LongGetOrReadAborted" />@)",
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

// A push of two registers with the time of the push: each the logical name, the value and the
// scaler and unit (Wh with scaler 0, W with scaler -1).
const std::string kPushPdu = Bytes("0F 00 00 00 2A 0C") + kDateTime +
                             Bytes("02 02"
                                   " 02 03 09 06 01 00 01 08 00 FF 06 00 BC 61 4E 02 02 0F 00 16 1E"
                                   " 02 03 09 06 01 00 01 07 00 FF 12 04 D2 02 02 0F FF 16 1B");
const std::string kPushXml = Crlf(R"(
<DataNotification>
  <LongInvokeIdAndPriority Value="0000002A" />
  <DateTime Value="07EA0C170314291200800000" />
  <NotificationBody>
    <DataValue>
      <Structure Qty="02">
        <Structure Qty="03">
          <OctetString Value="0100010800FF" />
          <DoubleLongUnsigned Value="00BC614E" />
          <Structure Qty="02">
            <Integer Value="00" />
            <Enum Value="1E" />
          </Structure>
        </Structure>
        <Structure Qty="03">
          <OctetString Value="0100010700FF" />
          <LongUnsigned Value="04D2" />
          <Structure Qty="02">
            <Integer Value="FF" />
            <Enum Value="1B" />
          </Structure>
        </Structure>
      </Structure>
    </DataValue>
  </NotificationBody>
</DataNotification>)");

// An event notification with the time of the event: the event code of an event log's object.
const std::string kEventWithTimeXml = Crlf(R"(
<EventNotificationRequest>
  <Time Value="07EA0C170314291200800000" />
  <AttributeDescriptor>
    <ClassId Value="0001" />
    <InstanceId Value="0000600B00FF" />
    <AttributeId Value="02" />
  </AttributeDescriptor>
  <AttributeValue>
    <Unsigned Value="2F" />
  </AttributeValue>
</EventNotificationRequest>)");

// A data notification whose value is `depth` arrays nested in one another around NullData.
TwoWayCase NestedNotification(size_t depth) {
    std::string xml = "<DataNotification>\r\n  <LongInvokeIdAndPriority Value=\"00000001\" />\r\n"
                      "  <DateTime Value=\"\" />\r\n  <NotificationBody>\r\n    <DataValue>\r\n";
    std::string close;
    for (size_t level = 0; level < depth; ++level) {
        const std::string pad(6 + 2 * level, ' ');
        xml += pad + "<Array Qty=\"01\">\r\n";
        close = pad + "</Array>\r\n" + close;
    }
    xml += std::string(6 + 2 * depth, ' ') + "<NullData />\r\n" + close +
           "    </DataValue>\r\n  </NotificationBody>\r\n</DataNotification>";
    return {"data_notification_arrays_nested_" + std::to_string(depth),
            Bytes("0F 00 00 00 01 00") + Repeat(Bytes("01 01"), depth) + Bytes("00"), xml};
}

CaseGroup NotificationCases() {
    const std::string head =
        R"(<DataNotification><LongInvokeIdAndPriority Value="00000001" /><DateTime Value="" />)";
    const std::string attribute =
        R"(<AttributeDescriptor><ClassId Value="0001" /><InstanceId Value="0000600100FF" />)"
        R"(<AttributeId Value="02" /></AttributeDescriptor>)";
    CaseGroup g;
    g.twoWay = {
        {"data_notification", Bytes("0F 00 00 00 01 00 11 05"), kDataNotification},
        {"data_notification_push_of_two_registers", kPushPdu, kPushXml},
        {"data_notification_five_byte_date_time", Bytes("0F 00 00 00 01 05 07 EA 0C 17 FF 11 05"), Crlf(R"(
<DataNotification>
  <LongInvokeIdAndPriority Value="00000001" />
  <DateTime Value="07EA0C17FF" />
  <NotificationBody>
    <DataValue>
      <Unsigned Value="05" />
    </DataValue>
  </NotificationBody>
</DataNotification>)")},
        NestedNotification(30),
        {"event_notification", Bytes("C2 00 00 01 00 00 60 01 00 FF 02 09 01 41"), kEventNotification},
        {"event_notification_with_time",
         Bytes("C2 01 0C") + kDateTime + Bytes("00 01 00 00 60 0B 00 FF 02 11 2F"), kEventWithTimeXml},
        {"event_notification_empty_time", Bytes("C2 01 00 00 01 00 00 60 01 00 FF 02 00"), Crlf(R"(
<EventNotificationRequest>
  <Time Value="" />
  <AttributeDescriptor>
    <ClassId Value="0001" />
    <InstanceId Value="0000600100FF" />
    <AttributeId Value="02" />
  </AttributeDescriptor>
  <AttributeValue>
    <NullData />
  </AttributeValue>
</EventNotificationRequest>)")},
    };
    g.pduRead = {
        {"event_notification_time_presence_02",
         Bytes("C2 02 0C") + kDateTime + Bytes("00 01 00 00 60 0B 00 FF 02 11 2F"), kEventWithTimeXml,
         Bytes("C2 01 0C") + kDateTime + Bytes("00 01 00 00 60 0B 00 FF 02 11 2F")},
        {"data_notification_date_time_length_81", Bytes("0F 00 00 00 01 81 00 11 05 AA"), kDataNotification,
         Bytes("0F 00 00 00 01 00 11 05")},
    };
    g.xmlRead = {
        {"event_notification_on_one_line",
         "<EventNotificationRequest>" + attribute +
             R"(<AttributeValue><OctetString Value="41"/></AttributeValue></EventNotificationRequest>)",
         Bytes("C2 00 00 01 00 00 60 01 00 FF 02 09 01 41")},
    };
    g.errors = {
        // A Time after the descriptor is not the optional time: the value is expected there.
        X("event_notification_time_after_descriptor",
          "<EventNotificationRequest>" + attribute +
              R"(<Time Value="" />@<AttributeValue><NullData />)"
              R"(</AttributeValue></EventNotificationRequest>)",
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

} // namespace

CaseGroup ProtectedCases() {
    CaseGroup all;
    for (const CaseGroup &g :
         {AccessCases(), NotificationCases(), ExceptionCases(), BlockTransferCases(), ProtectedApduCases()})
        Append(all, g);
    return all;
}

} // namespace tex
