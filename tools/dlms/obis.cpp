// SPDX-License-Identifier: MIT
#include "tools/dlms/obis.h"

#include <cctype>

namespace dlmstool {

// Values are stored as they are read, so after a false return the code may be partly overwritten.
bool ParseObis(const std::string &text, Obis &code) {
    // A-B:C.D.E*F (or A-B:C.D.E.F): the separators after A, B and E are '-', ':' and '*'; or five dots.
    static constexpr char kNamed[] = {'-', ':', '.', '.', '*'};
    // For "1.0.1.8.0.255" the first pass stops at the dot where '-' is due, and the second accepts
    // it.
    for (const bool named : {true, false}) {
        size_t at = 0;
        bool ok = true;
        for (size_t i = 0; i < 6 && ok; ++i) {
            size_t end = at;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            // At most three digits, so std::stoi cannot overflow before the check against 255.
            if (end == at || end - at > 3) {
                ok = false;
                break;
            }
            const int value = std::stoi(text.substr(at, end - at));
            if (value > 255) ok = false;
            code[i] = static_cast<uint8_t>(value);
            if (i < 5) {
                const char separator = end < text.size() ? text[end] : '\0';
                if (separator != (named ? kNamed[i] : '.') && !(named && i == 4 && separator == '.')) ok = false;
                at = end + 1;
            } else if (end != text.size()) {
                // Text left over after the sixth number makes the code invalid.
                ok = false;
            }
        }
        if (ok) return true;
    }
    return false;
}

} // namespace dlmstool
