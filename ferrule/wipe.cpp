// SPDX-License-Identifier: MIT
#include "ferrule/wipe.h"

namespace ferrule {

void SecureWipeBytes(void *data, std::size_t size) noexcept {
    if (size == 0) return;
    std::memset(data, 0, size);
    // See SecureWipe: the stores must stay.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

} // namespace ferrule
