// SPDX-License-Identifier: MIT
// The load profile's buffer: one row per quarter of an hour from 2026-01-01 00:00 UTC, each a
// date-time (UTC, deviation not specified) and the energy value 1000 + 25 per row, read whole or
// by selective access: by range (selector 1, on the capture time, both bounds inclusive) or by
// entry (selector 2, rows and columns counted from 1, 0 for "to the last", a range past the end cut).
#pragma once

#include <cstdint>
#include <ctime>

#include "tools/meter/objects.h"

namespace dlmsmeter {

inline constexpr std::time_t kProfileStart = 1767225600; // 2026-01-01 00:00:00 UTC
inline constexpr std::time_t kProfilePeriod = 900;

// The buffer (attribute 2) of a profile of `entries` rows; with a selection only the rows and columns
// it selects, or a data-access-result when its parameters do not fit the profile.
GetResult ProfileBuffer(unsigned entries, const Selection *selection, DeviationSign sign);
// The capture objects (attribute 3): the clock's time and the energy register's value.
Bytes ProfileCaptureObjects();

} // namespace dlmsmeter
