// SPDX-License-Identifier: MIT
// TContext: what one conversion shares between its reader, its elements and its output: the
// arena that holds what is kept from a PDU (the copy of a long one, the text of a bit string), and
// the nesting depth reached so far.
#pragma once

#include <cstddef>

#include "tessera.h"
#include "tessera/frame/arena.h"

namespace tessera {

// The deepest nesting of elements that hold other elements (choices, sequences, lists).
inline constexpr int kMaxDepth = TESSERA_MAX_DEPTH;

class TContext {
public:
    explicit TContext(size_t memoryLimit = SIZE_MAX) noexcept : Arena(memoryLimit) {}

    TArena Arena;
    int Depth = 0;
};

// Held by every operation of an element that holds other elements, in either direction: one level
// deeper while it lives.
// Entering a level beyond kMaxDepth fails with "Nesting deeper than <kMaxDepth> levels".
class TDepthGuard {
public:
    explicit TDepthGuard(TContext &context) : Context(context) {
        if (Context.Depth >= kMaxDepth) Fail();
        ++Context.Depth;
    }
    ~TDepthGuard() { --Context.Depth; }
    TDepthGuard(const TDepthGuard &) = delete;
    TDepthGuard &operator=(const TDepthGuard &) = delete;

private:
    [[noreturn]] static void Fail();
    TContext &Context;
};

} // namespace tessera
