// SPDX-License-Identifier: MIT
// COSEM date-times at byte level: the 12 octets year (2), month, day, weekday (1 Monday to 7), hour,
// minute, second, hundredths, deviation (2, signed minutes, 0x8000 not specified) and clock status.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

// How the deviation field is signed. Standard: minutes from local time to UTC, so UTC = local +
// deviation (Paris in winter is -60). LocalMinusUtc: the opposite, as some companion specifications
// use (Paris in winter is +60).
enum class DeviationSign { Standard, LocalMinusUtc };

// The moment in the host's local time zone with its deviation and the status bit of daylight saving.
Bytes LocalDateTime(std::time_t moment, DeviationSign sign);
// The moment in UTC with the deviation "not specified" and status 00, as a profile stores its rows.
Bytes UtcDateTime(std::time_t moment);
// The UTC moment a 12-octet date-time stands for: a specified deviation is applied with its sign, an
// unspecified one reads the fields as UTC; unspecified time fields read as 0. Nothing when the size is
// wrong or the year, month or day is not specified.
std::optional<std::time_t> MomentOf(const Bytes &dateTime, DeviationSign sign);

} // namespace dlmsmeter
