// SPDX-License-Identifier: MIT
// What a failed libparley call means for the user of dlms: the exit status of its category and a
// message in the user's terms, the library's text kept, with a hint where one helps.
#pragma once

#include <string>

#include "parley.h"

namespace dlmstool {

int ExitStatusOf(const ParleyResult &result);
std::string MessageOf(const ParleyResult &result);
// Throws ToolError with both.
[[noreturn]] void ThrowSessionFailure(const ParleyResult &result);

} // namespace dlmstool
