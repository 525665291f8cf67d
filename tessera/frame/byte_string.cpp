// SPDX-License-Identifier: MIT
#include "tessera/frame/byte_string.h"

#include <cstdlib>
#include <new>

namespace tessera {

// Grows the storage by doubling from at least 256 bytes until n more fit, clipped to Limit: 300
// bytes into a string without storage give 512. On refusal it sets Refused and throws, with the
// old bytes still held.
void TByteString::GrowFor(size_t n) {
    void *p = nullptr;
    size_t fresh = Capacity < 256 ? 256 : Capacity;
    if (n <= SIZE_MAX / 2 - Length && Length + n <= Limit) {
        while (fresh < Length + n)
            fresh *= 2;
        if (fresh > Limit) fresh = Limit;
        p = Bytes == nullptr ? std::malloc(fresh) : std::realloc(Bytes, fresh);
    }
    if (p == nullptr) {
        Refused = true;
        throw std::bad_alloc();
    }
    Bytes = static_cast<uint8_t *>(p);
    Capacity = fresh;
}

uint8_t *TByteString::Release() noexcept {
    uint8_t *p = Bytes;
    Bytes = nullptr;
    Length = Capacity = 0;
    return p;
}

} // namespace tessera
