// SPDX-License-Identifier: MIT
#include "tessera/frame/arena.h"

#include <cstdlib>

namespace tessera {
namespace {

// The blocks that finished conversions left behind, kept per thread for the next conversion there. The
// cache holds at most kKeptBytes; what a huge conversion took beyond that goes back to the heap when
// it ends, so no conversion pins more than that for the life of the thread. The blocks are freed when
// the thread ends.
constexpr size_t kKeptBytes = 4 * 1024 * 1024;

// A singly linked list through the blocks themselves, newest first.
struct TFreeBlock {
    TFreeBlock *Next;
    size_t Size;
};

// The list of one thread. It is trivially destructible, so it stays usable while the thread ends: a
// conversion run from another thread-exit destructor after the blocks were freed finds the list
// closed and gives its blocks straight back to the heap.
struct TBlockCache {
    TFreeBlock *Head;
    size_t Kept;
    bool Closed;
    void *SpareOutput; // and its size
    size_t SpareOutputSize;
    bool OwnerRegistered;

    void *Take(size_t &size) noexcept {
        for (TFreeBlock **link = &Head; *link != nullptr; link = &(*link)->Next) {
            TFreeBlock *block = *link;
            if (block->Size < size) continue;
            *link = block->Next;
            Kept -= block->Size;
            size = block->Size;
            return block;
        }
        return nullptr;
    }

    void Return(void *memory, size_t size) noexcept;

    void FreeAll() noexcept {
        while (Head != nullptr) {
            TFreeBlock *next = Head->Next;
            std::free(Head);
            Head = next;
        }
        Kept = 0;
        std::free(SpareOutput);
        SpareOutput = nullptr;
        Closed = true;
    }
};

constinit thread_local TBlockCache cache{nullptr, 0, false, nullptr, 0, false};

// Frees the thread's blocks when the thread ends; constructed by the first block kept.
struct TBlockCacheOwner {
    ~TBlockCacheOwner() { cache.FreeAll(); }
};
thread_local TBlockCacheOwner owner;

void TBlockCache::Return(void *memory, size_t size) noexcept {
    if (Closed || size > kKeptBytes - Kept) {
        std::free(memory);
        return;
    }
    static_cast<void>(&owner); // registers the owner's destructor for this thread
    auto *block = static_cast<TFreeBlock *>(memory);
    block->Next = Head;
    block->Size = size;
    Head = block;
    Kept += size;
}

TBlockCache &Cache() noexcept {
    return cache;
}

// Registers the owner's destructor for this thread, once.
[[gnu::noinline]] void RegisterOwner() noexcept {
    static_cast<void>(&owner);
    Cache().OwnerRegistered = true;
}

} // namespace

void *TakeSpareOutput(size_t &size) noexcept {
    TBlockCache &c = Cache();
    void *block = c.SpareOutput;
    if (block == nullptr || c.SpareOutputSize < size) return nullptr;
    c.SpareOutput = nullptr;
    size = c.SpareOutputSize;
    return block;
}

void ReleaseOutput(void *block, size_t size) noexcept {
    TBlockCache &c = Cache();
    if (c.Closed || c.SpareOutput != nullptr || size > kSpareOutputBytes) {
        std::free(block);
        return;
    }
    c.SpareOutput = block;
    c.SpareOutputSize = size;
    if (!c.OwnerRegistered) RegisterOwner();
}

void TArena::Release() noexcept {
    for (TCleanup *c = Cleanups; c != nullptr; c = c->Previous)
        c->Destroy(c->Object);
    while (Blocks != nullptr) {
        TBlock *previous = Blocks->Previous;
        Cache().Return(Blocks, Blocks->Size);
        Blocks = previous;
    }
}

void *TArena::Grow(size_t n) {
    constexpr size_t header = (sizeof(TBlock) + kAlign - 1) & ~(kAlign - 1);
    size_t size = n > NextBlock - header ? n + header : NextBlock;
    if (size < n || size > Limit || Taken > Limit - size) throw std::bad_alloc();
    size_t got = size;
    auto *block = static_cast<TBlock *>(Cache().Take(got));
    if (block != nullptr && (got > Limit || Taken > Limit - got)) {
        Cache().Return(block, got);
        block = nullptr;
    }
    if (block == nullptr) {
        block = static_cast<TBlock *>(std::malloc(size));
        if (block == nullptr) throw std::bad_alloc();
        got = size;
    }
    block->Previous = Blocks;
    block->Size = got;
    Blocks = block;
    Taken += got;
    if (NextBlock < kLargestBlock) NextBlock *= 2;
    char *start = reinterpret_cast<char *>(block) + header;
    if (got - header - n >= static_cast<size_t>(End - Next)) {
        // The fresh block has more room left than the current one: continue in it.
        Next = start + n;
        End = reinterpret_cast<char *>(block) + got;
    }
    return start;
}

} // namespace tessera
