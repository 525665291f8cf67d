// SPDX-License-Identifier: MIT
#include "tools/dlms/value_shorthand.h"

#include <cstdio>
#include <cstdlib>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"

namespace dlmstool {
namespace {

// Turns TYPE:VALUE into one XML element whose value is written in hexadecimal. ShorthandToDataXml
// splits the text and picks a branch by type: integers take their range and width from kIntegers
// and pass through Digits, while date-times go to DateTimeHex, which reads its numbers with Field
// and gets the day of the week from Weekday. Element wraps the result. Nothing is kept between
// calls, and refused input ends in a ToolError.
struct IntegerType {
    const char *Short;
    const char *Element;
    int Bytes;
    bool Signed;
};

constexpr IntegerType kIntegers[] = {
    {"u8", "Unsigned", 1, false},      {"u16", "LongUnsigned", 2, false}, {"u32", "DoubleLongUnsigned", 4, false},
    {"u64", "Long64Unsigned", 8, false}, {"i8", "Integer", 1, true},      {"i16", "Long", 2, true},
    {"i32", "DoubleLong", 4, true},    {"i64", "Long64", 8, true},        {"enum", "Enum", 1, false},
};

std::string Element(const std::string &name, const std::string &value) {
    // Only NullData goes without the attribute; an empty text still gets Value="".
    return "<Data>\r\n  <" + name + (value.empty() && name == "NullData" ? "" : " Value=\"" + value + "\"") +
           " />\r\n</Data>";
}

std::string Digits(uint64_t value, int bytes) {
    char text[24];
    // The mask cuts a sign-extended negative down to its width: -1 as i8 becomes FF. Eight bytes
    // bypass it, since shifting a 64-bit value by 64 is undefined.
    std::snprintf(text, sizeof text, "%0*llX", bytes * 2,
                  static_cast<unsigned long long>(bytes == 8 ? value : value & ((uint64_t{1} << (bytes * 8)) - 1)));
    return text;
}

int Field(const std::string &text, size_t at, size_t size, const std::string &what) {
    // substr would quietly return fewer characters at the end of the text, so a cut-off field is
    // refused first.
    if (at + size > text.size()) throw ToolError(what + ": a date-time is YYYY-MM-DDTHH:MM[:SS][+HH:MM], not " + text);
    return static_cast<int>(ParseInt(text.substr(at, size), what, 0, 9999));
}

// Day of the week, 1 Monday to 7 Sunday (Zeller's congruence on the proleptic Gregorian calendar).
int Weekday(int year, int month, int day) {
    // The formula counts January and February as months 13 and 14 of the year before: 2024-01-01
    // is computed as month 13 of 2023 and gives h = 2, a Monday.
    if (month < 3) month += 12, year -= 1;
    const int h = (day + 13 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400) % 7; // 0 Saturday
    // Moves the start of the week: Saturday 0 becomes 6, Sunday 1 becomes 7, Monday 2 becomes 1.
    return (h + 5) % 7 + 1;
}

} // namespace

std::string DateTimeHex(const std::string &text, bool localMinusUtc, const std::string &what) {
    const std::string rule = what + ": a date-time is YYYY-MM-DDTHH:MM[:SS][+HH:MM], not " + text;
    // The shortest form, up to the minutes, has 16 characters; testing the size first keeps the
    // indexing in range.
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':')
        throw ToolError(rule);
    const int year = Field(text, 0, 4, what), month = Field(text, 5, 2, what), day = Field(text, 8, 2, what);
    const int hour = Field(text, 11, 2, what), minute = Field(text, 14, 2, what);
    size_t at = 16;
    int second = 0;
    // The seconds are optional, so an offset may start at position 16 or 19.
    if (at < text.size() && text[at] == ':') second = Field(text, at + 1, 2, what), at += 3;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        throw ToolError(rule);
    uint16_t deviation = 0x8000;
    if (at < text.size()) {
        int offset = 0;
        if (text[at] == 'Z' && at + 1 == text.size()) {
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
            offset = Field(text, at + 1, 2, what) * 60 + Field(text, at + 4, 2, what);
            if (text[at] == '-') offset = -offset;
        } else {
            throw ToolError(rule);
        }
        // The offset is in minutes ahead of UTC: +02:00 is 120, sent as FF88 (-120) by default and
        // as 0078 with localMinusUtc.
        deviation = static_cast<uint16_t>(static_cast<int16_t>(localMinusUtc ? offset : -offset));
    }
    char hex[32];
    // Twenty-four digits: 2024-01-01T12:30Z gives 07E80101010C1E0000000000, the fifth byte being
    // the weekday.
    std::snprintf(hex, sizeof hex, "%04X%02X%02X%02X%02X%02X%02X00%04X00", year, month, day,
                  Weekday(year, month, day), hour, minute, second, deviation);
    return hex;
}

std::string ShorthandToDataXml(const std::string &text, bool localMinusUtc) {
    // Only the first colon separates, so the colons of a time stay in the value.
    const size_t colon = text.find(':');
    const std::string type = text.substr(0, colon), value = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (type == "null" && colon == std::string::npos) return Element("NullData", "");
    if (colon == std::string::npos)
        throw ToolError("--value is TYPE:VALUE (u8, u16, u32, u64, i8, i16, i32, i64, enum, bool, octets, text, "
                        "datetime, null), not " + text);
    for (const IntegerType &t : kIntegers)
        if (type == t.Short) {
            // For i16 this gives 32767 and -32768, for u16 65535 and 0. Eight-byte types take the
            // library limits because the shift would overflow.
            const int64_t max = t.Bytes == 8 ? INT64_MAX : t.Signed ? (int64_t{1} << (t.Bytes * 8 - 1)) - 1
                                                                    : (int64_t{1} << (t.Bytes * 8)) - 1;
            const int64_t min = t.Signed ? (t.Bytes == 8 ? INT64_MIN : -max - 1) : 0;
            const int64_t number = ParseInt(value, "--value " + type, min, max);
            return Element(t.Element, Digits(static_cast<uint64_t>(number), t.Bytes));
        }
    if (type == "bool") {
        if (value != "true" && value != "false" && value != "1" && value != "0")
            throw ToolError("--value bool: true or false, not " + value);
        return Element("Boolean", value == "true" || value == "1" ? "01" : "00");
    }
    if (type == "octets") return Element("OctetString", ToHex(ParseHexOrThrow(value, "--value octets")));
    if (type == "text") {
        if (!IsPrintable(reinterpret_cast<const uint8_t *>(value.data()), value.size()) && !value.empty())
            throw ToolError("--value text: printable ASCII characters only");
        return Element("VisibleString", ToHex(reinterpret_cast<const uint8_t *>(value.data()), value.size()));
    }
    if (type == "datetime") return Element("OctetString", DateTimeHex(value, localMinusUtc, "--value datetime"));
    throw ToolError("--value: unknown type " + type +
                    " (u8, u16, u32, u64, i8, i16, i32, i64, enum, bool, octets, text, datetime, null)");
}

} // namespace dlmstool
