// SPDX-License-Identifier: MIT
#include "tools/dlms/explain.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tessera/association/conformance_bits.h"
#include "tools/common/hex.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/date_time_text.h"
#include "tools/dlms/names.h"
#include "tools/dlms/xml_fields.h"

namespace dlmstool {
namespace {

std::string Decimal(uint64_t value) {
    return std::to_string(value);
}

// Beyond eight bytes the leading ones are shifted out, so callers limit the length or discard the
// result.
uint64_t BigEndian(const Bytes &bytes) {
    uint64_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

// A-B:C.D.E*F and the name of a well-known object, as read prints them.
std::string LogicalName(const Bytes &b) {
    Obis code;
    // Both callers pass exactly six bytes, the length of a logical name.
    std::copy(b.begin(), b.end(), code.begin());
    const std::string name = ObisName(code);
    return FormatObis(code) + (name.empty() ? "" : " " + name);
}

// The bytes are not escaped, so callers check IsPrintable first.
std::string Quoted(const Bytes &b) {
    return "text \"" + std::string(b.begin(), b.end()) + "\"";
}

// Signed number of the two's complement bytes.
std::string SignedDecimal(const Bytes &b) {
    const uint64_t raw = BigEndian(b);
    const unsigned bits = static_cast<unsigned>(b.size() * 8);
    if (bits == 0 || bits > 64) return "";
    // FF38 is 65336, minus 65536 gives -200. The 64-bit case goes to the cast below because
    // shifting by 64 is undefined.
    if (bits < 64 && (raw >> (bits - 1)) & 1)
        return std::to_string(static_cast<int64_t>(raw - (uint64_t{1} << bits)));
    return std::to_string(static_cast<int64_t>(raw));
}

std::string SecurityHeader(const Bytes &frame) {
    // One security control byte and four counter bytes are the least that can be described.
    if (frame.size() < 5) return "";
    const uint8_t sc = frame[0];
    // Bit 0x20 stands for encryption and 0x10 for authentication; both together are tested first.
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
    // Only authenticated frames carry a tag. The 17 is the 5-byte header plus the 12-byte tag, so
    // a frame of 25 bytes holds 8 bytes of APDU.
    if (sc & 0x10)
        text += frame.size() >= 17
                    ? "; " + std::to_string(frame.size() - 17) + " bytes of APDU and a 12-byte tag"
                    : "; too short for its 12-byte tag";
    return text;
}

// The low four bits are the id, 0x40 the service class and 0x80 the priority: C1 reads "invoke id
// 1, confirmed, high priority".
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

// Returns an empty string when there is nothing to add, and Explain then writes no note. The value
// is hexadecimal except for ConformanceBit.
std::string Annotate(const std::string &element, const std::string &value) {
    const auto parsed = ParseHex(value);
    // Handled before the check of the parsed bytes, because the value here is a bit's name and not
    // hexadecimal.
    if (element == "ConformanceBit") {
        for (size_t bit = 0; bit < std::size(tessera::kConformanceBitNames); ++bit)
            if (value == tessera::kConformanceBitNames[bit]) return "bit " + std::to_string(bit);
        return "";
    }
    if (!parsed) return "";
    const Bytes &b = *parsed;
    if (element == "InstanceId" && b.size() == 6) return LogicalName(b);
    if (IsOneOf(element, {"DateTime", "Date", "Time"})) return DescribeDateTime(b);
    if (IsOneOf(element, {"VisibleString", "UTF8String"}))
        return IsPrintable(b.data(), b.size()) ? Quoted(b) : "";
    if (element == "OctetString") {
        // The date-time test comes first, then the length of a logical name, then text. Unlike in
        // ValueText, six printable bytes are therefore noted as a logical name; the words "as a"
        // mark it as one possible reading.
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
    // Makes sure that exactly one byte is there before the three lookups below index b[0].
    if (b.size() != 1 && IsOneOf(element, {"AssociationResult", "ACSEServiceUser", "ACSEServiceProvider"}))
        return "";
    if (element == "AssociationResult") return NameOr(kAssociationResults, b[0]);
    if (element == "ACSEServiceUser") return NameOr(kServiceUserDiagnostics, b[0]);
    if (element == "ACSEServiceProvider") return NameOr(kServiceProviderDiagnostics, b[0]);
    if (element == "Service" && b.size() == 1) return "confirmed service " + NameOr(kConfirmedServices, b[0]);
    // The first three bytes of a system title are the manufacturer's letters; a title whose first
    // three are not printable gets no note.
    if (IsOneOf(element, {"CallingAPTitle", "RespondingAPTitle", "SystemTitle"}) && b.size() == 8)
        return IsPrintable(b.data(), 3)
                   ? "system title, manufacturer " + std::string(b.begin(), b.begin() + 3)
                   : "";
    // rfind with position 0 matches only at the start of the name, so it acts as a prefix test.
    if (element.rfind("glo_", 0) == 0 || element.rfind("ded_", 0) == 0 || element == "CipheredService")
        return SecurityHeader(b);
    return "";
}

// Byte 0 is the tag, byte 1 the state error and byte 2 the service error.
std::string DescribeException(const Bytes &pdu) {
    if (pdu.size() < 3) return "ExceptionResponse, truncated";
    std::string text = "ExceptionResponse: state error " + std::to_string(pdu[1]) + " (" +
                       NameOr(kExceptionStateErrors, pdu[1]) + "), service error " + std::to_string(pdu[2]) +
                       " (" + NameOr(kExceptionServiceErrors, pdu[2]) + ")";
    // Service error 6 carries a four-byte counter after it: D801060000002A reports that the meter
    // expects 42. Without all four bytes the counter is left out.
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
        // Only an ExceptionResponse, tag D8, can be described without the converter's XML; any
        // other failure goes on to the caller. The empty check must come before the index.
        if (pdu.empty() || pdu[0] != 0xD8) throw;
        return "<!-- " + DescribeException(pdu) +
               " -->\n<!-- the converter has no XML form for these values -->";
    }
    std::string out;
    const auto lines = SplitLines(xml);
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        // Stop tags and elements without an attribute carry no value to explain and are copied
        // unchanged.
        if (const auto parsed = ParseXmlLine(lines[i]);
            parsed && !parsed->StopTag && !parsed->Attribute.empty())
            if (const std::string note = Annotate(parsed->Name, parsed->Value); !note.empty())
                out += " <!-- " + note + " -->";
        // Line ends go between lines only, so the text does not end in an extra one.
        if (i + 1 < lines.size()) out += "\r\n";
    }
    // For an ExceptionResponse that did convert, the description follows the XML as a comment of
    // its own.
    if (pdu[0] == 0xD8) out += "\r\n<!-- " + DescribeException(pdu) + " -->";
    return out;
}

} // namespace dlmstool
