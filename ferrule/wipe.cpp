#include "ferrule/wipe.h"

#include <cstring>

namespace ferrule {

void SecureWipe(void *data, std::size_t size) noexcept {
    if (size == 0) return;
    std::memset(data, 0, size);
    // The empty assembly statement claims to read the memory, so the stores above cannot be dropped as
    // dead even when the object is about to go out of scope.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

} // namespace ferrule
