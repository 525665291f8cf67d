// SPDX-License-Identifier: MIT
// The association and release APDUs, initiate, service errors and the short-name services: values that convert both ways, non-canonical forms that are read, and failures with their
// texts and positions.
//
// The BER forms are built here from their parts (tag, length in its shortest form, contents), so
// that every length of every wrapper is checked against an independent construction.
#include <string_view>
#include <utility>

#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

// ---------------------------------------------------------------------------------------------
// Building blocks

// Tag, shortest length, contents.
std::string Tlv(std::string_view tagHex, const std::string &contents) {
    // The length is computed from the finished contents, so a caller never counts octets. Nine
    // octets of contents get the length octet 09, while 130 octets get the two octets 81 82.
    return Bytes(tagHex) + Length(contents.size()) + contents;
}
// An explicitly tagged field: the context tag around the inner universal tag and the contents.
std::string Explicit(std::string_view tagHex, std::string_view innerHex, const std::string &contents) {
    // The inner field is built first, so the outer length also counts the inner tag and length. An
    // eight-octet password under AC and 80 starts with AC 0A 80 08.
    return Tlv(tagHex, Tlv(innerHex, contents));
}
// The user-information field: BE, 04, the octet string holding the APDU.
std::string UserInfo(const std::string &apdu) {
    // For the 14 octets of kInitiateRequest the result starts with BE 10 04 0E: 14 octets inside
    // the octet string, and 16 inside the wrapper once 04 0E is added.
    return Explicit("BE", "04", apdu);
}
// The object identifier 2.16.756.5.8.arc.number with its length (the universal tag belongs to the holder).
std::string Oid(int arc, int number) {
    // The leading 07 counts the five fixed octets plus arc and number. Callers put either the
    // universal tag 06 in front, as ContextName does, or a context tag such as 8B or 89 that
    // replaces it. Arc and number must each fit in one octet.
    return Bytes("07 60 85 74 05 08") + static_cast<char>(arc) + static_cast<char>(number);
}
// Always 11 octets long: ContextName(1) is A1 09 06 07 60 85 74 05 08 01 01. The positions
// expected in the failure cases below count on this size.
std::string ContextName(int number) {
    return Tlv("A1", Bytes("06") + Oid(1, number));
}
// A single-octet INTEGER field in its explicit wrapper.
std::string Integer(std::string_view tagHex, int value) {
    // Always five octets, for example A2 03 02 01 00 for the value 0 under A2. The cast keeps the
    // low octet only, so 0xA9 is stored as A9 without a leading zero octet.
    return Explicit(tagHex, "02", std::string(1, static_cast<char>(value)));
}

// The pieces joined.
std::string Cat(std::initializer_list<std::string_view> pieces) {
    // The pieces are views, and temporaries passed in the braces live until the call's full
    // expression ends. The result is a string of its own and refers to none of them.
    std::string out;
    for (std::string_view p : pieces)
        out += p;
    return out;
}
// An empty element with a Value attribute.
std::string Leaf(std::string_view name, std::string_view value) {
    // The value goes in exactly as given, with nothing escaped, so it must not contain a double
    // quote. The single space before the slash is part of the form the converter writes, and the
    // two-way cases compare it exactly.
    return Cat({"<", name, " Value=\"", value, "\" />"});
}
// Each line of a CR LF text with two more spaces in front.
std::string Deeper(std::string_view xml) {
    // The first line gets its spaces here and each later line gets them after its line feed.
    // Applying the function once per enclosing element gives the nesting: a line that passes
    // through it twice is indented by four spaces.
    std::string out = "  ";
    for (size_t i = 0; i < xml.size(); ++i) {
        out += xml[i];
        // The size check keeps a text that ends in a line feed from gaining two trailing spaces
        // with no line behind them.
        if (xml[i] == '\n' && i + 1 < xml.size()) out += "  ";
    }
    return out;
}
// An element holding the children, each one level deeper; `attribute` goes into its start tag.
std::string Element(std::string_view name, std::initializer_list<std::string> children,
                    std::string_view attribute = "") {
    // The attribute text must bring its own leading space, as ListOf does, because nothing is put
    // between it and the name. With no children the start and end tags stand on two consecutive
    // lines. There is no line end after the end tag, so the result can be a child in turn.
    std::string xml = Cat({"<", name, attribute, ">\r\n"});
    // A child may hold several sibling elements joined by CR LF, as ResultXml returns them, since
    // Deeper indents each of its lines. A child must not end in CR LF itself, or a blank line
    // would follow it.
    for (const std::string &child : children)
        xml += Deeper(child) + "\r\n";
    return xml + Cat({"</", name, ">"});
}
// A list element with its Qty.
std::string ListOf(std::string_view name, int qty, std::initializer_list<std::string> items) {
    // The quantity is given apart from the items and is not compared with them, so the caller has
    // to keep the two equal. It becomes one octet and thus two hex digits, for example Qty="04",
    // which limits it to 255.
    return Element(name, items, " Qty=\"" + Hex(std::string(1, static_cast<char>(qty)), "") + "\"");
}

// Has the same signature as the X declared in cases.h and hides it inside this unnamed namespace,
// so the names here get the prefix "xml_assoc_". A plain call to X from the enclosing namespace in
// this file would be ambiguous.
ErrorCase X(std::string name, std::string_view marked, std::string message) {
    int32_t mark;
    // Unmark takes the '@' out of the text and stores where it stood, so the position counts
    // characters of the text that is really converted. A negative value means that there was no
    // mark.
    std::string text = Unmark(marked, &mark);
    return {"xml_assoc_" + name, Direction::ToPdu, std::move(text), std::move(message), mark < 0 ? 0 : mark};
}
// A PDU that fails, the position given as a byte offset (0: the failure comes while the XML is made).
ErrorCase P(std::string name, std::string pdu, std::string message, int32_t position) {
    // The input is already made of raw octets, so there is no '|' mark to remove. The position is
    // the number of octets read when the failure is found, which puts it just behind the offending
    // octet: a wrong tag at offset 3 is reported at 4.
    return {"pdu_assoc_" + name, Direction::ToXml, std::move(pdu), std::move(message), position};
}

// ---------------------------------------------------------------------------------------------
// Initiate

// A conformance block holding the named bits, highest first.
std::string Block(std::string_view name, std::initializer_list<std::string_view> bits) {
    // The bit lines carry two spaces relative to the block's own start tag. Element then moves the
    // block one level down, so they end up with four inside an initiate APDU.
    std::string xml = Cat({"<", name, ">\r\n"});
    for (std::string_view bit : bits)
        xml += Cat({"  <ConformanceBit Name=\"", bit, "\" />\r\n"});
    return xml + Cat({"</", name, ">"});
}

// The three zeros after the tag 01 say that the key, the response flag and the quality of service
// are absent. Then come version 06, the conformance block 00 7E 1F behind 5F 1F 04 00, and the
// size 04B0.
const std::string kInitiateRequest = Bytes("01 00 00 00 06 5F 1F 04 00 00 7E 1F 04 B0");
// The names follow from the block, counting bit 0 as the top bit of the first octet. 7E in the
// second octet sets bits 9 to 14 and 1F in the third sets bits 19 to 23, which makes eleven names,
// written from bit 23 (Action) down to bit 9 (PriorityMgmtSupported).
const std::string kInitiateRequestXml = Element(
    "InitiateRequest",
    {Leaf("ProposedDlmsVersionNumber", "06"),
     Block("ProposedConformance", {"Action", "EventNotification", "SelectiveAccess", "Set", "Get", "MultipleReferences",
                                   "BlockTransferWithAction", "BlockTransferWithSetOrWrite", "BlockTransferWithGetOrRead",
                                   "Attribute0SupportedWithGet", "PriorityMgmtSupported"}),
     Leaf("ProposedMaxPduSize", "04B0")});

// One presence octet, 00 for no quality of service, follows the tag 08. In the block 00 50 1F the
// octet 50 sets bits 9 and 11, and 1F sets bits 19 to 23. The last four octets are the size 01F4
// and the name 0007.
const std::string kInitiateResponse = Bytes("08 00 06 5F 1F 04 00 00 50 1F 01 F4 00 07");
const std::string kInitiateResponseXml = Element(
    "InitiateResponse",
    {Leaf("NegotiatedDlmsVersionNumber", "06"),
     Block("NegotiatedConformance", {"Action", "EventNotification", "SelectiveAccess", "Set", "Get",
                                     "BlockTransferWithGetOrRead", "PriorityMgmtSupported"}),
     Leaf("NegotiatedMaxPduSize", "01F4"), Leaf("VaaName", "0007")});

// An InitiateResponse around a conformance block given by its three octets and its XML lines.
std::string ResponseWithBlock(std::string_view blockHex) {
    // The argument must be exactly three octets, because the fixed length 04 counts them together
    // with the octet for the unused bits. They land at offsets 7 to 9 of the PDU.
    return Bytes("08 00 06 5F 1F 04 00") + Bytes(blockHex) + Bytes("01 F4 00 07");
}
// The argument is a run of lines made by BitLine, each already indented and ended by CR LF. An
// empty argument gives a block whose start and end tags follow each other.
std::string ResponseWithBlockXml(const std::string &bits) {
    return "<InitiateResponse>\r\n  <NegotiatedDlmsVersionNumber Value=\"06\" />\r\n  <NegotiatedConformance>\r\n" +
           bits + "  </NegotiatedConformance>\r\n  <NegotiatedMaxPduSize Value=\"01F4\" />\r\n"
                  "  <VaaName Value=\"0007\" />\r\n</InitiateResponse>";
}
// The four spaces are the final depth inside the response, since ResponseWithBlockXml does not
// pass its text through Deeper.
std::string BitLine(std::string_view name) {
    return Cat({"    <ConformanceBit Name=\"", name, "\" />\r\n"});
}

// The 24 bit names, bit 0 first.
constexpr std::string_view kBitNames[] = {
    "Reserved0",
    "GeneralProtection",
    "GeneralBlockTransfer",
    "Read",
    "Write",
    "UnconfirmedWrite",
    "Reserved6",
    "Reserved7",
    "Attribute0SupportedWithSet",
    "PriorityMgmtSupported",
    "Attribute0SupportedWithGet",
    "BlockTransferWithGetOrRead",
    "BlockTransferWithSetOrWrite",
    "BlockTransferWithAction",
    "MultipleReferences",
    "InformationReport",
    "DataNotification",
    "Access",
    "ParametrizedAccess",
    "Get",
    "Set",
    "SelectiveAccess",
    "EventNotification",
    "Action",
};

std::string BlockOctets(int bit) {
    // Bit 0 is the highest of the 24, so the mask moves right as the number grows. Bit 19 gives
    // 0x000010 and the octets 00 00 10; bit 10 gives 00 20 00. Numbers above 23 would give an
    // empty block.
    uint32_t block = 0x800000u >> bit;
    return std::string{static_cast<char>(block >> 16), static_cast<char>(block >> 8), static_cast<char>(block)};
}

// Besides the two-way forms, these cases fix what is lost on the way through XML. With four unused
// bits, the last block octet 1F counts only as 10, so only bit 19 (Get) is named and written back.
void InitiateCases(CaseGroup &g) {
    g.twoWay.push_back({"initiate_request_example", kInitiateRequest, kInitiateRequestXml});
    g.twoWay.push_back({"initiate_response_example", kInitiateResponse, kInitiateResponseXml});
    // Each optional field is announced by a presence octet 01. The key follows as length 10 and 16
    // octets, the response flag as 01 00, which is present and false and therefore written out,
    // and the quality as 01 05. The block 00 10 00 is bit 11 alone.
    g.twoWay.push_back({"initiate_request_every_field",
                        Bytes("01 01 10") + Pattern(16) + Bytes("01 00 01 05 06 5F 1F 04 00 00 10 00 04 00"),
                        Element("InitiateRequest", {Leaf("DedicatedKey", Hex(Pattern(16), "")),
                                                    Leaf("ResponseAllowed", "00"),
                                                    Leaf("ProposedQualityOfService", "05"),
                                                    Leaf("ProposedDlmsVersionNumber", "06"),
                                                    Element("ProposedConformance",
                                                            {"<ConformanceBit Name=\"BlockTransferWithGetOrRead\" />"}),
                                                    Leaf("ProposedMaxPduSize", "0400")})});
    // A block with no bit set still appears as an element, and the quality octet FF is written as
    // unsigned hex digits.
    g.twoWay.push_back({"initiate_response_quality_and_empty_block",
                        Bytes("08 01 FF 06 5F 1F 04 00 00 00 00 00 80 00 00"),
                        Crlf(R"(
<InitiateResponse>
  <NegotiatedQualityOfService Value="FF" />
  <NegotiatedDlmsVersionNumber Value="06" />
  <NegotiatedConformance>
  </NegotiatedConformance>
  <NegotiatedMaxPduSize Value="0080" />
  <VaaName Value="0000" />
</InitiateResponse>)")});
    // Each bit alone, at its place, under its name; then all 24 from the highest down.
    std::string all;
    for (int bit = 0; bit < 24; ++bit) {
        // BlockOctets returns raw octets while ResponseWithBlock takes hex text, hence the Hex
        // call between them. The position in kBitNames is the bit number, so the order of that
        // table is part of what is tested.
        g.twoWay.push_back({"conformance_bit_" + std::to_string(bit),
                            ResponseWithBlock(Hex(BlockOctets(bit))), ResponseWithBlockXml(BitLine(kBitNames[bit]))});
        // Each new line goes in front of the earlier ones, so after the loop the text runs from
        // Action (bit 23) down to Reserved0 (bit 0), the order in which the converter writes a
        // block.
        all = BitLine(kBitNames[bit]) + all;
    }
    g.twoWay.push_back({"conformance_every_bit", ResponseWithBlock("FF FF FF"), ResponseWithBlockXml(all)});
    // After the tag 41 and the length the octets are carried as they are, so arbitrary contents
    // such as AA BB CC will do.
    g.twoWay.push_back({"initiate_as_dedicated_ciphered", Bytes("41 03 AA BB CC"), Leaf("ded_InitiateRequest", "AABBCC")});

    // The older names of three bits, and a name given twice, set their bit once.
    const std::pair<std::string_view, int> aliases[] = {
        {"Attribute0Supported", 10}, {"BlockTransferWithGet", 11}, {"BlockTransferWithSet", 12}};
    // Each text names the same bit twice, first by its older name and then by the name in
    // kBitNames. The expected block has just that bit, for example 00 20 00 for bit 10, so a
    // repeated name must neither clear the bit nor carry into the next one.
    for (const auto &[alias, bit] : aliases) {
        g.xmlRead.push_back({Cat({"conformance_alias_", alias}),
                             ResponseWithBlockXml(BitLine(alias) + BitLine(kBitNames[bit])),
                             ResponseWithBlock(Hex(BlockOctets(bit)))});
    }
    // The block's element is taken by position: its name is not compared with the field's.
    g.xmlRead.push_back({"conformance_element_under_another_name",
                         "<InitiateResponse><NegotiatedDlmsVersionNumber Value=\"06\" /><ProposedConformance>"
                         "<ConformanceBit Name=\"Get\" /></ProposedConformance>"
                         "<NegotiatedMaxPduSize Value=\"01F4\" /><VaaName Value=\"0007\" /></InitiateResponse>",
                         ResponseWithBlock("00 00 10")});

    // The one-octet tag form 5F and a presence octet other than 01 are read, and written canonically.
    g.pduRead.push_back({"conformance_short_tag", Bytes("08 00 06 5F 04 00 00 00 01 01 F4 00 07"),
                         ResponseWithBlockXml(BitLine("Action")), ResponseWithBlock("00 00 01")});
    // The second octet, 02, still means that the key is present, so 01 AB is read as a one-octet
    // key. The way back writes 01 in its place, and nothing else changes.
    g.pduRead.push_back({"initiate_presence_octet_02", Bytes("01 02 01 AB 00 00 06 5F 1F 04 00 00 00 00 00 10"),
                         Element("InitiateRequest", {Leaf("DedicatedKey", "AB"), Leaf("ProposedDlmsVersionNumber", "06"),
                                                     "<ProposedConformance>\r\n</ProposedConformance>",
                                                     Leaf("ProposedMaxPduSize", "0010")}),
                         Bytes("01 01 01 AB 00 00 06 5F 1F 04 00 00 00 00 00 10")});
    // The bits marked unused in the last octet are not part of the block.
    g.pduRead.push_back({"conformance_unused_bits_cleared", Bytes("08 00 06 5F 1F 04 04 00 00 1F 01 F4 00 07"),
                         ResponseWithBlockXml(BitLine("Get")), ResponseWithBlock("00 00 10")});

    // Stops just where the conformance block is due, so each case supplies its own block and then
    // adds the tail. The '@' stands behind the tag that fails, because the reader has consumed the
    // whole tag before its name or value is checked.
    const std::string req = "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" />";
    // The first element is exactly 35 characters long. The case conformance_unclosed cuts the text
    // at that place to put its mark behind the element, so a change to this text needs a new cut.
    const std::string tail = "<ProposedMaxPduSize Value=\"04B0\" /></InitiateRequest>";
    // The PDU cases show two moments of failure. A fault in the octets is reported where reading
    // stopped, such as 6 for the length octet 80. A bit without a name is found only while the XML
    // is made, so it is reported at 0: the fourth block octet 02 is bit 24 + 6 = 30, which
    // kBitNames does not reach.
    g.errors.insert(g.errors.end(), {
        X("conformance_unknown_name", req + "<ProposedConformance><ConformanceBit Name=\"Got\" />@</ProposedConformance>" + tail,
          "T_Conformance::NameToValue, no such name Got"),
        X("conformance_names_are_case_sensitive",
          req + "<ProposedConformance><ConformanceBit Name=\"get\" />@</ProposedConformance>" + tail,
          "T_Conformance::NameToValue, no such name get"),
        X("conformance_other_child", req + "<ProposedConformance><Reason Value=\"Normal\" />@</ProposedConformance>" + tail,
          "Unexpected keyword Reason"),
        X("conformance_bit_without_name", req + "<ProposedConformance><ConformanceBit />@</ProposedConformance>" + tail,
          R"("Name" expected)"),
        X("conformance_bit_with_value", req + "<ProposedConformance><ConformanceBit Value=\"Get\" />@</ProposedConformance>" + tail,
          R"("Name" expected)"),
        X("conformance_unclosed", req + "<ProposedConformance><ConformanceBit Name=\"Get\" />" + tail.substr(0, 35) + "@" + tail.substr(35),
          "Unexpected keyword ProposedMaxPduSize"),
        // The block takes the element it stands on, here the maximum PDU size.
        X("conformance_missing", req + "<ProposedMaxPduSize Value=\"04B0\" /></InitiateRequest>@",
          "Stop tag ProposedMaxPduSize expected"),
        X("response_allowed_after_quality",
          "<InitiateRequest><ProposedQualityOfService Value=\"00\" /><ResponseAllowed Value=\"01\" />@"
          "<ProposedDlmsVersionNumber Value=\"06\" /></InitiateRequest>",
          "Start tag ProposedDlmsVersionNumber expected"),
        X("vaa_name_odd_digit",
          "<InitiateResponse><NegotiatedDlmsVersionNumber Value=\"06\" /><NegotiatedConformance></NegotiatedConformance>"
          "<NegotiatedMaxPduSize Value=\"01F4\" /><VaaName Value=\"7\" />@</InitiateResponse>",
          "T_ObjectName: Illegal data size"),
        X("max_pdu_size_one_byte", req + "<ProposedConformance></ProposedConformance><ProposedMaxPduSize Value=\"04\" />@</InitiateRequest>",
          "T_Unsigned16: Illegal data size"),
        X("version_two_bytes", "<InitiateRequest><ProposedDlmsVersionNumber Value=\"0006\" />@</InitiateRequest>",
          "T_Unsigned8: Illegal data size"),
        P("conformance_not_application_tag", Bytes("08 00 06 5E 1F 04 00 00 00 00 01 F4 00 07"),
          "Expected 5F found 5E at index 4", 4),
        P("conformance_bit_30_has_no_name", Bytes("08 00 06 5F 1F 05 00 00 00 00 02 01 F4 00 07"),
          "T_Conformance::ValueToName, illegal value 30", 0),
        P("conformance_unused_bits_above_7", Bytes("08 00 06 5F 1F 04 08 00 00 00 01 F4 00 07"),
          "BERBitString: unused bits 8 above 7", 10),
        P("conformance_length_above_127", Bytes("08 00 06 5F 1F 80 00") + std::string(127, '\0'),
          "BERBitString: more than 126 contents octets", 6),
        P("conformance_length_zero", Bytes("08 00 06 5F 1F 00 00 00 00 01 F4 00 07"), "TStringWrapper: No more bytes", 13),
        P("initiate_response_truncated", Bytes("08 00 06 5F 1F 04 00 00 50 1F 01 F4 00"), "TStringWrapper: No more bytes", 13),
        P("initiate_request_truncated", Bytes("01 01 05 AB"), "TStringWrapper: No more bytes", 4),
    });
}

// ---------------------------------------------------------------------------------------------
// Service errors

struct ErrorKind {
    // The octet that selects the kind, written after the service octet. Tag 8 has no entry and is
    // tested as illegal; tag 10 is tested apart because its value is a number and not a name.
    int tag;
    // The XML element that stands for this tag inside ServiceError.
    std::string_view element;
    // The text that opens the failure messages for this kind, as in "T_Task: case range".
    std::string_view className;
    // The length of the list matters as much as its entries: names.size() is taken as the first
    // value without a name.
    std::vector<std::string_view> names; // value i is names[i]
};

const std::vector<ErrorKind> &ErrorKinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The views in it refer to string literals, which live as long.
    static const std::vector<ErrorKind> kinds = {
        {0, "ApplicationReference", "T_ApplicationReference",
         {"Other", "TimeElapsed", "ApplicationUnreachable", "ApplicationReferenceInvalid",
          "ApplicationContextUnsupported", "ProviderCommunicationError", "DecipheringError"}},
        {1, "HardwareResource", "T_HardwareResource",
         {"Other", "MemoryUnavailable", "ProcessorResourceUnavailable", "MassStorageUnavailable",
          "OtherResourceUnavailable"}},
        {2, "VdeStateError", "T_VdeStateError",
         {"Other", "NoDlmsContext", "LoadingDataSet", "StatusNochange", "StatusInoperable"}},
        {3, "Service", "T_Service", {"Other", "PduSize", "ServiceUnsupported"}},
        {4, "Definition", "T_Definition",
         {"Other", "ObjectUndefined", "ObjectClassInconsistent", "ObjectAttributeInconsistent"}},
        {5, "Access", "T_Access",
         {"Other", "ScopeOfAccessViolated", "ObjectAccessInvalid", "HardwareFault", "ObjectUnavailable"}},
        {6, "Initiate", "T_Initiate",
         {"Other", "DlmsVersionTooLow", "IncompatibleConformance", "PduSizeTooShort", "RefusedByTheVDEHandler"}},
        {7, "LoadDataSet", "T_LoadDataSet",
         {"Other", "PrimitiveOutOfSequence", "NotLoadable", "DatasetSizeTooLarge", "NotAwaitedSegment",
          "InterpretationFailure", "StorageFailure", "DataSetNotReady"}},
        {9, "Task", "T_Task", {"Other", "NoRemoteControl", "TiStopped", "TiRunning", "TiUnusable"}},
    };
    return kinds;
}

// The service is written as two hex digits, and the error line ends up two levels deep, inside
// ServiceError inside ConfirmedServiceError.
std::string ServiceError(int service, std::string_view errorLine) {
    return Element("ConfirmedServiceError",
                   {Leaf("Service", Hex(std::string(1, static_cast<char>(service)), "")),
                    Element("ServiceError", {std::string(errorLine)})});
}

// Read octet by octet: tag 0E, service 01, kind 06 (Initiate), value 01, which is the second name
// of that kind, DlmsVersionTooLow.
const std::string kServiceErrorPdu = Bytes("0E 01 06 01");
const std::string kServiceErrorXml = ServiceError(1, Leaf("Initiate", "DlmsVersionTooLow"));

// Most cases here are derived from ErrorKinds, so a name added to that table gets its two-way case
// and moves the range check by one without further edits.
void ServiceErrorCases(CaseGroup &g) {
    g.twoWay.push_back({"service_error_example", kServiceErrorPdu, kServiceErrorXml});
    for (const ErrorKind &k : ErrorKinds()) {
        for (size_t value = 0; value < k.names.size(); ++value) {
            // The kind's tag and the value are appended as single octets. Value 2 of Definition
            // under service 5 gives 0E 05 04 02 and the name ObjectClassInconsistent.
            g.twoWay.push_back({Cat({"service_error_", k.element, "_", k.names[value]}),
                                Bytes("0E 05") + static_cast<char>(k.tag) + static_cast<char>(value),
                                ServiceError(5, Leaf(k.element, k.names[value]))});
        }
        // The first value past the names. Service has three names, 0 to 2, so its failing PDU is
        // 0E 02 03 03.
        const auto unnamed = static_cast<char>(k.names.size());
        // The position is 0 because the octet itself can be read; only the search for its name
        // fails, and that happens while the XML is made.
        g.errors.push_back(P(Cat({"service_error_", k.element, "_case_range"}),
                             Bytes("0E 02") + static_cast<char>(k.tag) + unnamed,
                             std::string(k.className) + ": case range", 0));
        // An "s" added to the first name makes a near miss, "Others", so a comparison that stopped
        // at the end of the known name would be caught.
        g.errors.push_back(X(Cat({"service_error_", k.element, "_unknown_name"}),
                             "<ConfirmedServiceError><Service Value=\"01\" /><ServiceError>" +
                                 Leaf(k.element, std::string(k.names[0]) + "s") + "@</ServiceError></ConfirmedServiceError>",
                             Cat({k.className, ": illegal element ", k.names[0], "s"})));
    }
    // Kind 10 (0A) takes its value as hex digits, so 07 stays a number in the XML.
    g.twoWay.push_back({"service_error_other", Bytes("0E 05 0A 07"), ServiceError(5, Leaf("OtherError", "07"))});
    g.twoWay.push_back({"service_error_task_running", Bytes("0E 0C 09 03"), ServiceError(12, Leaf("Task", "TiRunning"))});
    g.twoWay.push_back({"service_error_glo_ciphered", Bytes("2E 02 11 22"), Leaf("glo_ConfirmedServiceError", "1122")});

    // The opening text is valid up to the point where the choice of error is due, which makes the
    // element put between open and close the only cause of the failure.
    const std::string open = "<ConfirmedServiceError><Service Value=\"01\" /><ServiceError>";
    const std::string close = "</ServiceError></ConfirmedServiceError>";
    // The element name Service has two meanings here. Directly under ConfirmedServiceError it
    // holds a number of one octet; inside ServiceError it is kind 3 and holds a name, so the value
    // 01 is refused there. An unknown kind fails at 3, right after the tag octet has been read.
    g.errors.insert(g.errors.end(), {
        P("service_error_tag_8", Bytes("0E 01 08 00"), "T_ServiceError : illegal Tag 8", 3),
        P("service_error_tag_11", Bytes("0E 01 0B 00"), "T_ServiceError : illegal Tag 11", 3),
        P("service_error_access_9", Bytes("0E 01 05 09"), "T_Access: case range", 0),
        P("service_error_truncated", Bytes("0E 01 05"), "TStringWrapper: No more bytes", 3),
        X("service_error_reason_child", open + "<Reason Value=\"Normal\" />@" + close, "T_ServiceError : illegal choice"),
        X("service_error_empty", open + "</ServiceError>@</ConfirmedServiceError>", "T_ServiceError : illegal choice"),
        X("service_error_other_two_bytes", open + "<OtherError Value=\"0102\" />@" + close, "T_OtherError: Illegal data size"),
        X("service_error_service_two_bytes",
          "<ConfirmedServiceError><Service Value=\"0102\" />@<ServiceError><Task Value=\"Other\" />" + close,
          "T_Unsigned8: Illegal data size"),
        X("service_error_without_service", "<ConfirmedServiceError><ServiceError>@<Task Value=\"Other\" />" + close,
          "Start tag Service expected"),
        X("service_error_service_named", open + "<Service Value=\"01\" />@" + close, "T_Service: illegal element 01"),
    });
}

// ---------------------------------------------------------------------------------------------
// Association request and response

// Ciphered initiate APDUs of 31 octets: security control byte, invocation counter, ciphertext and tag.
const std::string kCiphered = Bytes("30 00 00 00 01") + Pattern(26);
// One security octet, four counter octets and the 26 octets of the pattern make 31, so the length
// is 1F. This definition must stay below kCiphered, because constants at this level are
// initialised in the order they are written.
const std::string kGloInitiateRequest = Bytes("21") + Length(kCiphered.size()) + kCiphered;
const std::string kGloInitiateResponse = Bytes("28") + Length(kCiphered.size()) + kCiphered;
// A general-glo-ciphering APDU (system title, ciphered service).
const std::string kGeneralGlo = Bytes("DB 08 4D 4D 4D 00 00 BC 61 4E") + Length(kCiphered.size()) + kCiphered;
// The title is the same eight octets that follow DB 08 in kGeneralGlo, and both texts have to
// change together. The service part is shown without its length octet.
const std::string kGeneralGloXml = Element("GeneralGloCiphering", {Leaf("SystemTitle", "4D4D4D0000BC614E"),
                                                                   Leaf("CipheredService", Hex(kCiphered, ""))});

// The titles are raw octets. The PDU side wraps them in an octet string with Explicit, and the XML
// side passes the same constant through Hex, so both sides follow from one value.
const std::string kClientTitle = Bytes("4D 4D 4D 00 00 BC 61 4E");
const std::string kServerTitle = Bytes("4D 4D 4D 00 00 00 00 01");
const std::string kChallenge = Pattern(16);
// Eight ASCII characters used as octets; in the XML they appear as the digits 3132333435363738.
const std::string kPassword = "12345678";

// The record's length follows from the fields, so cases can add or drop fields freely. Only cases
// about a wrong record length spell out the tag 60 and its length.
std::string Aarq(const std::string &fields) {
    return Tlv("60", fields);
}
// The same wrapper under tag 61, the association response.
std::string Aare(const std::string &fields) {
    return Tlv("61", fields);
}
// Result and diagnostic of an AARE: the result, then the user (A1) or provider (A2) diagnostic.
std::string Result(int result, std::string_view sourceHex, int diagnostic) {
    // Twelve octets in all. Result(0, "A1", 14) is A2 03 02 01 00 followed by A3 05 A1 03 02 01
    // 0E: the diagnostic sits inside two wrappers, and the inner tag says who gave it.
    return Integer("A2", result) + Tlv("A3", Integer(sourceHex, diagnostic));
}
// Returns two sibling elements joined by CR LF and not indented, to be passed as one child of
// Element. The source name must agree with the tag given to Result: ACSEServiceUser for A1,
// ACSEServiceProvider for A2.
std::string ResultXml(int result, std::string_view source, int diagnostic) {
    // One octet always gives two digits, so the diagnostic 14 becomes 0E.
    auto hex = [](int v) { return Hex(std::string(1, static_cast<char>(v)), ""); };
    return Leaf("AssociationResult", hex(result)) + "\r\n" +
           Element("ResultSourceDiagnostic", {Leaf(source, hex(diagnostic))});
}

// Holds length, unused-bit count and data without a tag, so that the caller can put 8A in front
// for a request or 88 for a response. Seven unused bits in 80 leave the single bit 1.
const std::string kAcseRequirement = Bytes("02 07 80"); // the bit string "1": authentication
const std::string kLnXml = Leaf("ApplicationContextName", "LN");

// Starts with records that convert both ways, goes on to long values and non-canonical PDUs, and
// ends with the failures. The optional fields are placed in ascending order of their tags, because
// that is the order in which the converter writes them.
void AssociationRecordCases(CaseGroup &g) {
    // The tag 8B takes the place of the universal tag 06, so Oid follows it directly. This is the
    // field's tag in a request; in a response the mechanism stands under 89.
    const std::string lls = Bytes("8B") + Oid(2, 1);
    const std::string gmac = Bytes("8B") + Oid(2, 5);
    // The first two records are spelled out octet by octet, which also checks the helpers: 11
    // octets of context name and 18 of user information give the length 1D. In the record with
    // every field, the two bits "11" need six unused bits, hence 02 06 C0.
    g.twoWay.insert(g.twoWay.end(), {
        {"aarq_minimal_example", Bytes("60 1D A1 09 06 07 60 85 74 05 08 01 01 BE 10 04 0E") + kInitiateRequest,
         Element("AssociationRequest", {kLnXml, kInitiateRequestXml})},
        {"aarq_context_name_alone", Bytes("60 0B A1 09 06 07 60 85 74 05 08 01 01"),
         Element("AssociationRequest", {kLnXml})},
        {"aarq_ln_no_security", Aarq(ContextName(1) + Bytes("8B") + Oid(2, 0) + UserInfo(kInitiateRequest)),
         Element("AssociationRequest", {kLnXml, Leaf("MechanismName", "NO_SECURITY"), kInitiateRequestXml})},
        {"aarq_low_security",
         Aarq(ContextName(1) + Bytes("8A") + kAcseRequirement + lls + Explicit("AC", "80", kPassword) +
              UserInfo(kInitiateRequest)),
         Element("AssociationRequest",
                 {kLnXml, Leaf("SenderACSERequirements", "1"), Leaf("MechanismName", "LOW_SECURITY"),
                  Leaf("CallingAuthenticationValue", Hex(kPassword, "")), kInitiateRequestXml})},
        {"aarq_high_security_gmac",
         Aarq(ContextName(3) + Explicit("A6", "04", kClientTitle) + Bytes("8A") + kAcseRequirement + gmac +
              Explicit("AC", "80", kChallenge) + UserInfo(kGloInitiateRequest)),
         Element("AssociationRequest",
                 {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"), Leaf("CallingAPTitle", Hex(kClientTitle, "")),
                  Leaf("SenderACSERequirements", "1"), Leaf("MechanismName", "HIGH_SECURITY_GMAC"),
                  Leaf("CallingAuthenticationValue", Hex(kChallenge, "")),
                  Leaf("glo_InitiateRequest", Hex(kCiphered, ""))})},
        {"aarq_every_field",
         Aarq(Bytes("80 02 07 80") + ContextName(2) + Explicit("A2", "04", Bytes("01 02")) +
              Explicit("A3", "04", Bytes("03")) + Integer("A4", 4) + Integer("A5", 5) +
              Explicit("A6", "04", kClientTitle) + Explicit("A7", "04", Bytes("07 07")) + Integer("A8", 8) +
              Integer("A9", 0xA9) + Bytes("8A 02 06 C0") + Bytes("8B") + Oid(2, 6) +
              Explicit("AC", "80", Bytes("0C")) + Bytes("9D 02 9D 9D") + UserInfo(kInitiateRequest)),
         Element("AssociationRequest",
                 {Leaf("ProtocolVersion", "1"), Leaf("ApplicationContextName", "SN"), Leaf("CalledAPTitle", "0102"),
                  Leaf("CalledAEQualifier", "03"), Leaf("CalledAPInvocationId", "04"),
                  Leaf("CalledAEInvocationId", "05"), Leaf("CallingAPTitle", Hex(kClientTitle, "")),
                  Leaf("CallingAEQualifier", "0707"), Leaf("CallingAPInvocationId", "08"),
                  Leaf("CallingAEInvocationId", "A9"), Leaf("SenderACSERequirements", "11"),
                  Leaf("MechanismName", "HIGH_SECURITY_SHA256"), Leaf("CallingAuthenticationValue", "0C"),
                  Leaf("ImplementationInformation", "9D9D"), kInitiateRequestXml})},
        {"aarq_sn_with_ciphering_and_empty_strings",
         Aarq(ContextName(4) + Explicit("A6", "04", "") + Bytes("8A 01 00") + Explicit("AC", "80", "")),
         Element("AssociationRequest", {Leaf("ApplicationContextName", "SN_WITH_CIPHERING"), Leaf("CallingAPTitle", ""),
                                        Leaf("SenderACSERequirements", ""), Leaf("CallingAuthenticationValue", "")})},
        // Mechanism names in the context-name field and the other way round are written as they are.
        {"aarq_names_from_the_other_half", Aarq(Tlv("A1", Bytes("06") + Oid(2, 2)) + Bytes("8B") + Oid(1, 1)),
         Element("AssociationRequest", {Leaf("ApplicationContextName", "HIGH_SECURITY"), Leaf("MechanismName", "LN")})},
        {"aarq_mechanism_md5_sha1", Aarq(ContextName(1) + Bytes("8B") + Oid(2, 3)),
         Element("AssociationRequest", {kLnXml, Leaf("MechanismName", "HIGH_SECURITY_MD5")})},
        {"aarq_mechanism_sha1", Aarq(ContextName(1) + Bytes("8B") + Oid(2, 4)),
         Element("AssociationRequest", {kLnXml, Leaf("MechanismName", "HIGH_SECURITY_SHA1")})},
        // User information carries any APDU, not only the initiate APDUs.
        {"aarq_user_information_read_request", Aarq(ContextName(2) + UserInfo(Bytes("05 01 02 FA 08"))),
         Element("AssociationRequest",
                 {Leaf("ApplicationContextName", "SN"), ListOf("ReadRequest", 1, {Leaf("VariableName", "FA08")})})},
        {"aarq_user_information_ded_initiate", Aarq(ContextName(3) + UserInfo(Bytes("41 02 AB CD"))),
         Element("AssociationRequest",
                 {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"), Leaf("ded_InitiateRequest", "ABCD")})},

        {"aare_accepted", Aare(ContextName(1) + Result(0, "A1", 0) + UserInfo(kInitiateResponse)),
         Element("AssociationResponse", {kLnXml, ResultXml(0, "ACSEServiceUser", 0), kInitiateResponseXml})},
        {"aare_rejected_by_the_user", Aare(ContextName(1) + Result(1, "A1", 1) + UserInfo(kServiceErrorPdu)),
         Element("AssociationResponse", {kLnXml, ResultXml(1, "ACSEServiceUser", 1), kServiceErrorXml})},
        {"aare_rejected_by_the_provider", Aare(ContextName(1) + Result(2, "A2", 2)),
         Element("AssociationResponse", {kLnXml, ResultXml(2, "ACSEServiceProvider", 2)})},
        {"aare_high_security_gmac",
         Aare(ContextName(3) + Result(0, "A1", 14) + Explicit("A4", "04", kServerTitle) + Bytes("88") +
              kAcseRequirement + Bytes("89") + Oid(2, 5) + Explicit("AA", "80", kChallenge) + UserInfo(kGloInitiateResponse)),
         Element("AssociationResponse",
                 {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"), ResultXml(0, "ACSEServiceUser", 14),
                  Leaf("RespondingAPTitle", Hex(kServerTitle, "")), Leaf("ResponderACSERequirement", "1"),
                  Leaf("MechanismName", "HIGH_SECURITY_GMAC"),
                  Leaf("RespondingAuthenticationValue", Hex(kChallenge, "")),
                  Leaf("glo_InitiateResponse", Hex(kCiphered, ""))})},
        {"aare_glo_service_error", Aare(ContextName(3) + Result(1, "A1", 1) + UserInfo(Bytes("2E 03 AA BB CC"))),
         Element("AssociationResponse", {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"),
                                         ResultXml(1, "ACSEServiceUser", 1), Leaf("glo_ConfirmedServiceError", "AABBCC")})},
        {"aare_every_field",
         Aare(Bytes("80 02 07 80") + ContextName(1) + Result(0, "A2", 0) + Explicit("A4", "04", kServerTitle) +
              Explicit("A5", "04", Bytes("05")) + Integer("A6", 6) + Integer("A7", 7) + Bytes("88 02 07 80") +
              Bytes("89") + Oid(2, 2) + Explicit("AA", "80", Bytes("0A 0A")) + UserInfo(kInitiateResponse)),
         Element("AssociationResponse",
                 {Leaf("ProtocolVersion", "1"), kLnXml, ResultXml(0, "ACSEServiceProvider", 0),
                  Leaf("RespondingAPTitle", Hex(kServerTitle, "")), Leaf("RespondingAEQualifier", "05"),
                  Leaf("RespondingAPInvocationId", "06"), Leaf("RespondingAEInvocationId", "07"),
                  Leaf("ResponderACSERequirement", "1"), Leaf("MechanismName", "HIGH_SECURITY"),
                  Leaf("RespondingAuthenticationValue", "0A0A"), kInitiateResponseXml})},
    });

    // Values of 128 octets and more: the long length forms in every wrapper, each read back.
    const std::string longTitle = Pattern(130);
    // Together with the title of 130 octets this makes the lengths nest above 127: the value is
    // written behind 80 81 C8, and its wrapper of 203 octets behind AC 81 CB.
    const std::string longValue = Pattern(200);
    const std::string longKey = Pattern(150);
    // The same request as kInitiateRequest, with the absent key replaced by a present one of 150
    // octets, so 01 00 becomes 01 01 81 96 and the key. The APDU grows to 166 octets and needs a
    // long length as well.
    const std::string longInitiate = Bytes("01 01") + Length(longKey.size()) + longKey +
                                     Bytes("00 00 06 5F 1F 04 00 00 7E 1F 04 B0");
    std::string longInitiateXml = kInitiateRequestXml;
    // Puts the key's line right behind the start tag line, the place of the first child. The line
    // brings its own two spaces and CR LF, because the surrounding text has already been indented.
    longInitiateXml.insert(std::string("<InitiateRequest>\r\n").size(),
                           "  " + Leaf("DedicatedKey", Hex(longKey, "")) + "\r\n");
    // The fields add up to 11 + 136 + 4 + 9 + 206 + 172 = 538 octets, so the record itself needs
    // two length octets and starts with 60 82 02 1A.
    const std::string longFields = ContextName(1) + Explicit("A6", "04", longTitle) + Bytes("8A") +
                                   kAcseRequirement + lls + Explicit("AC", "80", longValue) +
                                   UserInfo(longInitiate);
    g.twoWay.push_back({"aarq_long_values", Aarq(longFields),
                        Element("AssociationRequest",
                                {kLnXml, Leaf("CallingAPTitle", Hex(longTitle, "")), Leaf("SenderACSERequirements", "1"),
                                 Leaf("MechanismName", "LOW_SECURITY"),
                                 Leaf("CallingAuthenticationValue", Hex(longValue, "")), longInitiateXml})});
    // The response goes through the same long title under its own tag A4, where the lengths are
    // again 85 for the wrapper and 82 for the octet string.
    g.twoWay.push_back({"aare_long_title", Aare(ContextName(1) + Result(0, "A1", 0) + Explicit("A4", "04", longTitle)),
                        Element("AssociationResponse", {kLnXml, ResultXml(0, "ACSEServiceUser", 0),
                                                        Leaf("RespondingAPTitle", Hex(longTitle, ""))})});
    // The longest bit string a single length octet can announce: 126 contents octets.
    const std::string bits1008(1008, '1');
    // The length octet 7F is 127: one octet for the count of unused bits, here 00, and 126 octets
    // of data. That gives 126 * 8 = 1008 characters "1" in the XML.
    g.twoWay.push_back({"aarq_longest_protocol_version",
                        Aarq(Bytes("80 7F 00") + std::string(126, '\xFF') + ContextName(1)),
                        Element("AssociationRequest", {Leaf("ProtocolVersion", bits1008), kLnXml})});

    // General-glo-ciphered user information.
    g.twoWay.push_back({"aarq_general_glo_ciphering", Aarq(ContextName(3) + gmac + UserInfo(kGeneralGlo)),
                        Element("AssociationRequest", {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"),
                                                       Leaf("MechanismName", "HIGH_SECURITY_GMAC"), kGeneralGloXml})});
    // The APDU in the user information starts with its own tag DB, which is how the same field can
    // hold a plain, a ciphered or a general ciphered APDU.
    g.twoWay.push_back({"aare_general_glo_ciphering",
                        Aare(ContextName(3) + Result(0, "A1", 0) + UserInfo(kGeneralGlo)),
                        Element("AssociationResponse", {Leaf("ApplicationContextName", "LN_WITH_CIPHERING"),
                                                        ResultXml(0, "ACSEServiceUser", 0), kGeneralGloXml})});

    // Non-canonical PDUs: long length forms, fields out of order or twice, bytes after the record.
    const std::string minimal = Bytes("60 1D A1 09 06 07 60 85 74 05 08 01 01 BE 10 04 0E") + kInitiateRequest;
    // Several of the PDUs below differ only in form and have to come out as this one text, and
    // then as the one canonical PDU above.
    const std::string minimalXml = Element("AssociationRequest", {kLnXml, kInitiateRequestXml});
    // In the long form 82 00 21 the 33 octets include the longer inner headers, so every length is
    // right though not the shortest. When a field comes twice, the later one replaces the earlier.
    // Octets beyond the record's length are not read at all, so the broken BE field behind a
    // record of 0B octets does no harm. An empty bit string is written back with 00 as its unused
    // count.
    g.pduRead.insert(g.pduRead.end(), {
        {"aarq_long_length_forms",
         Bytes("60 82 00 21 A1 81 09 06 07 60 85 74 05 08 01 01 BE 81 12 04 82 00 0E") + kInitiateRequest,
         minimalXml, minimal},
        {"aarq_fields_in_another_order", Bytes("60 1D BE 10 04 0E") + kInitiateRequest + ContextName(1), minimalXml,
         minimal},
        {"aarq_later_field_kept", Aarq(ContextName(2) + ContextName(1) + UserInfo(kInitiateRequest)), minimalXml,
         minimal},
        {"aarq_bytes_after_the_record_ignored", Bytes("60 0B A1 09 06 07 60 85 74 05 08 01 01 BE 10 04"),
         Element("AssociationRequest", {kLnXml}), Bytes("60 0B A1 09 06 07 60 85 74 05 08 01 01")},
        {"aarq_bit_string_unused_bits_cleared", Aarq(Bytes("80 02 07 FF") + ContextName(1)),
         Element("AssociationRequest", {Leaf("ProtocolVersion", "1"), kLnXml}),
         Aarq(Bytes("80 02 07 80") + ContextName(1))},
        {"aarq_empty_bit_string_any_unused_octet", Aarq(Bytes("8A 01 05") + ContextName(1)),
         Element("AssociationRequest", {kLnXml, Leaf("SenderACSERequirements", "")}),
         Aarq(ContextName(1) + Bytes("8A 01 00"))},
        {"aare_diagnostic_long_forms",
         Bytes("61 81 19 A1 09 06 07 60 85 74 05 08 01 01 A2 03 02 01 00 A3 81 06 A1 81 03 02 01 00"),
         Element("AssociationResponse", {kLnXml, ResultXml(0, "ACSEServiceUser", 0)}),
         Aare(ContextName(1) + Result(0, "A1", 0))},
    });

    // Opens a request with the context name already in place, since that field is required and its
    // absence would be reported before the fault a case is about.
    const std::string aarq = "<AssociationRequest>" + kLnXml;
    // The same for a response, where the result and the diagnostic are still due in that order.
    // Some cases below end right after their mark, because the converter stops there and never
    // reads the rest.
    const std::string aare = "<AssociationResponse>" + kLnXml;
    // XML cases without a mark fail while the octets are made, at position 0: the "x" in a bit
    // string, the 1009th bit, the title of 65536 octets. In PDUs, a wrapper's length is compared
    // only after its contents have been read: with A1 08 around nine octets the message comes at
    // 13, not at the length octet. The messages give tags in decimal, so A1 is 161 and BE is 190.
    // A missing required field is noticed only when the XML is written, at 0.
    g.errors.insert(g.errors.end(), {
        // XML
        X("oid_unknown_name", "<AssociationRequest><ApplicationContextName Value=\"lan\" />@</AssociationRequest>",
          "Illegal value lan"),
        X("mechanism_unknown_name", aarq + "<MechanismName Value=\"HIGH_SECURITY_GMAC \" />@</AssociationRequest>",
          "Illegal value HIGH_SECURITY_GMAC "),
        X("invocation_id_two_bytes", aarq + "<CallingAPInvocationId Value=\"0102\" />@</AssociationRequest>",
          "T_InvocationId: Illegal data size"),
        X("result_empty", aare + "<AssociationResult Value=\"\" />@</AssociationResponse>",
          "T_AssociationResult: Illegal data size"),
        X("service_user_two_bytes",
          aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic><ACSEServiceUser Value=\"0000\" />@",
          "T_ACSEServiceUser: Illegal data size"),
        X("service_provider_two_bytes",
          aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic><ACSEServiceProvider Value=\"0000\" />@",
          "T_ACSEServiceProvider: Illegal data size"),
        X("diagnostic_other_child",
          aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic><AssociationResult Value=\"00\" />@",
          "T_ResultSourceDiagnostic : illegal choice"),
        X("diagnostic_empty", aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic></ResultSourceDiagnostic>@",
          "T_ResultSourceDiagnostic : illegal choice"),
        X("diagnostic_both",
          aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic><ACSEServiceUser Value=\"00\" />"
                 "<ACSEServiceProvider Value=\"00\" />@</ResultSourceDiagnostic></AssociationResponse>",
          "Stop tag ResultSourceDiagnostic expected"),
        X("aarq_without_context_name", "<AssociationRequest><MechanismName Value=\"LN\" />@</AssociationRequest>",
          "Start tag ApplicationContextName expected"),
        X("aarq_empty", "<AssociationRequest></AssociationRequest>@", "Start tag ApplicationContextName expected"),
        X("aare_without_result", aare + "<ResultSourceDiagnostic />@</AssociationResponse>",
          "Start tag AssociationResult expected"),
        X("aare_without_diagnostic", aare + "<AssociationResult Value=\"00\" /></AssociationResponse>@",
          "Start tag ResultSourceDiagnostic expected"),
        X("aarq_fields_out_of_order",
          aarq + "<MechanismName Value=\"LOW_SECURITY\" /><SenderACSERequirements Value=\"1\" />@</AssociationRequest>",
          "Stop tag AssociationRequest expected"),
        X("aarq_response_field", aarq + "<RespondingAPTitle Value=\"00\" />@</AssociationRequest>",
          "Stop tag AssociationRequest expected"),
        X("aarq_field_after_user_information",
          aarq + "<glo_InitiateRequest Value=\"00\" /><CallingAPTitle Value=\"00\" />@</AssociationRequest>",
          "Stop tag AssociationRequest expected"),
        X("aarq_two_apdus", aarq + "<glo_InitiateRequest Value=\"00\" /><glo_InitiateRequest Value=\"00\" />@</AssociationRequest>",
          "Stop tag AssociationRequest expected"),
        X("aare_implementation_information",
          aare + "<AssociationResult Value=\"00\" /><ResultSourceDiagnostic><ACSEServiceUser Value=\"00\" />"
                 "</ResultSourceDiagnostic><ImplementationInformation Value=\"00\" />@</AssociationResponse>",
          "Stop tag AssociationResponse expected"),
        X("bit_string_character_at_encode", aarq + "<SenderACSERequirements Value=\"10x\" /></AssociationRequest>",
          "BERBitString: illegal character"),
        X("bit_string_over_126_octets", Cat({"<AssociationRequest><ProtocolVersion Value=\"", std::string(1009, '0')}) +
                                            "\" />" + kLnXml + "</AssociationRequest>",
          "BERBitString: more than 126 contents octets"),
        X("user_information_bad_hex", aarq + "<glo_InitiateRequest Value=\"0g\" />@</AssociationRequest>",
          "HexStrToByteStr: Illegal character"),
        X("title_bad_hex", aarq + "<CallingAPTitle Value=\"0g\" />@</AssociationRequest>",
          "HexStrToByteStr: Illegal character"),
        X("title_too_long", aarq + "<CallingAPTitle Value=\"" + Repeat("00", 65536) + "\" /></AssociationRequest>",
          "Coding of variable-lenght integer 65536 not implemented"),

        // PDU: octets and tags
        P("oid_prefix", Bytes("60 0B A1 09 06 07 60 85 74 05 09 01 01"), "Expected 08 found 09 at index 11", 11),
        P("oid_length", Bytes("60 0B A1 09 06 08 60 85 74 05 08 01 01"), "Expected 07 found 08 at index 6", 6),
        P("oid_context_number_5", Aarq(Tlv("A1", Bytes("06") + Oid(1, 5))), "Object identifier illegal value 5", 13),
        P("oid_context_number_0", Aarq(Tlv("A1", Bytes("06") + Oid(1, 0))), "Object identifier illegal value 0", 13),
        P("oid_mechanism_number_7", Aarq(ContextName(1) + Bytes("8B") + Oid(2, 7)),
          "Object identifier illegal value 7", 22),
        P("oid_arc_3", Aarq(Tlv("A1", Bytes("06") + Oid(3, 1))), "Object identifier illegal value 3", 13),
        P("aare_implementation_information_tag", Aare(ContextName(1) + Bytes("9D 00")), "Unexpected tag1 157", 14),
        P("aarq_unknown_tag", Aarq(Bytes("A0 00")), "Unexpected tag1 160", 3),
        P("aarq_inner_tag", Bytes("60 0B A1 09 07 07 60 85 74 05 08 01 01"), "Unexpected tag2 7", 5),
        P("aarq_user_information_inner_tag", Aarq(ContextName(1) + Explicit("BE", "05", kInitiateRequest)),
          "Unexpected tag2 5", 16),
        P("aarq_user_information_unknown_apdu", Aarq(ContextName(1) + UserInfo(Bytes("00"))),
          "T_COSEMpdu : illegal Tag 0", 18),
        P("invocation_id_length_2", Aarq(ContextName(1) + Bytes("A4 04 02 02 00 01")),
          "T_InvocationId: Illegal data size", 17),
        P("result_length_2", Aare(ContextName(1) + Bytes("A2 04 02 02 00 00")), "T_AssociationResult: Illegal data size",
          17),
        P("diagnostic_tag", Aare(ContextName(1) + Integer("A2", 0) + Tlv("A3", Integer("A3", 0))),
          "T_ResultSourceDiagnostic : illegal Tag 163", 21),
        P("diagnostic_inner_tag", Aare(ContextName(1) + Integer("A2", 0) + Tlv("A3", Explicit("A1", "04", Bytes("00")))),
          "Expected 02 found 04 at index 23", 23),
        P("service_user_length_0", Aare(ContextName(1) + Integer("A2", 0) + Bytes("A3 04 A1 02 02 00")),
          "T_ACSEServiceUser: Illegal data size", 24),
        P("service_provider_length_2", Aare(ContextName(1) + Integer("A2", 0) + Bytes("A3 06 A2 04 02 02 00 00")),
          "T_ACSEServiceProvider: Illegal data size", 24),

        // PDU: lengths that disagree
        P("wrapper_shorter_than_its_field", Bytes("60 0B A1 08 06 07 60 85 74 05 08 01 01"),
          "T_AssociationRequest: length 8 of tag 161 disagrees with its contents of 9 bytes", 13),
        P("wrapper_longer_than_its_field", Bytes("60 0C A1 0A 06 07 60 85 74 05 08 01 01 00"),
          "T_AssociationRequest: length 10 of tag 161 disagrees with its contents of 9 bytes", 13),
        P("record_shorter_than_its_fields", Bytes("60 05 A1 09 06 07 60 85 74 05 08 01 01"),
          "T_AssociationRequest: length 5 of tag 96 disagrees with its contents of 11 bytes", 13),
        P("record_longer_than_the_pdu", Bytes("60 0C A1 09 06 07 60 85 74 05 08 01 01"),
          "TStringWrapper: No more bytes", 13),
        P("user_information_octets_shorter", Aarq(ContextName(1) + Bytes("BE 10 04 0D") + kInitiateRequest),
          "T_AssociationRequest: length 13 of tag 4 disagrees with its contents of 14 bytes", 31),
        P("user_information_octets_longer",
          Aarq(ContextName(1) + Bytes("BE 11 04 0F") + kInitiateRequest + Bytes("00")),
          "T_AssociationRequest: length 15 of tag 4 disagrees with its contents of 14 bytes", 31),
        P("user_information_wrapper_longer", Aarq(ContextName(1) + Bytes("BE 11 04 0E") + kInitiateRequest + Bytes("00")),
          "T_AssociationRequest: length 17 of tag 190 disagrees with its contents of 16 bytes", 31),
        P("title_wrapper_shorter", Aarq(ContextName(1) + Bytes("A6 81 03 04 02 AB CD")),
          "T_AssociationRequest: length 3 of tag 166 disagrees with its contents of 4 bytes", 20),
        P("diagnostic_shorter", Aare(ContextName(1) + Integer("A2", 0) + Bytes("A3 04 A1 03 02 01 00")),
          "T_ResultSourceDiagnostic: length 4 of tag 163 disagrees with its contents of 5 bytes", 25),
        P("indefinite_length", Bytes("60 80 A1 09 06 07 60 85 74 05 08 01 01 00 00"),
          "Length 128 of variable-length integer is not implemented", 2),

        // PDU: fields an XML form needs
        P("aarq_without_context_name", Bytes("60 00"), "Field ApplicationContextName missing", 0),
        P("aarq_user_information_alone", Aarq(UserInfo(kInitiateRequest)), "Field ApplicationContextName missing", 0),
        P("aare_without_context_name", Aare(Result(0, "A1", 0)), "Field ApplicationContextName missing", 0),
        P("aare_without_result", Aare(ContextName(1) + Tlv("A3", Integer("A1", 0))), "Field AssociationResult missing", 0),
        P("aare_without_diagnostic", Aare(ContextName(1) + Integer("A2", 0)), "Field ResultSourceDiagnostic missing", 0),

        // PDU: bit strings
        P("bit_string_length_above_127", Aarq(Bytes("80 80 00") + std::string(127, '\0')),
          "BERBitString: more than 126 contents octets", 5),
        P("bit_string_unused_bits_8", Aarq(Bytes("80 02 08 00") + ContextName(1)), "BERBitString: unused bits 8 above 7",
          6),
        P("bit_string_length_0", Aarq(Bytes("80 00 00") + ContextName(1)), "TStringWrapper: No more bytes", 16),
        P("aarq_truncated_field", Bytes("60 0B A1 09 06 07 60 85 74 05 08 01"), "TStringWrapper: No more bytes", 12),
    });
}

// ---------------------------------------------------------------------------------------------
// Release request and response

std::string Reason(int value) {
    // The context tag 80 replaces the INTEGER tag, so there is no inner 02 and the field is three
    // octets long, unlike the fields made by Integer.
    return Bytes("80 01") + static_cast<char>(value);
}

// Both release records may be empty, since neither the reason nor the user information is
// required. When both are present, the reason is written first.
void ReleaseCases(CaseGroup &g) {
    struct ReasonName {
        int value;
        std::string_view request;
        std::string_view response;
    };
    // Request and response share the values 0, 1 and 30 but not the names: 1 is Urgent in a
    // request and NotFinished in a response. Other values, such as 5 or 2, have no name and fail
    // below.
    const ReasonName reasons[] = {{0, "Normal", "Normal"}, {1, "Urgent", "NotFinished"}, {30, "UserDefined", "UserDefined"}};
    for (const ReasonName &r : reasons) {
        // The request's name labels the response cases too, so the case ending in "_Urgent"
        // expects NotFinished in its response.
        const std::string suffix = Cat({"_", r.request});
        g.twoWay.push_back({"rlrq_reason" + suffix, Tlv("62", Reason(r.value)),
                            Element("ReleaseRequest", {Leaf("Reason", r.request)})});
        g.twoWay.push_back({"rlre_reason" + suffix, Tlv("63", Reason(r.value)),
                            Element("ReleaseResponse", {Leaf("Reason", r.response)})});
        // A release record shows its APDU inside a UserInformation element. An association record
        // places it directly among the fields, although the octets are the same BE wrapper in
        // both.
        g.twoWay.push_back({"rlrq_reason_with_user_information" + suffix,
                            Tlv("62", Reason(r.value) + UserInfo(kInitiateRequest)),
                            Element("ReleaseRequest", {Leaf("Reason", r.request),
                                                       Element("UserInformation", {kInitiateRequestXml})})});
        g.twoWay.push_back({"rlre_reason_with_user_information" + suffix,
                            Tlv("63", Reason(r.value) + UserInfo(kInitiateResponse)),
                            Element("ReleaseResponse", {Leaf("Reason", r.response),
                                                        Element("UserInformation", {kInitiateResponseXml})})});
    }
    // The APDU's tag and length do not appear in the text; the element name stands for the tag 21,
    // and only the 31 octets are written as digits.
    const std::string gloRequestXml = Element("UserInformation", {Leaf("glo_InitiateRequest", Hex(kCiphered, ""))});
    const std::string gloResponseXml = Element("UserInformation", {Leaf("glo_InitiateResponse", Hex(kCiphered, ""))});
    // The nested case encodes as 62 09 BE 07 04 05 62 03 80 01 01: the inner record of five octets
    // is wrapped first, and each length outside counts the header within it.
    g.twoWay.insert(g.twoWay.end(), {
        {"rlrq_empty", Bytes("62 00"), "<ReleaseRequest>\r\n</ReleaseRequest>"},
        {"rlre_empty", Bytes("63 00"), "<ReleaseResponse>\r\n</ReleaseResponse>"},
        {"rlrq_glo_user_information_only", Tlv("62", UserInfo(kGloInitiateRequest)),
         Element("ReleaseRequest", {gloRequestXml})},
        {"rlre_glo_user_information", Tlv("63", Reason(0) + UserInfo(kGloInitiateResponse)),
         Element("ReleaseResponse", {Leaf("Reason", "Normal"), gloResponseXml})},
        {"rlrq_general_glo_user_information", Tlv("62", Reason(0) + UserInfo(kGeneralGlo)),
         Element("ReleaseRequest", {Leaf("Reason", "Normal"), Element("UserInformation", {kGeneralGloXml})})},
        {"rlre_general_glo_user_information", Tlv("63", UserInfo(kGeneralGlo)),
         Element("ReleaseResponse", {Element("UserInformation", {kGeneralGloXml})})},
        // An APDU holding APDUs: a release request inside a release request.
        {"rlrq_inside_rlrq", Tlv("62", UserInfo(Tlv("62", Reason(1)))),
         Element("ReleaseRequest", {Element("UserInformation", {Element("ReleaseRequest", {Leaf("Reason", "Urgent")})})})},
    });
    // Two cases look alike but differ in the record's length. In the first, both reasons lie
    // inside the record and the later one, Normal, is kept. In the other, 63 03 ends the record
    // after NotFinished, so the second reason is never read.
    g.pduRead.insert(g.pduRead.end(), {
        {"rlrq_user_information_before_reason", Tlv("62", UserInfo(kInitiateRequest) + Reason(0)),
         Element("ReleaseRequest", {Leaf("Reason", "Normal"), Element("UserInformation", {kInitiateRequestXml})}),
         Tlv("62", Reason(0) + UserInfo(kInitiateRequest))},
        {"rlrq_later_reason_kept", Tlv("62", Reason(1) + Reason(0)),
         Element("ReleaseRequest", {Leaf("Reason", "Normal")}), Tlv("62", Reason(0))},
        {"rlre_bytes_after_the_record", Bytes("63 03 80 01 01 80 01 00"),
         Element("ReleaseResponse", {Leaf("Reason", "NotFinished")}), Bytes("63 03 80 01 01")},
        {"rlre_long_length_forms", Bytes("63 81 03 80 01 00"), Element("ReleaseResponse", {Leaf("Reason", "Normal")}),
         Bytes("63 03 80 01 00")},
    });
    // Single quotes and a missing space before the slash are accepted on reading. The value 30 is
    // written as 1E.
    g.xmlRead.push_back({"rlrq_reason_by_name_only_once", "<ReleaseRequest><Reason Value='UserDefined'/></ReleaseRequest>",
                         Bytes("62 03 80 01 1E")});
    // Leaves UserInformation open on purpose: one case closes it and goes on with a misplaced
    // reason, another adds a second APDU before the end tag.
    const std::string ui = "<UserInformation>" + Leaf("glo_InitiateRequest", "00");
    // The reason's length must be 1, and a 2 is refused as soon as the length octet has been read,
    // at 4. In the case with BE 10 04 0F only the inner length is wrong: the wrapper really holds
    // 16 octets, but the octet string announces 15 and contains 14, which is found at 2 + 4 + 14 =
    // 20.
    g.errors.insert(g.errors.end(), {
        X("rlrq_reason_lower_case", "<ReleaseRequest><Reason Value=\"normal\" />@</ReleaseRequest>",
          "T_ReleaseRequestReason: illegal element normal"),
        X("rlre_reason_of_the_request", "<ReleaseResponse><Reason Value=\"Urgent\" />@</ReleaseResponse>",
          "T_ReleaseResponseReason: illegal element Urgent"),
        X("rlrq_reason_after_user_information",
          "<ReleaseRequest>" + ui + "</UserInformation><Reason Value=\"Normal\" />@</ReleaseRequest>",
          "Stop tag ReleaseRequest expected"),
        X("rlrq_two_apdus", "<ReleaseRequest>" + ui + Leaf("glo_InitiateRequest", "00") + "@</UserInformation></ReleaseRequest>",
          "Stop tag UserInformation expected"),
        X("rlrq_empty_user_information", "<ReleaseRequest><UserInformation></UserInformation>@</ReleaseRequest>",
          "T_COSEMpdu : illegal choice"),
        X("rlrq_user_information_not_an_apdu",
          "<ReleaseRequest><UserInformation><Unsigned Value=\"00\" />@</UserInformation></ReleaseRequest>",
          "T_COSEMpdu : illegal choice"),
        X("rlrq_apdu_without_wrapper", "<ReleaseRequest>" + Leaf("glo_InitiateRequest", "00") + "@</ReleaseRequest>",
          "Stop tag ReleaseRequest expected"),
        P("rlrq_reason_without_name", Bytes("62 03 80 01 05"), "T_ReleaseRequestReason: case range", 0),
        P("rlre_reason_without_name", Bytes("63 03 80 01 02"), "T_ReleaseResponseReason: case range", 0),
        P("rlrq_reason_length_2", Bytes("62 04 80 02 00 00"), "Expected 01 found 02 at index 4", 4),
        P("rlrq_unknown_tag", Bytes("62 02 81 00"), "Unexpected tag1 129", 3),
        P("rlre_user_information_inner_tag", Tlv("63", Explicit("BE", "30", kInitiateResponse)), "Unexpected tag2 48", 5),
        P("rlre_user_information_longer", Tlv("63", Bytes("BE 10 04 0F") + kInitiateResponse),
          "T_ReleaseResponse: length 15 of tag 4 disagrees with its contents of 14 bytes", 20),
        P("rlrq_truncated", Bytes("62 03 80 01"), "TStringWrapper: No more bytes", 4),
    });
}

// ---------------------------------------------------------------------------------------------
// Short-name services

const std::string kVariableFA08 = Leaf("VariableName", "FA08");

// Each list starts with its count, and each item with an octet that selects its kind. The XML
// repeats the count as Qty and shows the kind by the element name.
void ShortNameCases(CaseGroup &g) {
    // A read result wraps its value in a Data element, which stands for the choice octet 00. The
    // items of ListOfData have no such octet, so they appear without the wrapper.
    const std::string data5 = Element("Data", {Leaf("Unsigned", "05")});
    // Matches the octets 02 01 00 02 02 AB CD: choice 2, last block 01, block number 0002 in two
    // octets without a length, then a length of 2 and the raw data.
    const std::string blockResult =
        Element("DataBlockResult", {Leaf("LastBlock", "01"), Leaf("BlockNumber", "0002"), Leaf("RawData", "ABCD")});
    // In 05 01 02 FA 08 the 01 is the count and 02 selects a variable name, which takes exactly
    // two octets and so has no length. The optional time of an information report has a presence
    // octet and a length, 01 0C for twelve octets. In its data list, 01 01 01 is one item, an
    // array, with one element.
    g.twoWay.insert(g.twoWay.end(), {
        {"read_request_example", Bytes("05 01 02 FA 08"), ListOf("ReadRequest", 1, {kVariableFA08})},
        {"read_response_example", Bytes("0C 01 00 11 05"), ListOf("ReadResponse", 1, {data5})},
        {"write_response_example", Bytes("0D 01 00"), ListOf("WriteResponse", 1, {"<Success />"})},
        {"write_request_example", Bytes("06 01 02 FA 08 01 11 05"),
         Element("WriteRequest", {ListOf("ListOfVariableAccessSpecification", 1, {kVariableFA08}),
                                  ListOf("ListOfData", 1, {Leaf("Unsigned", "05")})})},
        {"read_request_block_number_access", Bytes("05 01 05 00 01"),
         ListOf("ReadRequest", 1, {Element("BlockNumberAccess", {Leaf("BlockNumber", "0001")})})},
        {"read_request_empty", Bytes("05 00"), "<ReadRequest Qty=\"00\">\r\n</ReadRequest>"},
        {"read_request_every_access",
         Bytes("05 05 02 00 08 04 FA 10 02 12 00 01 05 00 03 06 01 00 04 02 AB CD 07 00 00 05"),
         ListOf("ReadRequest", 5,
              {Leaf("VariableName", "0008"),
               Element("ParameterisedAccess", {Leaf("VariableName", "FA10"), Leaf("Selector", "02"),
                                               Element("Parameter", {Leaf("LongUnsigned", "0001")})}),
               Element("BlockNumberAccess", {Leaf("BlockNumber", "0003")}),
               Element("ReadDataBlockAccess", {Leaf("LastBlock", "01"), Leaf("BlockNumber", "0004"), Leaf("RawData", "ABCD")}),
               Element("WriteDataBlockAccess", {Leaf("LastBlock", "00"), Leaf("BlockNumber", "0005")})})},
        {"read_response_every_kind", Bytes("0C 04 00 11 05 01 03 02 01 00 02 02 AB CD 03 00 05"),
         ListOf("ReadResponse", 4,
              {data5, Leaf("DataAccessError", "ReadWriteDenied"), blockResult, Leaf("BlockNumber", "0005")})},
        {"write_response_every_kind", Bytes("0D 03 00 01 02 02 00 07"),
         ListOf("WriteResponse", 3, {"<Success />", Leaf("DataAccessError", "TemporaryFailure"), Leaf("BlockNumber", "0007")})},
        {"unconfirmed_write_request", Bytes("16 02 02 FA 08 07 01 00 02 02 11 05 09 02 01 02"),
         Element("UnconfirmedWriteRequest",
                 {ListOf("ListOfVariableAccessSpecification", 2,
                       {kVariableFA08, Element("WriteDataBlockAccess", {Leaf("LastBlock", "01"), Leaf("BlockNumber", "0002")})}),
                  ListOf("ListOfData", 2, {Leaf("Unsigned", "05"), Leaf("OctetString", "0102")})})},
        {"information_report_without_time", Bytes("18 00 01 02 FA 08 01 11 05"),
         Element("InformationReportRequest", {ListOf("ListOfVariableAccessSpecification", 1, {kVariableFA08}),
                                              ListOf("ListOfData", 1, {Leaf("Unsigned", "05")})})},
        {"information_report_with_time",
         Bytes("18 01 0C 07 EA 0C 17 03 14 2D 00 FF 80 00 00 01 02 FA 08 01 01 01 12 00 01"),
         Element("InformationReportRequest",
                 {Leaf("CurrentTime", "07EA0C1703142D00FF800000"),
                  ListOf("ListOfVariableAccessSpecification", 1, {kVariableFA08}),
                  ListOf("ListOfData", 1, {ListOf("Array", 1, {Leaf("LongUnsigned", "0001")})})})},
        {"write_request_empty_lists", Bytes("06 00 00"),
         Element("WriteRequest", {"<ListOfVariableAccessSpecification Qty=\"00\">\r\n</ListOfVariableAccessSpecification>",
                                  "<ListOfData Qty=\"00\">\r\n</ListOfData>"})},
        {"glo_read_request", Bytes("25 02 AB CD"), Leaf("glo_ReadRequest", "ABCD")},
        {"ded_information_report", Bytes("58 01 EE"), Leaf("ded_InformationReportRequest", "EE")},
    });
    // The presence octet 05 also counts as present and is written back as 01. The time is just a
    // string of octets here, so a single AA is accepted, and both lists may be empty.
    g.pduRead.push_back({"information_report_presence_05", Bytes("18 05 01 AA 00 00"),
                         Element("InformationReportRequest",
                                 {Leaf("CurrentTime", "AA"),
                                  "<ListOfVariableAccessSpecification Qty=\"00\">\r\n</ListOfVariableAccessSpecification>",
                                  "<ListOfData Qty=\"00\">\r\n</ListOfData>"}),
                         Bytes("18 01 01 AA 00 00")});

    // A complete and valid first list, so that the failure in a case built on it comes from the
    // ListOfData that follows.
    const std::string vaList = "<ListOfVariableAccessSpecification Qty=\"01\">" + kVariableFA08 +
                               "</ListOfVariableAccessSpecification>";
    // The quantity is compared only when the list's end tag has been read, so the mark stands
    // behind that tag, and the message gives both counts in decimal. Text between items is
    // different: the reader does not step over it, so the mark stands in front of the "x". In a
    // PDU an unknown choice fails right after its octet, at 3, while the unnamed access error F0
    // can be read and fails only when its name is needed, at 0.
    g.errors.insert(g.errors.end(), {
        P("read_request_tag_3", Bytes("05 01 03 00"), "T_VariableAccessSpecification : illegal Tag 3", 3),
        P("read_response_tag_4", Bytes("0C 01 04 00"), "T_SingleReadResponse : illegal Tag 4", 3),
        P("write_response_tag_3", Bytes("0D 01 03"), "T_SingleWriteResponse : illegal Tag 3", 3),
        P("write_request_tag_1", Bytes("06 01 01 00"), "T_VariableAccessSpecification : illegal Tag 1", 3),
        P("read_response_data_access_error_unnamed", Bytes("0C 01 01 F0"), "T_DataAccessResult: case range", 0),
        P("read_request_truncated", Bytes("05 02 02 FA 08"), "TStringWrapper: No more bytes", 5),
        P("information_report_truncated", Bytes("18 01 05 AA"), "TStringWrapper: No more bytes", 4),
        X("read_request_fewer_items", "<ReadRequest Qty=\"02\">" + kVariableFA08 + "</ReadRequest>@",
          "T_ReadRequest: ExpectedQty=2, ActualQty=1"),
        X("read_response_more_items", "<ReadResponse Qty=\"00\"><BlockNumber Value=\"0001\" /></ReadResponse>@",
          "T_ReadResponse: ExpectedQty=0, ActualQty=1"),
        X("write_response_fewer_items", "<WriteResponse Qty=\"02\"><Success /></WriteResponse>@",
          "T_WriteResponse: ExpectedQty=2, ActualQty=1"),
        X("variable_list_fewer_items",
          "<WriteRequest><ListOfVariableAccessSpecification Qty=\"03\">" + kVariableFA08 +
              "</ListOfVariableAccessSpecification>@",
          "T_ListOfVariableAccessSpecifications: ExpectedQty=3, ActualQty=1"),
        X("data_list_fewer_items", "<WriteRequest>" + vaList + "<ListOfData Qty=\"02\"><Unsigned Value=\"05\" /></ListOfData>@",
          "T_ListOfData: ExpectedQty=2, ActualQty=1"),
        X("read_request_text_between", "<ReadRequest Qty=\"02\">" + kVariableFA08 + "@x" + kVariableFA08 + "</ReadRequest>",
          "T_ReadRequest: UnexpectedKeyword"),
        X("read_response_text_between", "<ReadResponse Qty=\"01\">@x</ReadResponse>", "T_ReadResponse: UnexpectedKeyword"),
        X("write_response_text_between", "<WriteResponse Qty=\"01\"><Success />@x</WriteResponse>",
          "T_WriteResponse: UnexpectedKeyword"),
        X("variable_list_text_between", "<WriteRequest><ListOfVariableAccessSpecification Qty=\"01\">@x",
          "T_ListOfVariableAccessSpecifications: UnexpectedKeyword"),
        X("data_list_text_between", "<WriteRequest>" + vaList + "<ListOfData Qty=\"01\">@x",
          "T_ListOfData: UnexpectedKeyword"),
        X("read_request_other_item", "<ReadRequest Qty=\"01\"><Success />@</ReadRequest>",
          "T_VariableAccessSpecification : illegal choice"),
        X("read_response_other_item", "<ReadResponse Qty=\"01\"><Success />@</ReadResponse>",
          "T_SingleReadResponse : illegal choice"),
        X("write_response_other_item", "<WriteResponse Qty=\"01\"><Data>@<Unsigned Value=\"05\" /></Data></WriteResponse>",
          "T_SingleWriteResponse : illegal choice"),
        X("variable_name_one_byte", "<ReadRequest Qty=\"01\"><VariableName Value=\"FA\" />@</ReadRequest>",
          "T_ObjectName: Illegal data size"),
        X("block_number_one_byte",
          "<ReadRequest Qty=\"01\"><BlockNumberAccess><BlockNumber Value=\"01\" />@</BlockNumberAccess></ReadRequest>",
          "T_Unsigned16: Illegal data size"),
        X("parameterised_access_without_selector",
          "<ReadRequest Qty=\"01\"><ParameterisedAccess><VariableName Value=\"FA08\" /><Parameter>@",
          "Start tag Selector expected"),
        X("write_request_lists_swapped", "<WriteRequest><ListOfData Qty=\"00\">@</ListOfData>",
          "Start tag ListOfVariableAccessSpecification expected"),
        X("information_report_time_after_lists",
          "<InformationReportRequest><ListOfVariableAccessSpecification Qty=\"00\"></ListOfVariableAccessSpecification>"
          "<CurrentTime Value=\"00\" />@",
          "Start tag ListOfData expected"),
        X("data_block_result_without_raw_data",
          "<ReadResponse Qty=\"01\"><DataBlockResult><LastBlock Value=\"01\" /><BlockNumber Value=\"0001\" /></DataBlockResult>@",
          "Start tag RawData expected"),
    });
}

} // namespace

// Each function only appends to the group it is given, so the calls do not depend on each other
// and their order decides nothing but the order of the cases. The group is built anew on every
// call.
CaseGroup AssociationCases() {
    CaseGroup g;
    InitiateCases(g);
    ServiceErrorCases(g);
    AssociationRecordCases(g);
    ReleaseCases(g);
    ShortNameCases(g);
    return g;
}

} // namespace tex
