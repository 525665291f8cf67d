#include "tools/dlms/obis.h"

#include <cctype>

namespace dlmstool {

bool ParseObis(const std::string &text, Obis &code) {
    // A-B:C.D.E*F (or A-B:C.D.E.F): the separators after A, B and E are '-', ':' and '*'; or five dots.
    static constexpr char kNamed[] = {'-', ':', '.', '.', '*'};
    for (const bool named : {true, false}) {
        size_t at = 0;
        bool ok = true;
        for (size_t i = 0; i < 6 && ok; ++i) {
            size_t end = at;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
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
                ok = false;
            }
        }
        if (ok) return true;
    }
    return false;
}

std::string FormatObis(const Obis &c) {
    return std::to_string(c[0]) + "-" + std::to_string(c[1]) + ":" + std::to_string(c[2]) + "." +
           std::to_string(c[3]) + "." + std::to_string(c[4]) + "*" + std::to_string(c[5]);
}

std::string ObisName(const Obis &c) {
    struct Known {
        Obis Code;
        const char *Name;
    };
    static const Known kKnown[] = {
        {{0, 0, 1, 0, 0, 255}, "clock"},
        {{0, 0, 40, 0, 0, 255}, "current association"},
        {{0, 0, 42, 0, 0, 255}, "logical device name"},
        {{0, 0, 96, 1, 0, 255}, "meter serial number"},
        {{0, 0, 43, 1, 0, 255}, "invocation counter"},
        {{1, 0, 1, 8, 0, 255}, "active energy import (+A), total"},
        {{1, 0, 2, 8, 0, 255}, "active energy export (-A), total"},
        {{1, 0, 3, 8, 0, 255}, "reactive energy import (+R), total"},
        {{1, 0, 4, 8, 0, 255}, "reactive energy export (-R), total"},
        {{1, 0, 1, 7, 0, 255}, "active power import (+P), instantaneous"},
        {{1, 0, 2, 7, 0, 255}, "active power export (-P), instantaneous"},
        {{1, 0, 32, 7, 0, 255}, "voltage L1, instantaneous"},
        {{1, 0, 52, 7, 0, 255}, "voltage L2, instantaneous"},
        {{1, 0, 72, 7, 0, 255}, "voltage L3, instantaneous"},
        {{1, 0, 31, 7, 0, 255}, "current L1, instantaneous"},
        {{1, 0, 51, 7, 0, 255}, "current L2, instantaneous"},
        {{1, 0, 71, 7, 0, 255}, "current L3, instantaneous"},
        {{1, 0, 99, 1, 0, 255}, "load profile 1"},
        {{1, 0, 99, 2, 0, 255}, "load profile 2"},
        {{1, 0, 99, 98, 0, 255}, "event log"},
        {{0, 0, 128, 0, 0, 255}, "manufacturer-specific data"},
    };
    for (const Known &k : kKnown)
        if (k.Code == c) return k.Name;
    return "";
}

} // namespace dlmstool
