// Every AES/GCM path this CPU can run, against OpenSSL's EVP AES-128-GCM: each length from 0 to 300 and
// random lengths up to about 70000 (through the wide, fused and eight-block loops and their tails), with
// AAD of several lengths (every AAD length up to 150 for the short texts), a changed bit that must fail,
// and the choice of the automatic path.
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "ferrule/aes.h"
#include "ferrule/engine.h"
#include "ferrule/gcm.h"
#include "support.h"

namespace ferrule_test {
namespace {

class EveryPath : public BothPaths {};
FERRULE_ON_BOTH_PATHS(EveryPath);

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

// The CPU flags the kernel reports (it leaves out what the operating system does not enable), or an
// empty set when there is no /proc/cpuinfo.
std::set<std::string> KernelCpuFlags() {
    std::ifstream in("/proc/cpuinfo");
    std::set<std::string> flags;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        for (std::string word; words >> word;)
            flags.insert(word);
        break;
    }
    return flags;
}

// The automatic path is one the CPU has, and the widest of those; the CPU's features come from the
// kernel here, not from the library's own probe.
TEST(PathChoice, AutomaticIsTheWidestPathTheCpuRuns) {
#if defined(__x86_64__) || defined(__i386__)
    const std::set<std::string> flags = KernelCpuFlags();
    if (!flags.empty()) {
        auto all = [&](std::initializer_list<const char *> names) {
            for (const char *name : names)
                if (flags.count(name) == 0) return false;
            return true;
        };
        const bool aes_ni = all({"aes", "pclmulqdq", "ssse3", "sse4_1"});
        const bool vaes256 = aes_ni && all({"avx", "avx2", "vaes", "vpclmulqdq"});
        const bool vaes512 = vaes256 && all({"avx512f", "avx512bw", "avx512vl"});
        EXPECT_EQ(ferrule::PathAvailable(ferrule::Path::Hardware), aes_ni);
        EXPECT_EQ(ferrule::PathAvailable(ferrule::Path::Vaes256), vaes256);
        EXPECT_EQ(ferrule::PathAvailable(ferrule::Path::Vaes512), vaes512);
        const ferrule::Path widest = vaes512   ? ferrule::Path::Vaes512
                                     : vaes256 ? ferrule::Path::Vaes256
                                     : aes_ni  ? ferrule::Path::Hardware
                                               : ferrule::Path::Portable;
        EXPECT_EQ(ferrule::AutomaticPath(), widest);
    }
#endif
    EXPECT_TRUE(ferrule::PathAvailable(ferrule::AutomaticPath()));
    for (ferrule::Path path : {ferrule::Path::Vaes512, ferrule::Path::Vaes256, ferrule::Path::Hardware}) {
        if (ferrule::PathAvailable(path)) continue;
        EXPECT_FALSE(ferrule::UsePath(path)) << "a path the CPU lacks was accepted";
    }
    ferrule::UsePath(ferrule::Path::Automatic);
}

} // namespace
} // namespace ferrule_test
