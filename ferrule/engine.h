// The AES and GHASH implementations in use, chosen once by CPUID; tests and benchmarks may force one.
#pragma once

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

enum class Path {
    Automatic,        // AES-NI and PCLMULQDQ when the CPU has them, else portable
    Portable,         // bitsliced AES and masked-multiplication GHASH
    Hardware,         // AES-NI and PCLMULQDQ (with the fused loop when the CPU has AVX)
    HardwareSeparate, // AES-NI and PCLMULQDQ in separate passes, as on CPUs without AVX
};

// The engine every call of the library uses.
const Engine &ActiveEngine() noexcept;

// Switches the engine of all later calls. Returns false (and changes nothing) when `path` is a hardware
// one and this CPU or build lacks the instructions.
bool UsePath(Path path) noexcept;

// Whether the CPU and the build offer the hardware path.
bool HardwareAvailable() noexcept;

} // namespace ferrule
