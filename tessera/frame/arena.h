// SPDX-License-Identifier: MIT
// TArena: the memory of one conversion. Elements, their byte strings and item lists are carved
// from a few large blocks and released together when the conversion ends. The blocks go back to a
// cache of the calling thread (bounded, see arena.cpp), which the next conversion on that thread draws from, so
// a run of conversions neither asks the heap for memory nor touches fresh pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace tessera {

class TArena {
public:
    // Limit: the most bytes the arena may take from the heap; beyond it allocation fails with
    // std::bad_alloc as if the heap were exhausted (tests use it to reach the out-of-memory path).
    explicit TArena(size_t limit = SIZE_MAX) noexcept : Limit(limit) {}
    TArena(const TArena &) = delete;
    TArena &operator=(const TArena &) = delete;
    ~TArena() {
        if (Blocks != nullptr || Cleanups != nullptr) Release();
    }

    // Raw storage of n bytes aligned to eight bytes; never null (throws std::bad_alloc).
    void *Allocate(size_t n) {
        n = (n + kAlign - 1) & ~(kAlign - 1);
        if (n > static_cast<size_t>(End - Next)) return Grow(n);
        void *p = Next;
        Next += n;
        return p;
    }

    template <typename T> T *AllocateArray(size_t count) {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= kAlign);
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T *>(Allocate(count * sizeof(T)));
    }

    // Constructs a T in the arena. A T that needs its destructor gets it run when the arena ends.
    template <typename T, typename... A> T *New(A &&...args) {
        static_assert(alignof(T) <= kAlign, "the arena aligns to eight bytes");
        if constexpr (std::is_trivially_destructible_v<T>) {
            return new (Allocate(sizeof(T))) T(std::forward<A>(args)...);
        } else {
            auto *record = static_cast<TCleanup *>(Allocate(sizeof(TCleanup)));
            T *object = new (Allocate(sizeof(T))) T(std::forward<A>(args)...);
            record->Object = object;
            record->Destroy = [](void *o) { static_cast<T *>(o)->~T(); };
            record->Previous = Cleanups;
            Cleanups = record;
            return object;
        }
    }

    // Bytes taken from the heap so far.
    size_t Reserved() const noexcept { return Taken; }

private:
    static constexpr size_t kAlign = 8;
    static constexpr size_t kFirstBlock = 8 * 1024;
    static constexpr size_t kLargestBlock = 64 * 1024; // below the usual mmap threshold: reused heap

    struct TBlock {
        TBlock *Previous;
        size_t Size; // bytes of the block, this header included
    };
    struct TCleanup {
        void *Object;
        void (*Destroy)(void *);
        TCleanup *Previous;
    };

    void *Grow(size_t n);
    void Release() noexcept;

    char *Next = nullptr;
    char *End = nullptr;
    TBlock *Blocks = nullptr;
    TCleanup *Cleanups = nullptr;
    size_t Taken = 0;
    size_t NextBlock = kFirstBlock;
    size_t Limit;
};

// The thread's spare output block: the block of an output that the host released on this thread
// (at most kSpareOutputBytes), kept for the next output made here; freed when the thread ends.
inline constexpr size_t kSpareOutputBytes = 1024;
// The spare block when it holds at least `size` bytes (then `size` becomes its size), else null.
void *TakeSpareOutput(size_t &size) noexcept;
// Keeps the block as the spare, or frees it when there is one already, it is larger than
// kSpareOutputBytes or the thread is ending.
void ReleaseOutput(void *block, size_t size) noexcept;

} // namespace tessera
