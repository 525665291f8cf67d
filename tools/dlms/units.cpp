// SPDX-License-Identifier: MIT
#include "tools/dlms/units.h"

namespace dlmstool {

// Finds the text for a unit code in a table indexed by the code, then among the single codes above
// it, and otherwise prints the number itself.
std::string UnitName(unsigned unit) {
    // The position is the code, so an entry added or removed in the middle shifts all later ones:
    // Wh must stay at 30 and Ah at 57.
    static constexpr const char *kUnits[] = {
        nullptr,  "a",      "mo",      "wk",     "d",         "h",         "min",     "s",        "°",
        "°C",     "currency", "m",     "m/s",    "m³",        "m³",        "m³/h",    "m³/h",     "m³/d",
        "m³/d",   "l",      "kg",      "N",      "Nm",        "Pa",        "bar",     "J",        "J/h",
        "W",      "VA",     "var",     "Wh",     "VAh",       "varh",      "A",       "C",        "V",
        "V/m",    "F",      "Ω",       "Ωm²/m",  "Wb",        "T",         "A/m",     "H",        "Hz",
        "1/(Wh)", "1/(varh)", "1/(VAh)", "V²h",  "A²h",       "kg/s",      "S",       "K",        "1/(V²h)",
        "1/(A²h)", "1/m³",  "%",       "Ah"};
    // Code 0 meets the null entry and falls through to "unit 0".
    if (unit < sizeof kUnits / sizeof kUnits[0] && kUnits[unit]) return kUnits[unit];
    if (unit == 60) return "Wh/m³";
    if (unit == 61) return "J/m³";
    if (unit == 62) return "Mol %";
    if (unit == 63) return "g/m³";
    if (unit == 64) return "Pa s";
    if (unit == 65) return "J/kg";
    if (unit == 70) return "dBm";
    if (unit == 71) return "dBµV";
    if (unit == 72) return "dB";
    if (unit == 254) return "unitless";
    if (unit == 255) return "count";
    return "unit " + std::to_string(unit);
}

} // namespace dlmstool
