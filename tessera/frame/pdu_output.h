// SPDX-License-Identifier: MIT
// TPduOutput: the PDU of an XML text. The elements append their encoding while they read the text,
// so no element tree is built on the way from XML to the PDU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "tessera/frame/byte_string.h"
#include "tessera/frame/exception.h"

namespace tessera {

// A failure of the encoding itself (a length beyond 65535, a character that is not a bit) waits
// until the text is read: every failure of the reading comes first, then the first failure of the
// encoding, as if the PDU were encoded after the whole text was read.
class TPduOutput {
public:
    // Limit: the most bytes the output may hold; beyond it appending fails with std::bad_alloc as
    // if the heap were exhausted (the memory limit of the conversion).
    explicit TPduOutput(size_t limit = SIZE_MAX) noexcept { Bytes.SetLimit(limit); }

    size_t Size() const noexcept { return Bytes.Size(); }
    uint8_t *Data() noexcept { return Bytes.Data(); }

    // Room for n more bytes; Commit(n) then makes them part of the PDU.
    uint8_t *Extend(size_t n) { return Bytes.Extend(n); }
    void Commit(size_t n) noexcept { Bytes.Commit(n); }
    void Append(uint8_t b) {
        *Extend(1) = b;
        Bytes.Commit(1);
    }
    void Append(const void *p, size_t n) {
        if (n == 0) return;
        std::memcpy(Extend(n), p, n);
        Bytes.Commit(n);
    }

    // Appends a length or count in its shortest form (the failure above 65535 waits).
    void AppendLength(int64_t n) {
        if (n >= 0 && n < 128)
            Append(static_cast<uint8_t>(n));
        else
            AppendLongLength(n);
    }
    // Puts the length of the bytes from `mark` on in front of them (the failure above 65535 waits).
    void InsertLength(size_t mark) { PlaceLength(mark, 0, Size() - mark); }
    // Writes the length of the last n bytes into the `room` bytes before them, moving them when the
    // length takes another number of bytes.
    void PlaceLength(size_t at, size_t room, size_t n) {
        if (room == 1 && n < 128)
            Bytes.Data()[at] = static_cast<uint8_t>(n);
        else
            PlaceAnyLength(at, room, n);
    }

    // Runs an encoding step whose failure waits (the first one is kept).
    template <typename Step> void Deferred(Step &&step);
    // Throws the failure that waited, if any.
    void ThrowDeferred() const;
    // True once the output could not grow (the memory ran out while it was being produced).
    bool Exhausted() const noexcept { return Bytes.Exhausted(); }

    TByteString Bytes;

private:
    void AppendLongLength(int64_t n);
    void PlaceAnyLength(size_t at, size_t room, size_t n);
    void Keep(const std::string &failure);

    bool Failed = false;
    std::string Failure;
};

template <typename Step> void TPduOutput::Deferred(Step &&step) {
    try {
        step();
    } catch (const Exception &e) {
        Keep(e.Text());
    }
}

} // namespace tessera
