// SPDX-License-Identifier: MIT
// FCS-16 of ISO/IEC 13239 (the PPP FCS of RFC 1662): polynomial x^16 + x^12 + x^5 + 1 processed least
// significant bit first (reflected constant 0x8408), register preset to 0xFFFF, one 256-entry table
// indexed by the low byte of the register XOR the data byte, complemented at the end and sent least
// significant byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sextant {

inline constexpr uint16_t kFcsPreset = 0xFFFF;

inline constexpr std::array<uint16_t, 256> kFcsTable = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0x8408 : value >> 1;
        table[i] = static_cast<uint16_t>(value);
    }
    return table;
}();

// Tables for eight bytes at a time: kFcsSlices[k][b] is the register contribution of byte b followed by
// k zero bytes; kFcsSlices[0] is kFcsTable. Same FCS as the byte-by-byte form, without its chain of one
// dependent table lookup per byte.
inline constexpr std::array<std::array<uint16_t, 256>, 8> kFcsSlices = [] {
    std::array<std::array<uint16_t, 256>, 8> slices{};
    slices[0] = kFcsTable;
    for (size_t k = 1; k < 8; ++k)
        for (size_t b = 0; b < 256; ++b) {
            const uint16_t prev = slices[k - 1][b];
            slices[k][b] = static_cast<uint16_t>((prev >> 8) ^ kFcsTable[prev & 0xFF]);
        }
    return slices;
}();

// One step of the register over one byte.
inline constexpr uint16_t FcsUpdate(uint16_t reg, uint8_t byte) {
    return static_cast<uint16_t>((reg >> 8) ^ kFcsTable[(reg ^ byte) & 0xFF]);
}

// The register over bytes followed by their own (correct) check bytes: a receiver that runs the
// register over everything between the flags accepts the frame when it ends on this value.
inline constexpr uint16_t kFcsGood = 0xF0B8;

// The register after eight bytes, starting from reg: one table step per byte, none of them waiting for
// the one before.
inline uint16_t FcsStep8(uint16_t reg, const uint8_t *d) {
    const auto &t = kFcsSlices;
    return static_cast<uint16_t>(t[7][(reg ^ d[0]) & 0xFF] ^ t[6][(reg >> 8) ^ d[1]] ^ t[5][d[2]] ^ t[4][d[3]] ^
                                 t[3][d[4]] ^ t[2][d[5]] ^ t[1][d[6]] ^ t[0][d[7]]);
}

// The register after the bytes, starting from reg (not complemented); eight bytes at a time.
uint16_t FcsRun(uint16_t reg, const uint8_t *data, size_t count);

// The two check bytes over the bytes, in wire order (low byte first).
std::array<uint8_t, 2> Fcs16(const uint8_t *data, size_t count);

} // namespace sextant
