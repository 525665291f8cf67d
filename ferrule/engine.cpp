#include "ferrule/engine.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ferrule {
namespace {

struct CpuFeatures {
    bool aes_clmul = false; // AES-NI, PCLMULQDQ, SSSE3, SSE4.1
    bool avx = false;       // AVX, with the operating system saving the YMM state
};

CpuFeatures ProbeCpu() noexcept {
    CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
    const unsigned pclmul = 1u << 1, ssse3 = 1u << 9, sse41 = 1u << 19, aes = 1u << 25, osxsave = 1u << 27,
                   avx = 1u << 28;
    const unsigned needed = pclmul | ssse3 | sse41 | aes;
    features.aes_clmul = (ecx & needed) == needed;
    if ((ecx & (osxsave | avx)) == (osxsave | avx)) {
        unsigned xcr0 = 0, xcr0_high = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
        features.avx = (xcr0 & 6u) == 6u;
    }
#endif
    return features;
}

const Engine kPortable{&kPortableAes, &kPortableGhash, nullptr};

const CpuFeatures &Cpu() noexcept {
    static const CpuFeatures cpu = ProbeCpu();
    return cpu;
}

bool HardwareUsable() noexcept {
    return X86Aes() != nullptr && ClmulGhash() != nullptr && Cpu().aes_clmul;
}

const Engine *HardwareEngine() noexcept {
    static const Engine engine{X86Aes(), ClmulGhash(), Cpu().avx ? X86FusedSeal() : nullptr};
    return HardwareUsable() ? &engine : nullptr;
}

const Engine *SeparatePassEngine() noexcept {
    static const Engine engine{X86Aes(), ClmulGhash(), nullptr};
    return HardwareUsable() ? &engine : nullptr;
}

const Engine *AutomaticEngine() noexcept {
    const Engine *hardware = HardwareEngine();
    return hardware != nullptr ? hardware : &kPortable;
}

std::atomic<const Engine *> active{nullptr};

} // namespace

const Engine &ActiveEngine() noexcept {
    const Engine *engine = active.load(std::memory_order_acquire);
    if (engine == nullptr) {
        const Engine *chosen = AutomaticEngine();
        active.compare_exchange_strong(engine, chosen, std::memory_order_acq_rel);
        engine = active.load(std::memory_order_acquire);
    }
    return *engine;
}

bool UsePath(Path path) noexcept {
    const Engine *engine = nullptr;
    switch (path) {
    case Path::Automatic:
        engine = AutomaticEngine();
        break;
    case Path::Portable:
        engine = &kPortable;
        break;
    case Path::Hardware:
        engine = HardwareEngine();
        break;
    case Path::HardwareSeparate:
        engine = SeparatePassEngine();
        break;
    }
    if (engine == nullptr) return false;
    active.store(engine, std::memory_order_release);
    return true;
}

bool HardwareAvailable() noexcept {
    return HardwareEngine() != nullptr;
}

} // namespace ferrule
