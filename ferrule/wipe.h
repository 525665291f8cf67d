// SPDX-License-Identifier: MIT
// Zeroing of secret material that the compiler may not optimise away.
#pragma once

#include <cstddef>
#include <cstring>

namespace ferrule {

// Any length, out of line (the C library's memset).
void SecureWipeBytes(void *data, std::size_t size) noexcept;

// A wipe of a small known size becomes a few stores in line; anything else goes to SecureWipeBytes
// (compilers expand a larger memset of known size into a slow string instruction).
inline void SecureWipe(void *data, std::size_t size) noexcept {
    if (__builtin_constant_p(size) && size <= 64) {
        std::memset(data, 0, size);
        // The empty assembly statement claims to read the memory, so the stores above cannot be
        // dropped as dead even when the object is about to go out of scope.
        __asm__ __volatile__("" : : "r"(data) : "memory");
    } else {
        SecureWipeBytes(data, size);
    }
}

// Holds a value (key bytes, a key schedule, a key stream block) and wipes it when the scope ends,
// also when an exception leaves the scope. A small value starts zeroed; a large one (a key schedule)
// is left for its user to fill.
template <class T> struct Wiped {
    T value;
    Wiped() {
        if constexpr (sizeof(T) <= 64) std::memset(&value, 0, sizeof value);
    }
    Wiped(const Wiped &) = delete;
    Wiped &operator=(const Wiped &) = delete;
    ~Wiped() { SecureWipe(&value, sizeof value); }
};

} // namespace ferrule
