// SPDX-License-Identifier: MIT
#include "ferrule/engine.h"

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "ferrule/gcm_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ferrule {
namespace {

// Chooses the set of AES and GHASH routines that the library runs on. The processor is probed
// once, and the cached flags decide which rows of kPaths yield an engine; a row that cannot run
// here yields null. ActiveEngine makes the automatic choice on first use and keeps it in the
// atomic pointer active, while UsePath replaces that pointer with a chosen path.
struct CpuFeatures {
    bool aes_clmul = false; // AES-NI, PCLMULQDQ, SSSE3, SSE4.1
    bool avx = false;       // AVX, with the operating system saving the YMM state
    bool vaes256 = false;   // and AVX2, VAES, VPCLMULQDQ
    bool vaes512 = false;   // and AVX-512 F, BW, VL, with the operating system saving the ZMM state
};

#if defined(__x86_64__) || defined(__i386__)
// True only when all the given bits are set, so one call can test several features.
bool Has(unsigned reg, unsigned bits) {
    return (reg & bits) == bits;
}
#endif

CpuFeatures ProbeCpu() noexcept {
    CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A zero return means the leaf is not supported; every flag then stays false.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
    const unsigned pclmul = 1u << 1, ssse3 = 1u << 9, sse41 = 1u << 19, aes = 1u << 25, osxsave = 1u << 27,
                   avx = 1u << 28;
    features.aes_clmul = Has(ecx, pclmul | ssse3 | sse41 | aes);
    // This test must come before XGETBV, which raises an invalid-opcode fault unless the operating
    // system has enabled OSXSAVE.
    if (!Has(ecx, osxsave | avx)) return features;
    unsigned xcr0 = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    // XCR0: SSE and AVX state (bits 1, 2); opmask and the upper ZMM registers (bits 5, 6, 7).
    features.avx = Has(xcr0, 0x06u);
    if (!features.avx || !features.aes_clmul) return features;
    // Leaf 7 overwrites the registers of leaf 1, so the tests on leaf 1 have to be finished by
    // now.
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return features;
    const unsigned avx2 = 1u << 5, avx512f = 1u << 16, avx512bw = 1u << 30, avx512vl = 1u << 31;
    const unsigned vaes = 1u << 9, vpclmulqdq = 1u << 10;
    features.vaes256 = Has(ebx, avx2) && Has(ecx, vaes | vpclmulqdq);
    // 0xE6 joins the 0x06 tested above with bits 5, 6 and 7.
    features.vaes512 = features.vaes256 && Has(ebx, avx512f | avx512bw | avx512vl) && Has(xcr0, 0xE6u);
#endif
    return features;
}

const Engine kPortable{&kPortableAes, &kPortableGhash, nullptr};

// The local static runs the probe once, even when several threads arrive together.
const CpuFeatures &Cpu() noexcept {
    static const CpuFeatures cpu = ProbeCpu();
    return cpu;
}

bool HardwareUsable() noexcept {
    return X86Aes() != nullptr && ClmulGhash() != nullptr && Cpu().aes_clmul;
}

const Engine *HardwareEngine() noexcept {
    // The object is built even on a processor that cannot run it; only the returned pointer says
    // whether it may be used. Without AVX the fused routine is left out.
    static const Engine engine{X86Aes(), ClmulGhash(), Cpu().avx ? X86FusedSeal() : nullptr};
    return HardwareUsable() ? &engine : nullptr;
}

const Engine *SeparatePassEngine() noexcept {
    static const Engine engine{X86Aes(), ClmulGhash(), nullptr};
    return HardwareUsable() ? &engine : nullptr;
}

const Engine *Vaes256IfUsable() noexcept {
    return HardwareUsable() && Cpu().vaes256 ? Vaes256Engine() : nullptr;
}

const Engine *Vaes512IfUsable() noexcept {
    return HardwareUsable() && Cpu().vaes512 ? Vaes512Engine() : nullptr;
}

const Engine *PortableEngine() noexcept {
    return &kPortable;
}

// The order carries two meanings: AutomaticPath takes the first row that yields an engine, and
// EngineOf uses the enumeration value as the row index.
constexpr PathInfo kPaths[] = {
    {Path::Vaes512, "Vaes512", Vaes512IfUsable},
    {Path::Vaes256, "Vaes256", Vaes256IfUsable},
    {Path::Hardware, "Hardware", HardwareEngine},
    {Path::HardwareSeparate, "HardwareSeparate", SeparatePassEngine},
    {Path::Portable, "Portable", PortableEngine},
};

constexpr bool RowsFollowTheEnumeration() {
    for (std::size_t row = 0; row < std::size(kPaths); ++row)
        if (kPaths[row].path != static_cast<Path>(row)) return false;
    // Automatic must directly follow the last real path, so a path added without its row stops the
    // build.
    return std::size(kPaths) == static_cast<std::size_t>(Path::Automatic);
}
static_assert(RowsFollowTheEnumeration(), "one row per path, in the order of the enumeration");

const Engine *EngineOf(Path path) noexcept {
    if (path == Path::Automatic) path = AutomaticPath();
    const auto row = static_cast<std::size_t>(path);
    // A value outside the table gives null instead of reading past its end.
    return row < std::size(kPaths) ? kPaths[row].engine() : nullptr;
}

std::atomic<const Engine *> active{nullptr};

} // namespace

std::span<const PathInfo> Paths() noexcept {
    return kPaths;
}

Path AutomaticPath() noexcept {
    // The Portable row always yields an engine, so the search succeeds on any processor.
    for (const PathInfo &info : kPaths)
        if (info.engine() != nullptr) return info.path;
    return Path::Portable;
}

const Engine &ActiveEngine() noexcept {
    const Engine *engine = active.load(std::memory_order_acquire);
    if (engine == nullptr) {
        const Engine *chosen = EngineOf(Path::Automatic);
        // The exchange succeeds only while the pointer is still null. If another thread or UsePath
        // stored an engine in the meantime, that one stays and the load below picks it up.
        active.compare_exchange_strong(engine, chosen, std::memory_order_acq_rel);
        engine = active.load(std::memory_order_acquire);
    }
    return *engine;
}

bool UsePath(Path path) noexcept {
    const Engine *engine = EngineOf(path);
    // An unavailable path leaves the current engine in place. Path::Automatic is accepted too and
    // returns to the automatic choice.
    if (engine == nullptr) return false;
    active.store(engine, std::memory_order_release);
    return true;
}

bool PathAvailable(Path path) noexcept {
    return EngineOf(path) != nullptr;
}

} // namespace ferrule
