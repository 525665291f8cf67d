// SPDX-License-Identifier: MIT
// The AES and GHASH implementations in use, chosen once by CPUID; tests and benchmarks may force one.
#pragma once

#include <cstdint>
#include <span>

#include "ferrule/aes.h"
#include "ferrule/gcm_x86.h"
#include "ferrule/ghash.h"

namespace ferrule {

// GCM runs over two tables, one AES and one GHASH implementation; an engine may add a fused
// encrypt-and-hash loop for long inputs (nullptr when it has none).
struct Engine {
    const AesImpl *aes;
    const GhashImpl *ghash;
    FusedSeal seal;
};

// The paths, widest first; each enumerator's value is its row in Paths().
enum class Path : std::uint8_t {
    Vaes512,          // VAES and VPCLMULQDQ in 512-bit registers (AVX-512 F, BW, VL)
    Vaes256,          // VAES and VPCLMULQDQ in 256-bit registers (AVX2)
    Hardware,         // AES-NI and PCLMULQDQ (with the fused loop when the CPU has AVX)
    HardwareSeparate, // AES-NI and PCLMULQDQ in separate passes, as on CPUs without AVX
    Portable,         // bitsliced AES and masked-multiplication GHASH
    Automatic,        // the first of the paths above that this CPU can run
};

struct PathInfo {
    Path path;
    const char *name;                   // the enumerator's name, as tests and benchmarks print it
    const Engine *(*engine)() noexcept; // nullptr when this CPU or build lacks the path's instructions
};

// Every path but Automatic, widest first: the one list of paths, which the automatic choice, the
// tests, the benchmark and the fuzzer iterate.
std::span<const PathInfo> Paths() noexcept;

// The engine every call of the library uses.
const Engine &ActiveEngine() noexcept;

// Switches the engine of all later calls. Returns false (and changes nothing) when this CPU or build
// lacks the instructions of `path`.
bool UsePath(Path path) noexcept;

// Whether the CPU and the build offer `path` (Automatic and Portable always).
bool PathAvailable(Path path) noexcept;

// The path that Automatic stands for on this CPU.
Path AutomaticPath() noexcept;

} // namespace ferrule
