// SPDX-License-Identifier: MIT
// A Data value taken from the converter's XML (a <Data> element) into a tree, and written for
// people (text), for programs (JSON) and as a CSV cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

struct CosemValue {
    std::string Type;               // the converter's element name: "DoubleLongUnsigned", "Structure", ...
    std::string Raw;                // its Value attribute (hexadecimal), empty for containers
    std::vector<CosemValue> Items;  // Array, Structure and CompactArray members
};

struct ValueStyle {
    bool LocalMinusUtc = false; // the meter's deviation has the opposite sign (--deviation-sign)
};

// The value of a <Data> element; ToolError when the text is not one.
CosemValue ParseDataXml(const std::string &xml);

// An integer value (any of the integer types, Enum, Boolean), else nothing.
std::optional<int64_t> IntegerOf(const CosemValue &value);

// The value as a person reads it: numbers in decimal, date-times in ISO 8601 with the clock status,
// printable octet strings as text, logical names as A-B:C.D.E*F, structures as {a, b}.
std::string ValueText(const CosemValue &value, const ValueStyle &style);

// The value in JSON: {"type": T, "value": V}, V a number, boolean, string or array of values; octet
// strings add "datetime" (and "clock_status") or "text" where they read so.
std::string ValueJson(const CosemValue &value, const ValueStyle &style);

// A JSON string literal.
std::string JsonString(const std::string &text);

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string &text);

} // namespace dlmstool
