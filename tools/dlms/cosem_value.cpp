// SPDX-License-Identifier: MIT
#include "tools/dlms/cosem_value.h"

#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/date_time_text.h"
#include "tools/dlms/obis.h"
#include "tools/dlms/xml_fields.h"

namespace dlmstool {
namespace {

// These types keep their content in Items and leave Raw empty; all others are leaves with
// hexadecimal in Raw.
bool IsContainer(const std::string &type) {
    return type == "Array" || type == "Structure" || type == "CompactArray";
}

bool IsSigned(const std::string &type) {
    return type == "Integer" || type == "Long" || type == "DoubleLong" || type == "Long64";
}

// Enum and Boolean count as unsigned so that IntegerOf reads them too.
bool IsUnsigned(const std::string &type) {
    return type == "Unsigned" || type == "LongUnsigned" || type == "DoubleLongUnsigned" ||
           type == "Long64Unsigned" || type == "Enum" || type == "Boolean";
}

// Text that is not hexadecimal gives no bytes, which IntegerOf then reports as no number.
Bytes BytesOf(const CosemValue &value) {
    return ParseHex(value.Raw).value_or(Bytes{});
}

bool IsDateTime(const CosemValue &value) {
    if (value.Type != "OctetString" && value.Type != "DateTime") return false;
    // The size must be tested first, since PlausibleDateTime indexes the bytes without checking
    // their count.
    const Bytes b = BytesOf(value);
    return b.size() == 12 && PlausibleDateTime(b);
}

std::string ClockStatusText(uint8_t status) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", status);
    // 0xFF is handled before the flags because it has every bit set and would otherwise list them
    // all.
    const std::string flags = status == 0xFF ? "not specified" : ClockStatusFlags(status);
    return std::string("status ") + hex + (flags.empty() ? "" : ": " + flags);
}

// The bytes 07EA0101 04 000F0000 FFC4 00 give "2026-01-01T00:15:00+01:00 (status 00)". Where
// IsoDateTime returns nothing, for instance for an unspecified hour, the calendar description
// takes its place.
std::string DateTimeText(const Bytes &b, const ValueStyle &style) {
    const std::string iso = IsoDateTime(b, style.LocalMinusUtc);
    return (iso.empty() ? DescribeDateTime(b) : iso) + " (" + ClockStatusText(b[11]) + ")";
}

} // namespace

CosemValue ParseDataXml(const std::string &xml) {
    // The first entry is a stand-by root that collects the finished value; each open container
    // lies above it, innermost last.
    std::vector<CosemValue> stack(1);
    bool inData = false;
    for (const std::string &line : SplitLines(xml)) {
        const auto parsed = ParseXmlLine(line);
        if (!parsed) continue;
        if (parsed->Name == "Data") {
            inData = !parsed->StopTag;
            continue;
        }
        if (!inData) continue;
        if (parsed->StopTag) {
            // A stop tag closes the innermost container, whatever its name, and moves it into its
            // parent. With only the root left there is nothing to close.
            if (stack.size() < 2) throw ToolError("the value's XML is not well nested");
            CosemValue done = std::move(stack.back());
            stack.pop_back();
            stack.back().Items.push_back(std::move(done));
            continue;
        }
        CosemValue value{parsed->Name, IsContainer(parsed->Name) ? "" : parsed->Value, {}};
        // An empty container written as a single "/>" tag has no stop tag to pop it, so it is
        // added to its parent at once like a leaf.
        if (IsContainer(parsed->Name) && line.find("/>") == std::string::npos) stack.push_back(std::move(value));
        else stack.back().Items.push_back(std::move(value));
    }
    // A container left open leaves more than one stack entry, and no value or several leave a root
    // without exactly one item. For a structure of two integers the root ends with one item, which
    // holds the two.
    if (stack.size() != 1 || stack[0].Items.size() != 1) throw ToolError("the reply holds no single Data value");
    return stack[0].Items[0];
}

// The width comes from the number of bytes, not from the type name. Values of Long64Unsigned above
// the int64_t range come out negative, so ValueText and ValueJson format that type on their own.
std::optional<int64_t> IntegerOf(const CosemValue &value) {
    if (!IsSigned(value.Type) && !IsUnsigned(value.Type)) return std::nullopt;
    const Bytes b = BytesOf(value);
    if (b.empty() || b.size() > 8) return std::nullopt;
    uint64_t raw = 0;
    for (uint8_t byte : b)
        raw = raw << 8 | byte;
    // The sign bit is extended by subtracting 2 to the width: "FF" is 255 - 256 = -1. Eight bytes
    // are left to the cast, as a shift by 64 is undefined.
    if (IsSigned(value.Type) && b.size() < 8 && (raw >> (b.size() * 8 - 1)) & 1)
        return static_cast<int64_t>(raw - (uint64_t{1} << (b.size() * 8)));
    return static_cast<int64_t>(raw);
}

// The order of the tests decides how ambiguous bytes read: numbers first, then date-times,
// printable text, logical names, and last the plain hexadecimal.
std::string ValueText(const CosemValue &value, const ValueStyle &style) {
    if (IsContainer(value.Type)) {
        std::string text = value.Type == "Structure" ? "{" : "[";
        for (size_t i = 0; i < value.Items.size(); ++i)
            text += (i ? ", " : "") + ValueText(value.Items[i], style);
        return text + (value.Type == "Structure" ? "}" : "]");
    }
    if (value.Type == "NullData") return "null";
    if (value.Type == "Boolean") return IntegerOf(value).value_or(0) ? "true" : "false";
    if (value.Type == "Long64Unsigned") {
        const Bytes b = BytesOf(value);
        uint64_t raw = 0;
        for (uint8_t byte : b)
            raw = raw << 8 | byte;
        return std::to_string(raw);
    }
    if (const auto number = IntegerOf(value)) return std::to_string(*number);
    const Bytes b = BytesOf(value);
    if (IsDateTime(value)) return DateTimeText(b, style);
    if (value.Type == "VisibleString" || value.Type == "UTF8String" ||
        (value.Type == "OctetString" && IsPrintable(b.data(), b.size())))
        return std::string(1, '"').append(b.begin(), b.end()).append(1, '"');
    // Six bytes reach this only when they are not printable, so 0100010800FF shows as
    // 1-0:1.8.0*255 while six letters show as quoted text.
    if (value.Type == "OctetString" && b.size() == 6) {
        Obis code;
        std::copy(b.begin(), b.end(), code.begin());
        return FormatObis(code);
    }
    return value.Raw;
}

std::string JsonString(const std::string &text) {
    std::string out = "\"";
    // The loop variable is unsigned so that bytes from 0x80 up are not taken for negative numbers
    // below 0x20; they are copied unchanged, which keeps UTF-8 intact.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ValueJson(const CosemValue &value, const ValueStyle &style) {
    std::string out = "{\"type\": " + JsonString(value.Type) + ", \"value\": ";
    if (IsContainer(value.Type)) {
        out += "[";
        for (size_t i = 0; i < value.Items.size(); ++i)
            out += (i ? ", " : "") + ValueJson(value.Items[i], style);
        return out + "]}";
    }
    if (value.Type == "NullData") return out + "null}";
    if (value.Type == "Boolean") return out + (IntegerOf(value).value_or(0) ? "true" : "false") + "}";
    // Long64Unsigned skips the signed path and takes its digits from ValueText, which formats them
    // as uint64_t.
    if (value.Type != "Long64Unsigned")
        if (const auto number = IntegerOf(value)) return out + std::to_string(*number) + "}";
    if (value.Type == "Long64Unsigned") return out + ValueText(value, style) + "}";
    const Bytes b = BytesOf(value);
    if (value.Type == "VisibleString" || value.Type == "UTF8String")
        return out + JsonString(std::string(b.begin(), b.end())) + "}";
    // For octet strings and types without a case above, "value" stays the hexadecimal text, so no
    // byte is lost; a reading as date-time or as text is added beside it, never both.
    out += JsonString(value.Raw);
    if (IsDateTime(value)) {
        const std::string iso = IsoDateTime(b, style.LocalMinusUtc);
        // The clock status is written as a decimal number, so status 80 in hexadecimal becomes
        // 128.
        out += ", \"datetime\": " + JsonString(iso.empty() ? DescribeDateTime(b) : iso) +
               ", \"clock_status\": " + std::to_string(b[11]);
    } else if (value.Type == "OctetString" && IsPrintable(b.data(), b.size())) {
        out += ", \"text\": " + JsonString(std::string(b.begin(), b.end()));
    }
    return out + "}";
}

// Inside the quotes each quote is doubled, so a"b becomes "a""b"; a field with no special
// character is returned as it is.
std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace dlmstool
