#include "tessera/frame/arena.h"

#include <cstdlib>

namespace tessera {

TArena::~TArena() {
    for (TCleanup *c = Cleanups; c != nullptr; c = c->Previous)
        c->Destroy(c->Object);
    while (Blocks != nullptr) {
        TBlock *previous = Blocks->Previous;
        std::free(Blocks);
        Blocks = previous;
    }
}

void *TArena::Grow(size_t n) {
    constexpr size_t header = (sizeof(TBlock) + kAlign - 1) & ~(kAlign - 1);
    size_t size = n > NextBlock - header ? n + header : NextBlock;
    if (size < n || size > Limit || Taken > Limit - size) throw std::bad_alloc();
    auto *block = static_cast<TBlock *>(std::malloc(size));
    if (block == nullptr) throw std::bad_alloc();
    block->Previous = Blocks;
    Blocks = block;
    Taken += size;
    if (NextBlock < kLargestBlock) NextBlock *= 2;
    char *start = reinterpret_cast<char *>(block) + header;
    if (size - header - n >= static_cast<size_t>(End - Next)) {
        // The fresh block has more room left than the current one: continue in it.
        Next = start + n;
        End = reinterpret_cast<char *>(block) + size;
    }
    return start;
}

} // namespace tessera
