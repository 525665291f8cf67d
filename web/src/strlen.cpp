// SPDX-License-Identifier: MIT
// strlen for the module, sixteen bytes a step with WebAssembly SIMD. XmlToPdu measures its text once
// per conversion, and the C library's loop took a seventh of the time of converting a large text.
// It reads whole aligned 16-byte blocks: the first and the one that holds the terminator may reach
// before or past the string, but an aligned block never leaves the 64 KiB page it starts in, so every
// read stays inside the module's memory (WebAssembly has no protection below a page).
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

extern "C" size_t strlen(const char *text) {
    const auto start = reinterpret_cast<uintptr_t>(text);
    const auto *block = reinterpret_cast<const v128_t *>(start & ~uintptr_t{15});
    const v128_t zero = wasm_i8x16_splat(0);
    uint32_t nul = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(block), zero)) >> (start & 15);
    if (nul) return static_cast<size_t>(__builtin_ctz(nul));
    for (;;) {
        ++block;
        nul = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(block), zero));
        if (nul)
            return static_cast<size_t>(reinterpret_cast<uintptr_t>(block) - start) +
                   static_cast<size_t>(__builtin_ctz(nul));
    }
}
