// SPDX-License-Identifier: MIT
// TByteString: the one growing output buffer of a conversion (PDU bytes or XML text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tessera {

class TByteString {
public:
    TByteString() = default;
    TByteString(const TByteString &) = delete;
    TByteString &operator=(const TByteString &) = delete;
    ~TByteString() {
        if (Bytes != nullptr) std::free(Bytes);
    }

    size_t Size() const noexcept { return Length; }
    const uint8_t *Data() const noexcept { return Bytes; }
    uint8_t *Data() noexcept { return Bytes; }

    // Room for n more bytes; returns where they go. Commit(n) then makes them part of the string.
    uint8_t *Extend(size_t n) {
        if (n > Capacity - Length) GrowFor(n);
        return Bytes + Length;
    }
    void Commit(size_t n) noexcept { Length += n; }
    // How many bytes fit before the string must grow.
    size_t Room() const noexcept { return Capacity - Length; }

    void Append(uint8_t b) {
        if (Length == Capacity) GrowFor(1);
        Bytes[Length++] = b;
    }
    void Append(const void *p, size_t n) {
        if (n == 0) return;
        std::memcpy(Extend(n), p, n);
        Length += n;
    }
    void Append(const TByteString &other) { Append(other.Bytes, other.Length); }
    void Reserve(size_t n) {
        if (n > Capacity) GrowFor(n - Length);
    }
    void Truncate(size_t n) noexcept {
        if (n < Length) Length = n;
    }

    // Hands the storage over to the caller (who frees it with std::free) and leaves the string empty.
    uint8_t *Release() noexcept;
    // Takes a block of `capacity` bytes from std::malloc as the storage of the empty string.
    void Adopt(void *block, size_t capacity) noexcept {
        Bytes = static_cast<uint8_t *>(block);
        Capacity = capacity;
    }
    // The bytes the storage holds, used or not.
    size_t Allocated() const noexcept { return Capacity; }

    // The most bytes the storage may take; growing beyond fails with std::bad_alloc as if the heap
    // were exhausted (the memory limit of a conversion).
    void SetLimit(size_t limit) noexcept { Limit = limit; }
    // True once the storage could not grow (the heap or the limit refused): a failure of the output,
    // which a conversion reports at position 0 rather than where its reading stood.
    bool Exhausted() const noexcept { return Refused; }

private:
    void GrowFor(size_t n);

    uint8_t *Bytes = nullptr;
    size_t Length = 0;
    size_t Capacity = 0;
    size_t Limit = SIZE_MAX;
    bool Refused = false;
};

} // namespace tessera
