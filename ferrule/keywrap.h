// SPDX-License-Identifier: MIT
// The AES key wrap of RFC 3394 with the default initial value A6A6A6A6A6A6A6A6.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrule/engine.h"

namespace ferrule {

// Wraps `blocks` (at least 2) 64-bit blocks of key data under the 128-bit KEK; writes 8 * (blocks + 1)
// bytes to `wrapped`, which must not overlap the key data.
void WrapKey(const Engine &engine, const std::uint8_t kek[16], const std::uint8_t *key_data,
             std::size_t blocks, std::uint8_t *wrapped);

} // namespace ferrule
