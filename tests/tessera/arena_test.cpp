// The arena's blocks outlive a conversion on the same thread (bounded), and the memory limit still
// holds when the kept blocks are larger than it allows.
#include <gtest/gtest.h>

#include <malloc.h>

#include <new>
#include <thread>

#include "tessera/frame/arena.h"

namespace {

using tessera::TArena;

// Allocates `bytes` in pieces of 1000 from a fresh arena and lets it go.
void Churn(size_t bytes) {
    TArena arena;
    for (size_t done = 0; done < bytes; done += 1000)
        arena.Allocate(1000);
}

TEST(Arena, NextArenaOnTheThreadReusesTheBlocks) {
    void *first = nullptr;
    {
        TArena arena;
        first = arena.Allocate(100);
    }
    TArena again;
    EXPECT_EQ(again.Allocate(100), first) << "the block went back to the heap";

    // Another thread has its own blocks: the one this thread keeps (and uses) is not handed out there.
    void *elsewhere = nullptr;
    std::thread([&] {
        TArena arena;
        elsewhere = arena.Allocate(100);
    }).join();
    EXPECT_NE(elsewhere, first);
}

#if defined(__GLIBC__)
TEST(Arena, AHugeConversionDoesNotPinItsMemory) {
    Churn(1 << 20); // let the cache fill up to what it keeps
    const size_t before = mallinfo2().uordblks;
    Churn(64 << 20);
    const size_t after = mallinfo2().uordblks;
    // What the thread keeps is bounded by a few MiB, far below the 64 MiB the arena took.
    EXPECT_LT(after, before + (8u << 20));
}
#endif

TEST(Arena, LimitHoldsWithLargerKeptBlocks) {
    Churn(4 << 20); // the cache now holds 64 KiB blocks
    TArena small(10000);
    EXPECT_NE(small.Allocate(100), nullptr);
    EXPECT_LE(small.Reserved(), 10000u);
    TArena tiny(1000);
    EXPECT_THROW(tiny.Allocate(2000), std::bad_alloc);
}

} // namespace
