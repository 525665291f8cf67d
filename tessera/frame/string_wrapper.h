// SPDX-License-Identifier: MIT
// TStringWrapper: the byte reader over the PDU of one conversion. It reads its own copy of the
// input, one byte at a time; only a BER record steps back, to write its fields in table order after
// reading them in wire order (MoveTo). A short PDU (a request, say) is copied into the
// reader itself, a longer one into the conversion's memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/frame/context.h"
#include "tessera/frame/primitives.h"

namespace tessera {

class TStringWrapper {
public:
    // Copies size bytes from data (beyond kShort of them into the conversion's memory); a copy that
    // cannot be allocated fails with "TStringWrapper: malloc failed, DataSize=<size>".
    static constexpr int32_t kShort = 32;
    TStringWrapper(TContext &context, const uint8_t *data, int32_t size);

    int32_t Pos() const noexcept { return Position; }
    int32_t Size() const noexcept { return Length; }
    int32_t Remaining() const noexcept { return Length - Position; }
    bool AtEnd() const noexcept { return Position == Length; }

    // The byte at Pos, then Pos grows by one; at the end fails with "TStringWrapper: No more bytes".
    uint8_t GetByte() {
        if (Position == Length) NoMoreBytes();
        return Data[Position++];
    }

    // GetByte, failing with "Expected XX found YY at index <Pos after the read>" on another byte.
    void ExpectByte(uint8_t expected);

    // The next n bytes, read as n GetByte calls would: when fewer remain, Pos moves to the end and
    // the read fails with "TStringWrapper: No more bytes". The bytes stay in the reader's copy.
    TBytes GetBytes(int64_t n) {
        if (n > Length - Position) {
            Position = Length;
            NoMoreBytes();
        }
        TBytes bytes(Data + Position, static_cast<size_t>(n));
        Position += static_cast<int32_t>(n);
        return bytes;
    }

    // Moves the reading position to `pos`, a position the reader has stood at.
    void MoveTo(int32_t pos) noexcept { Position = pos; }

    TContext &Context() const noexcept { return Owner; }

private:
    [[noreturn]] static void NoMoreBytes();

    TContext &Owner;
    uint8_t Short[kShort];
    const uint8_t *Data = nullptr;
    int32_t Position = 0;
    int32_t Length = 0;
};

} // namespace tessera
