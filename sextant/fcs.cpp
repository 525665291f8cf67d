// SPDX-License-Identifier: MIT
#include "sextant/fcs.h"

namespace sextant {

// Advances the FCS register over a buffer, eight bytes per step and then singly (19 bytes: two
// steps, three updates), and derives the complemented check bytes.
uint16_t FcsRun(uint16_t reg, const uint8_t *data, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        reg = FcsStep8(reg, data + i);
    for (; i < count; ++i)
        reg = FcsUpdate(reg, data[i]);
    return reg;
}

std::array<uint8_t, 2> Fcs16(const uint8_t *data, size_t count) {
    const uint16_t fcs = static_cast<uint16_t>(~FcsRun(kFcsPreset, data, count));
    return {static_cast<uint8_t>(fcs & 0xFF), static_cast<uint8_t>(fcs >> 8)};
}

} // namespace sextant
