// SPDX-License-Identifier: MIT
#include "tessera/frame/pdu_output.h"

#include "tessera/frame/primitives.h"

namespace tessera {

// Writes lengths in their shortest form, either at the end of the output or in front of content
// already there. A length that cannot be coded adds no bytes; its failure is kept until
// ThrowDeferred raises it.
void TPduOutput::AppendLongLength(int64_t n) {
    uint8_t form[3];
    size_t size = 0;
    Deferred([&] { size = VarLengthForm(n, form); });
    Append(form, size);
}

void TPduOutput::PlaceAnyLength(size_t at, size_t room, size_t n) {
    uint8_t form[3];
    size_t size = 0;
    Deferred([&] { size = VarLengthForm(static_cast<int64_t>(n), form); });
    if (size > room) Extend(size - room);
    // With room 1 and n 200 the form is 81 C8, so the content must move up one byte before the
    // form is written.
    if (size != room) std::memmove(Data() + at + size, Data() + at + room, n);
    std::memcpy(Data() + at, form, size);
    if (size > room)
        Bytes.Commit(size - room);
    else
        Bytes.Truncate(Bytes.Size() - (room - size));
}

void TPduOutput::Keep(const std::string &failure) {
    if (Failed) return;
    Failed = true;
    Failure = failure;
}

void TPduOutput::ThrowDeferred() const {
    if (Failed) throw Exception(Failure);
}

} // namespace tessera
