// SPDX-License-Identifier: MIT
// Every AES/GCM path this CPU can run, against OpenSSL's EVP AES-128-GCM: each length from 0 to 300 and
// random lengths up to about 70000 (through the wide, fused and eight-block loops and their tails), with
// AAD of several lengths (every AAD length up to 150 for the short texts), a changed bit that must fail,
// and the choice of the automatic path against CPUID.
#include <optional>
#include <random>
#include <set>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "ferrule/aes.h"
#include "ferrule/engine.h"
#include "ferrule/gcm.h"
#include "support.h"

namespace ferrule_test {
namespace {

class EveryPath : public OnEachPath {};
FERRULE_ON_EACH_PATH(EveryPath);

// Seals with the library, compares with OpenSSL, opens, and fails on one changed bit without writing.
void CheckLength(std::size_t length, std::size_t aad_length, std::mt19937 &rng) {
    auto bytes = [&](std::size_t n) {
        ByteString b(n);
        for (auto &x : b)
            x = std::uint8_t(rng());
        return b;
    };
    const ByteString key = bytes(16), iv = bytes(12), aad = bytes(aad_length), pt = bytes(length);
    SCOPED_TRACE("length " + std::to_string(length) + ", AAD " + std::to_string(aad_length));
    const ByteString expected = OpenSslSeal(key, iv, aad, pt);
    ByteString sealed(length + 16);
    ferrule::GcmEncrypt(ferrule::ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()}, pt.data(),
                        sealed.data(), length, sealed.data() + length);
    ASSERT_EQ(ToHex(sealed), ToHex(expected));

    ByteString opened(length);
    ASSERT_TRUE(ferrule::GcmDecrypt(ferrule::ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()},
                                    sealed.data(), opened.data(), length, sealed.data() + length, 16));
    ASSERT_EQ(opened, pt);

    ByteString tampered = sealed;
    const std::size_t at = rng() % tampered.size();
    tampered[at] ^= std::uint8_t(1u << (rng() % 8));
    ByteString untouched(length, 0x5A);
    ASSERT_FALSE(ferrule::GcmDecrypt(ferrule::ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()},
                                     tampered.data(), untouched.data(), length, tampered.data() + length, 16))
        << "changed byte " << at;
    ASSERT_EQ(untouched, ByteString(length, 0x5A));
}

TEST_P(EveryPath, EachShortLengthAgreesWithOpenSsl) {
    std::mt19937 rng(300);
    for (std::size_t length = 0; length <= 300; ++length)
        for (std::size_t aad_length : {std::size_t(0), std::size_t(17), std::size_t(rng() % 600)})
            CheckLength(length, aad_length, rng);
}

// Around the limits of the short-message precomputation: texts up to and beyond the key stream made
// with H (six blocks), and AAD of every length that moves the hash across the few-powers rule (five to
// eight blocks) and the full gathering buffer.
TEST_P(EveryPath, ShortTextsWithEveryAadLengthAgreeWithOpenSsl) {
    std::mt19937 rng(96);
    for (std::size_t length = 0; length <= 130; ++length)
        for (std::size_t aad_length = 0; aad_length <= 150; ++aad_length)
            CheckLength(length, aad_length, rng);
}

TEST_P(EveryPath, RandomLongLengthsAgreeWithOpenSsl) {
    std::mt19937 rng(70000);
    const bool slow = GetParam() == ferrule::Path::Portable;
    for (int i = 0; i < (slow ? 12 : 120); ++i)
        CheckLength(rng() % 70001, rng() % 3 == 0 ? rng() % 1200 : 17, rng);
}

// Counter mode from any 32-bit counter (the wide loops take a run's blocks by a byte add until the low
// byte carries, and the counter wraps at 2^32) gives the key stream of the bitsliced code.
TEST_P(EveryPath, CounterModeFromAnyCounterAgreesWithThePortableCode) {
    std::mt19937 rng(32);
    for (int i = 0; i < 600; ++i) {
        std::uint8_t key[16], iv[12];
        for (auto &b : key)
            b = std::uint8_t(rng());
        for (auto &b : iv)
            b = std::uint8_t(rng());
        const std::uint32_t counter = i % 3 == 0   ? 0xFFFFFFFFu - rng() % 200
                                      : i % 3 == 1 ? std::uint32_t(rng())
                                                   : (rng() % 512) | 0xF0;
        const std::size_t length = rng() % 3000;
        ByteString in(length), ours(length), portable(length);
        for (auto &b : in)
            b = std::uint8_t(rng());
        ferrule::AesKeySchedule schedule;
        ferrule::ActiveEngine().aes->expand(schedule, key);
        ferrule::ActiveEngine().aes->ctr32(schedule, iv, counter, in.data(), ours.data(), length);
        ferrule::kPortableAes.expand(schedule, key);
        ferrule::kPortableAes.ctr32(schedule, iv, counter, in.data(), portable.data(), length);
        ASSERT_EQ(ours, portable) << "counter " << counter << ", " << length << " bytes";
    }
}

#if defined(__x86_64__) || defined(__i386__)
// One feature as CPUID (leaves 1 and 7) or the XCR0 register reports it.
struct Feature {
    const char *name;
    unsigned leaf; // 1 or 7 for CPUID, 0 for XCR0 (read by XGETBV)
    int word;      // 1 EBX, 2 ECX
    unsigned bits;
};

constexpr Feature kFeatures[] = {
    {"pclmulqdq", 1, 2, 1u << 1}, {"ssse3", 1, 2, 1u << 9},    {"sse4_1", 1, 2, 1u << 19},
    {"aes", 1, 2, 1u << 25},      {"osxsave", 1, 2, 1u << 27}, {"avx", 1, 2, 1u << 28},
    {"avx2", 7, 1, 1u << 5},      {"avx512f", 7, 1, 1u << 16}, {"avx512bw", 7, 1, 1u << 30},
    {"avx512vl", 7, 1, 1u << 31}, {"vaes", 7, 2, 1u << 9},     {"vpclmulqdq", 7, 2, 1u << 10},
    {"ymm state", 0, 0, 0x06u},   {"zmm state", 0, 0, 0xE6u},
};

// The features CPUID reports on the CPU the test runs on (under valgrind, the CPU valgrind emulates),
// with the register state that the operating system saves.
std::set<std::string> CpuidFeatures() {
    unsigned words[8][4] = {};
    __cpuid(0, words[0][0], words[0][1], words[0][2], words[0][3]);
    const unsigned highest = words[0][0];
    if (highest >= 1) __cpuid_count(1, 0, words[1][0], words[1][1], words[1][2], words[1][3]);
    if (highest >= 7) __cpuid_count(7, 0, words[7][0], words[7][1], words[7][2], words[7][3]);
    std::set<std::string> features;
    for (const Feature &feature : kFeatures)
        if (feature.leaf != 0 && (words[feature.leaf][feature.word] & feature.bits) == feature.bits)
            features.insert(feature.name);
    if (features.count("osxsave") != 0) {
        unsigned xcr0 = 0, high = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
        for (const Feature &feature : kFeatures)
            if (feature.leaf == 0 && (xcr0 & feature.bits) == feature.bits) features.insert(feature.name);
    }
    return features;
}

// Whether the CPU has what `path` needs, by the features above.
bool CpuRuns(ferrule::Path path, const std::set<std::string> &features) {
    auto all = [&](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (features.count(name) == 0) return false;
        return true;
    };
    const bool aes_ni = all({"aes", "pclmulqdq", "ssse3", "sse4_1"});
    const bool vaes256 = aes_ni && all({"avx", "ymm state", "avx2", "vaes", "vpclmulqdq"});
    switch (path) {
    case ferrule::Path::Vaes512:
        return vaes256 && all({"avx512f", "avx512bw", "avx512vl", "zmm state"});
    case ferrule::Path::Vaes256:
        return vaes256;
    case ferrule::Path::Hardware:
    case ferrule::Path::HardwareSeparate:
        return aes_ni;
    case ferrule::Path::Portable:
    case ferrule::Path::Automatic:
        break;
    }
    return true;
}
#endif

// The automatic path is one the CPU has, and the widest of those; the CPU's features come from CPUID
// read here, not from the library's own probe.
TEST(PathChoice, AutomaticIsTheWidestPathTheCpuRuns) {
#if defined(__x86_64__) || defined(__i386__)
    const std::set<std::string> features = CpuidFeatures();
    std::optional<ferrule::Path> widest;
    for (const ferrule::PathInfo &info : ferrule::Paths()) {
        const bool runs = CpuRuns(info.path, features);
        EXPECT_EQ(ferrule::PathAvailable(info.path), runs) << info.name;
        if (runs && !widest) widest = info.path;
    }
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(ferrule::AutomaticPath(), *widest);
#endif
    EXPECT_TRUE(ferrule::PathAvailable(ferrule::AutomaticPath()));
    for (const ferrule::PathInfo &info : ferrule::Paths()) {
        if (ferrule::PathAvailable(info.path)) continue;
        EXPECT_FALSE(ferrule::UsePath(info.path)) << "a path the CPU lacks was accepted: " << info.name;
    }
    ferrule::UsePath(ferrule::Path::Automatic);
}

} // namespace
} // namespace ferrule_test
