// SPDX-License-Identifier: MIT
// Logical names as the tool reads them, and the XML of the Get request `dlms read` stands for.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dlmstool {

using LogicalName = std::array<uint8_t, 6>;

// "A-B:C.D.E*F" or "A.B.C.D.E.F" with six numbers 0 to 255; ToolError otherwise.
LogicalName ParseLogicalName(const std::string &text);

// A Get-Request-Normal in the converter's XML.
std::string GetRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t attribute);

} // namespace dlmstool
