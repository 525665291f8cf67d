// SPDX-License-Identifier: MIT
// Values of dlms set and action typed on the command line: TYPE:VALUE, turned into a <Data> element
// of the converter's XML. u8, u16, u32, u64, i8, i16, i32, i64, enum, bool, octets (hexadecimal),
// text, null, datetime (ISO 8601, an offset sent as the deviation).
#pragma once

#include <string>

namespace dlmstool {

std::string ShorthandToDataXml(const std::string &text, bool localMinusUtc);

// A COSEM date-time (12 bytes as hexadecimal) of "YYYY-MM-DDTHH:MM[:SS][+HH:MM|-HH:MM|Z]": with an
// offset the deviation says it (UTC = local + deviation, or the opposite sign with localMinusUtc),
// without one the deviation is not specified (the meter's local time). ToolError naming `what`.
std::string DateTimeHex(const std::string &text, bool localMinusUtc, const std::string &what);

} // namespace dlmstool
