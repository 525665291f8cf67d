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
