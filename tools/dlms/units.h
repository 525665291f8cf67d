// SPDX-License-Identifier: MIT
// The physical units of COSEM scaler-unit values (the unit enumeration of the object model).
#pragma once

#include <string>

namespace dlmstool {

// "Wh" for 30, "V" for 35, ...; "count" for 255, "unitless" for 254; "unit N" for one not in the table.
std::string UnitName(unsigned unit);

} // namespace dlmstool
