// SPDX-License-Identifier: MIT
#include "tessera/frame/string_wrapper.h"

#include <new>

#include "tessera/frame/exception.h"

namespace tessera {

// Gives the reader its own copy of the input, in Short or in the context's arena, so later reads
// do not depend on the caller's buffer.
TStringWrapper::TStringWrapper(TContext &context, const uint8_t *data, int32_t size) : Owner(context) {
    uint8_t *copy = Short;
    if (size > kShort) {
        try {
            copy = context.Arena.AllocateArray<uint8_t>(static_cast<size_t>(size));
        } catch (const std::bad_alloc &) {
            Throw("TStringWrapper: malloc failed, DataSize=", size);
        }
    }
    // An empty input skips the copy, so data may then be null.
    if (size > 0) std::memcpy(copy, data, static_cast<size_t>(size));
    Data = copy;
    Length = size;
}

void TStringWrapper::NoMoreBytes() {
    Throw("TStringWrapper: No more bytes");
}

void TStringWrapper::ExpectByte(uint8_t expected) {
    uint8_t found = GetByte();
    // GetByte has already advanced Position, so a mismatch on the very first byte reports index 1.
    if (found != expected)
        Throw("Expected ", IntToHexStr(expected, 2), " found ", IntToHexStr(found, 2), " at index ",
              Position);
}

} // namespace tessera
