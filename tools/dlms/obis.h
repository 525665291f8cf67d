// SPDX-License-Identifier: MIT
// OBIS codes as the tool reads them: A-B:C.D.E*F (also A-B:C.D.E.F) or A.B.C.D.E.F. They are written,
// and well-known objects named, by names.h.
#pragma once

#include <string>

#include "tools/dlms/names.h"

namespace dlmstool {

// False when the text is no OBIS code in either notation.
bool ParseObis(const std::string &text, Obis &code);

} // namespace dlmstool
