// SPDX-License-Identifier: MIT
// COSEM dates, times and date-times as text: calendar fields with "--" where not specified, the
// special month and day values, weekday, deviation and the clock status bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlmstool {

// "2026-01-01, Thursday 00:15:00.00, deviation not specified, status 00" for a 12-byte date-time;
// 5-byte dates and 4-byte times likewise; empty for another length.
std::string DescribeDateTime(const std::vector<uint8_t> &bytes);

// True when the 12 bytes are within the ranges of a date-time (or "not specified").
bool PlausibleDateTime(const std::vector<uint8_t> &bytes);

} // namespace dlmstool

namespace dlmstool {

// A 12-byte date-time in ISO 8601 ("2026-01-01T00:15:00+01:00"); the offset is the negated deviation
// (UTC = local + deviation), or the deviation itself when `localMinusUtc` (the sign some companion
// specifications use); no offset when the deviation is not specified. Empty when a date or time field
// is not specified or special; DescribeDateTime describes those.
std::string IsoDateTime(const std::vector<uint8_t> &bytes, bool localMinusUtc);

// The clock status byte's flags ("daylight saving active", ...) joined by ", "; empty for none.
std::string ClockStatusFlags(uint8_t status);

} // namespace dlmstool
