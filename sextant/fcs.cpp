#include "sextant/fcs.h"

namespace sextant {

uint16_t FcsRun(uint16_t reg, const uint8_t *data, size_t count) {
    const auto &t = kFcsSlices;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint8_t *d = data + i;
        reg = static_cast<uint16_t>(t[7][(reg ^ d[0]) & 0xFF] ^ t[6][(reg >> 8) ^ d[1]] ^ t[5][d[2]] ^
                                    t[4][d[3]] ^ t[3][d[4]] ^ t[2][d[5]] ^ t[1][d[6]] ^ t[0][d[7]]);
    }
    for (; i < count; ++i)
        reg = FcsUpdate(reg, data[i]);
    return reg;
}

std::array<uint8_t, 2> Fcs16(const uint8_t *data, size_t count) {
    const uint16_t fcs = static_cast<uint16_t>(~FcsRun(kFcsPreset, data, count));
    return {static_cast<uint8_t>(fcs & 0xFF), static_cast<uint8_t>(fcs >> 8)};
}

} // namespace sextant
