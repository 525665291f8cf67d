// OBIS codes: read in either notation (A-B:C.D.E*F, also A-B:C.D.E.F, or A.B.C.D.E.F), written as A-B:C.D.E*F, and the
// names of well-known objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dlmstool {

using Obis = std::array<uint8_t, 6>;

// Nothing when the text is no OBIS code in either notation.
bool ParseObis(const std::string &text, Obis &code);
std::string FormatObis(const Obis &code);
// The name of a well-known object ("clock", "load profile 1", ...), or empty.
std::string ObisName(const Obis &code);

} // namespace dlmstool
