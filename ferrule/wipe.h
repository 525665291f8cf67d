// Zeroing of secret material that the compiler may not optimise away.
#pragma once

#include <cstddef>

namespace ferrule {

void SecureWipe(void *data, std::size_t size) noexcept;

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
