// Zeroing of secret material that the compiler may not optimise away.
#pragma once

#include <cstddef>
#include <cstring>

namespace ferrule {

// Inline, so that a wipe of a known size becomes a few vector stores.
inline void SecureWipe(void *data, std::size_t size) noexcept {
    if (size == 0) return;
    std::memset(data, 0, size);
    // The empty assembly statement claims to read the memory, so the stores above cannot be dropped as
    // dead even when the object is about to go out of scope.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

// Holds a value (key bytes, a key schedule, a key stream block) and wipes it when the scope ends,
// also when an exception leaves the scope.
template <class T> struct Wiped {
    T value{};
    Wiped() = default;
    Wiped(const Wiped &) = delete;
    Wiped &operator=(const Wiped &) = delete;
    ~Wiped() { SecureWipe(&value, sizeof value); }
};

} // namespace ferrule
