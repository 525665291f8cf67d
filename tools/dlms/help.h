// SPDX-License-Identifier: MIT
// The usage texts of dlms: one per subcommand (dlms CMD --help), the overview (dlms --help) and the
// table of exit statuses that every one of them ends with.
#pragma once

#include <string>

namespace dlmstool {

// The usage of a subcommand, or empty for an unknown name.
std::string CommandHelp(const std::string &command);

// The overview: every subcommand in one line, the exit statuses.
std::string OverviewHelp();

} // namespace dlmstool
