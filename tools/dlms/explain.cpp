#include "tools/dlms/explain.h"

#include <array>
#include <cstdio>
#include <map>

#include "tools/common/hex.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/xml_fields.h"

namespace dlmstool {
namespace {

using Names = std::map<unsigned, const char *>;

const Names kAssociationResults = {{0, "accepted"}, {1, "rejected-permanent"}, {2, "rejected-transient"}};
const Names kServiceUserDiagnostics = {{0, "null"},
                                       {1, "no-reason-given"},
                                       {2, "application-context-name-not-supported"},
                                       {3, "calling-AP-title-not-recognized"},
                                       {4, "calling-AP-invocation-identifier-not-recognized"},
                                       {5, "calling-AE-qualifier-not-recognized"},
                                       {6, "calling-AE-invocation-identifier-not-recognized"},
                                       {7, "called-AP-title-not-recognized"},
                                       {8, "called-AP-invocation-identifier-not-recognized"},
                                       {9, "called-AE-qualifier-not-recognized"},
                                       {10, "called-AE-invocation-identifier-not-recognized"},
                                       {11, "authentication-mechanism-name-not-recognised"},
                                       {12, "authentication-mechanism-name-required"},
                                       {13, "authentication-failure"},
                                       {14, "authentication-required"}};
const Names kServiceProviderDiagnostics = {
    {0, "null"}, {1, "no-reason-given"}, {2, "no-common-acse-version"}};
const Names kConfirmedServices = {{1, "initiateError"},
                                  {2, "getStatus"},
                                  {3, "getNameList"},
                                  {4, "getVariableAttribute"},
                                  {5, "read"},
                                  {6, "write"},
                                  {7, "getDataSetAttribute"},
                                  {8, "getTIAttribute"},
                                  {9, "changeScope"},
                                  {10, "start"},
                                  {11, "stop"},
                                  {12, "resume"},
                                  {13, "makeUsable"},
                                  {14, "initiateLoad"},
                                  {15, "loadSegment"},
                                  {16, "terminateLoad"},
                                  {17, "initiateUpLoad"},
                                  {18, "upLoadSegment"},
                                  {19, "terminateUpLoad"}};
const Names kExceptionStateErrors = {{1, "service-not-allowed"}, {2, "service-unknown"}};
const Names kExceptionServiceErrors = {{1, "operation-not-possible"}, {2, "service-not-supported"},
                                       {3, "other-reason"},           {4, "pdu-too-long"},
                                       {5, "deciphering-error"},      {6, "invocation-counter-error"}};
constexpr std::array<const char *, 24> kConformanceBits = {"Reserved0",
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
                                                           "Action"};
constexpr const char *kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

std::string NameOr(const Names &names, unsigned value, const char *unknown = "unknown") {
    const auto it = names.find(value);
    return it == names.end() ? unknown : it->second;
}

std::string Decimal(uint64_t value) {
    return std::to_string(value);
}

uint64_t BigEndian(const Bytes &bytes) {
    uint64_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

std::string TwoDigits(unsigned value, unsigned notSpecified = 0xFF) {
    if (value == notSpecified) return "--";
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value);
    return text;
}

std::string DatePart(const uint8_t *d) {
    const unsigned year = d[0] << 8 | d[1];
    std::string text = year == 0xFFFF ? "----" : std::to_string(year);
    text += "-";
    text += d[2] == 0xFD ? "DST-end" : d[2] == 0xFE ? "DST-begin" : TwoDigits(d[2]);
    text += "-";
    text += d[3] == 0xFD ? "second-last" : d[3] == 0xFE ? "last" : TwoDigits(d[3]);
    if (d[4] >= 1 && d[4] <= 7) text += std::string(", ") + kWeekdays[d[4] - 1];
    return text;
}

std::string TimePart(const uint8_t *t) {
    return TwoDigits(t[0]) + ":" + TwoDigits(t[1]) + ":" + TwoDigits(t[2]) + "." + TwoDigits(t[3]);
}

std::string ClockStatus(uint8_t status) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", status);
    std::string text = std::string("status ") + hex;
    if (status == 0xFF) return text + " (not specified)";
    static constexpr std::pair<uint8_t, const char *> kBits[] = {{0x01, "invalid value"},
                                                                 {0x02, "doubtful value"},
                                                                 {0x04, "different clock base"},
                                                                 {0x08, "invalid clock status"},
                                                                 {0x80, "daylight saving active"}};
    std::string flags;
    for (const auto &[bit, name] : kBits)
        if (status & bit) {
            if (!flags.empty()) flags += ", ";
            flags += name;
        }
    return flags.empty() ? text : text + " (" + flags + ")";
}

std::string Deviation(const uint8_t *d) {
    const uint16_t raw = static_cast<uint16_t>(d[0] << 8 | d[1]);
    if (raw == 0x8000) return "deviation not specified";
    const int minutes = static_cast<int16_t>(raw);
    return "deviation " + std::string(minutes >= 0 ? "+" : "") + std::to_string(minutes) + " min";
}

bool PlausibleDateTime(const Bytes &b) {
    const bool month = (b[2] >= 1 && b[2] <= 12) || b[2] >= 0xFD;
    const bool day = (b[3] >= 1 && b[3] <= 31) || b[3] >= 0xFD;
    const bool weekday = (b[4] >= 1 && b[4] <= 7) || b[4] == 0xFF;
    const bool hour = b[5] <= 23 || b[5] == 0xFF;
    const bool minute = b[6] <= 59 || b[6] == 0xFF;
    return month && day && weekday && hour && minute;
}

std::string LogicalName(const Bytes &b) {
    std::string text;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(b[i]);
    }
    return text;
}

std::string Quoted(const Bytes &b) {
    return "text \"" + std::string(b.begin(), b.end()) + "\"";
}

// Signed number of the two's complement bytes.
std::string SignedDecimal(const Bytes &b) {
    const uint64_t raw = BigEndian(b);
    const unsigned bits = static_cast<unsigned>(b.size() * 8);
    if (bits == 0 || bits > 64) return "";
    if (bits < 64 && (raw >> (bits - 1)) & 1)
        return std::to_string(static_cast<int64_t>(raw - (uint64_t{1} << bits)));
    return std::to_string(static_cast<int64_t>(raw));
}

std::string SecurityHeader(const Bytes &frame) {
    if (frame.size() < 5) return "";
    const uint8_t sc = frame[0];
    std::string kind = (sc & 0x30) == 0x30   ? "authenticated and encrypted"
                       : (sc & 0x30) == 0x20 ? "encrypted"
                       : (sc & 0x30) == 0x10 ? "authenticated"
                                             : "no protection";
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sc);
    std::string text =
        std::string("security control ") + hex + ": " + kind + ", suite " + std::to_string(sc & 0x0F);
    if (sc & 0x40) text += ", broadcast key";
    if (sc & 0x80) text += ", compressed";
    text += "; invocation counter " + Decimal(BigEndian(Bytes(frame.begin() + 1, frame.begin() + 5)));
    if (sc & 0x10)
        text += frame.size() >= 17
                    ? "; " + std::to_string(frame.size() - 17) + " bytes of APDU and a 12-byte tag"
                    : "; too short for its 12-byte tag";
    return text;
}

std::string InvokeId(uint8_t b) {
    return "invoke id " + std::to_string(b & 0x0F) + ", " + ((b & 0x40) ? "confirmed" : "unconfirmed") +
           ", " + ((b & 0x80) ? "high" : "normal") + " priority";
}

bool IsOneOf(const std::string &name, std::initializer_list<const char *> names) {
    for (const char *n : names)
        if (name == n) return true;
    return false;
}

} // namespace

std::string DescribeDateTime(const Bytes &b) {
    if (b.size() == 12)
        return DatePart(b.data()) + " " + TimePart(b.data() + 5) + ", " + Deviation(b.data() + 9) + ", " +
               ClockStatus(b[11]);
    if (b.size() == 5) return DatePart(b.data());
    if (b.size() == 4) return TimePart(b.data());
    return "";
}

std::string Annotate(const std::string &element, const std::string &value) {
    const auto parsed = ParseHex(value);
    if (element == "ConformanceBit") {
        for (size_t bit = 0; bit < kConformanceBits.size(); ++bit)
            if (value == kConformanceBits[bit]) return "bit " + std::to_string(bit);
        return "";
    }
    if (!parsed) return "";
    const Bytes &b = *parsed;
    if (element == "InstanceId" && b.size() == 6) return LogicalName(b);
    if (IsOneOf(element, {"DateTime", "Date", "Time"})) return DescribeDateTime(b);
    if (IsOneOf(element, {"VisibleString", "UTF8String"}))
        return IsPrintable(b.data(), b.size()) ? Quoted(b) : "";
    if (element == "OctetString") {
        if (b.size() == 12 && PlausibleDateTime(b)) return "date-time " + DescribeDateTime(b);
        if (b.size() == 6) return "as a logical name " + LogicalName(b);
        if (IsPrintable(b.data(), b.size())) return Quoted(b);
        return "";
    }
    if (IsOneOf(element, {"Unsigned", "LongUnsigned", "DoubleLongUnsigned", "Long64Unsigned", "Enum",
                          "ProposedMaxPduSize", "NegotiatedMaxPduSize", "BlockNumber", "BlockNumberAck"}))
        return b.empty() || b.size() > 8 ? "" : Decimal(BigEndian(b));
    if (IsOneOf(element, {"Integer", "Long", "DoubleLong", "Long64"})) return SignedDecimal(b);
    if (element == "InvokeIdAndPriority" && b.size() == 1) return InvokeId(b[0]);
    if (b.size() != 1 && IsOneOf(element, {"AssociationResult", "ACSEServiceUser", "ACSEServiceProvider"}))
        return "";
    if (element == "AssociationResult") return NameOr(kAssociationResults, b[0]);
    if (element == "ACSEServiceUser") return NameOr(kServiceUserDiagnostics, b[0]);
    if (element == "ACSEServiceProvider") return NameOr(kServiceProviderDiagnostics, b[0]);
    if (element == "Service" && b.size() == 1) return "confirmed service " + NameOr(kConfirmedServices, b[0]);
    if (IsOneOf(element, {"CallingAPTitle", "RespondingAPTitle", "SystemTitle"}) && b.size() == 8)
        return IsPrintable(b.data(), 3)
                   ? "system title, manufacturer " + std::string(b.begin(), b.begin() + 3)
                   : "";
    if (element.rfind("glo_", 0) == 0 || element.rfind("ded_", 0) == 0 || element == "CipheredService")
        return SecurityHeader(b);
    return "";
}

std::string DescribeException(const Bytes &pdu) {
    if (pdu.size() < 3) return "ExceptionResponse, truncated";
    std::string text = "ExceptionResponse: state error " + std::to_string(pdu[1]) + " (" +
                       NameOr(kExceptionStateErrors, pdu[1]) + "), service error " + std::to_string(pdu[2]) +
                       " (" + NameOr(kExceptionServiceErrors, pdu[2]) + ")";
    if (pdu[2] == 6 && pdu.size() >= 7) {
        const uint64_t expected = BigEndian(Bytes(pdu.begin() + 3, pdu.begin() + 7));
        text += "; the meter expects invocation counter " + Decimal(expected);
    }
    return text;
}

std::string Explain(const Bytes &pdu) {
    std::string xml;
    try {
        xml = BytesToXml(pdu);
    } catch (const ConversionError &) {
        if (pdu.empty() || pdu[0] != 0xD8) throw;
        return "<!-- " + DescribeException(pdu) +
               " -->\n<!-- the converter has no XML form for these values -->";
    }
    std::string out;
    const auto lines = SplitLines(xml);
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (const auto parsed = ParseXmlLine(lines[i]);
            parsed && !parsed->StopTag && !parsed->Attribute.empty())
            if (const std::string note = Annotate(parsed->Name, parsed->Value); !note.empty())
                out += " <!-- " + note + " -->";
        if (i + 1 < lines.size()) out += "\r\n";
    }
    if (pdu[0] == 0xD8) out += "\r\n<!-- " + DescribeException(pdu) + " -->";
    return out;
}

} // namespace dlmstool
