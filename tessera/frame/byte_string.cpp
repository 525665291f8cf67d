#include "tessera/frame/byte_string.h"

#include <cstdlib>
#include <new>

namespace tessera {


void TByteString::GrowFor(size_t n) {
    if (n > SIZE_MAX / 2 - Length) throw std::bad_alloc();
    size_t wanted = Length + n;
    size_t fresh = Capacity < 256 ? 256 : Capacity;
    while (fresh < wanted)
        fresh *= 2;
    if (wanted > Limit) throw std::bad_alloc();
    if (fresh > Limit) fresh = Limit;
    void *p = Bytes == nullptr ? std::malloc(fresh) : std::realloc(Bytes, fresh);
    if (p == nullptr) throw std::bad_alloc();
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
