// SPDX-License-Identifier: MIT
#include "ferrule/keywrap.h"

#include <cstring>

#include "ferrule/exception.h"
#include "ferrule/wipe.h"

namespace ferrule {

// Expands the KEK once, then makes six passes over the key blocks, each step encrypting A with one
// block; A stays in the first half of b between steps and reaches the output only at the end.
void WrapKey(const Engine &engine, const std::uint8_t kek[16], const std::uint8_t *key_data,
             std::size_t blocks, std::uint8_t *wrapped) {
    if (blocks < 2) throw Exception("Wrong assertion");
    Wiped<AesKeySchedule> schedule;
    engine.aes->expand(schedule.value, kek);
    // wrapped = A | R1 | ... | Rn, updated in place; b holds A | Ri for one step.
    std::memset(wrapped, 0xA6, 8);
    std::memcpy(wrapped + 8, key_data, 8 * blocks);
    Wiped<std::uint8_t[16]> b;
    std::memcpy(b.value, wrapped, 8);
    std::uint64_t t = 1;
    for (int j = 0; j < 6; ++j) {
        for (std::size_t i = 1; i <= blocks; ++i, ++t) {
            std::uint8_t *r = wrapped + 8 * i;
            std::memcpy(b.value + 8, r, 8);
            engine.aes->encrypt_blocks(schedule.value, b.value, b.value, 1);
            // XORs the step number into A, most significant byte first: t = 1 changes only byte 7.
            // With two blocks t runs from 1 to 12.
            for (int k = 0; k < 8; ++k)
                b.value[7 - k] ^= static_cast<std::uint8_t>(t >> (8 * k));
            std::memcpy(r, b.value + 8, 8);
        }
    }
    std::memcpy(wrapped, b.value, 8);
}

} // namespace ferrule
