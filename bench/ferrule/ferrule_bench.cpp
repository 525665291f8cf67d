// SPDX-License-Identifier: MIT
// ferrule against OpenSSL's EVP AES-128-GCM and AES-128-WRAP, side by side in one run. Compare the
// medians of pairs with the same size:
//   Cipher0/Automatic/65536     vs  OpenSSL_GcmKeptKey/65536   (our key text parsed in every call)
//   DeCipher/Automatic/65536    vs  Cipher0/Automatic/65536
//   Cipher0/Automatic/64, 1024  vs  OpenSSL_GcmOneShot/64, 1024 (a context created per call, the
//                                   cipher fetched once with EVP_CIPHER_fetch)
//   MakeWrappedKey/Hardware     vs  OpenSSL_WrapOneShot
//   Cipher0/Portable/65536      bytes per second of the portable path
// Automatic is the path the library picks on this CPU; the others are the rows of ferrule::Paths(),
// widest first (Vaes512, Vaes256, Hardware for AES-NI, HardwareSeparate for AES-NI without the fused
// loop as on CPUs without AVX, Portable), each skipped where the CPU lacks it.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ferrule.h"
#include "ferrule/engine.h"

namespace {

const char kEk[] = "000102030405060708090A0B0C0D0E0F";
const char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
const std::uint8_t kEkBytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::uint8_t kAad[17] = {0x30, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7,
                               0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
const std::uint8_t kTitle[8] = {0x4D, 0x4D, 0x4D, 0x00, 0x00, 0xBC, 0x61, 0x4E};

bool Choose(benchmark::State &state, ferrule::Path path) {
    if (ferrule::UsePath(path)) return true;
    state.SkipWithError("path not available on this CPU");
    return false;
}

void Cipher0Bench(benchmark::State &state, ferrule::Path path) {
    if (!Choose(state, path)) return;
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> apdu(n, 0xC0), frame(n + 17);
    CipherResult result{};
    std::uint32_t counter = 1;
    for (auto _ : state) {
        std::uint32_t size = static_cast<std::uint32_t>(frame.size());
        Cipher0(0x30, apdu.data(), static_cast<std::int32_t>(n), kTitle, kEk, kAk, frame.data(), &size,
                &result, counter++);
        benchmark::DoNotOptimize(frame.data());
    }
    if (result.Success != 1) state.SkipWithError(result.Message);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void DeCipherBench(benchmark::State &state, ferrule::Path path) {
    if (!Choose(state, path)) return;
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> apdu(n, 0xC0), frame(n + 17);
    CipherResult result{};
    std::uint32_t size = static_cast<std::uint32_t>(frame.size());
    Cipher0(0x30, apdu.data(), static_cast<std::int32_t>(n), kTitle, kEk, kAk, frame.data(), &size, &result,
            1);
    for (auto _ : state) {
        std::uint32_t apdu_size = static_cast<std::uint32_t>(apdu.size());
        DeCipher(frame.data(), static_cast<std::int32_t>(frame.size()), kTitle, kEk, kAk, apdu.data(),
                 &apdu_size, &result);
        benchmark::DoNotOptimize(apdu.data());
    }
    if (result.Success != 1) state.SkipWithError(result.Message);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// The AES-128-GCM implementation of OpenSSL's default provider, fetched once (EVP_aes_128_gcm() would
// fetch it again in every initialisation).
EVP_CIPHER *FetchedGcm() {
    static EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    return cipher;
}

// One GCM protection with OpenSSL; `key` is null when the context keeps its key schedule.
void OpenSslSeal(EVP_CIPHER_CTX *ctx, const std::uint8_t *key, const std::uint8_t iv[12],
                 const std::uint8_t *in, std::uint8_t *out, int n, std::uint8_t tag[16]) {
    int len = 0;
    EVP_EncryptInit_ex2(ctx, key != nullptr ? FetchedGcm() : nullptr, key, iv, nullptr);
    EVP_EncryptUpdate(ctx, nullptr, &len, kAad, sizeof kAad);
    EVP_EncryptUpdate(ctx, out, &len, in, n);
    EVP_EncryptFinal_ex(ctx, out + len, &len);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
}

// The key schedule set once in one context, a fresh IV per message.
void OpenSslGcmKeptKeyBench(benchmark::State &state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> apdu(static_cast<std::size_t>(n), 0xC0), out(static_cast<std::size_t>(n) + 16);
    std::uint8_t iv[12] = {0x4D, 0x4D, 0x4D, 0x00, 0x00, 0xBC, 0x61, 0x4E, 0, 0, 0, 1}, tag[16];
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(ctx, FetchedGcm(), kEkBytes, iv, nullptr);
    for (auto _ : state) {
        ++iv[11];
        OpenSslSeal(ctx, nullptr, iv, apdu.data(), out.data(), n, tag);
        benchmark::DoNotOptimize(tag);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

// What one Cipher0 call does, done with OpenSSL: a context per call, key and IV set, AAD, data, tag.
void OpenSslGcmOneShotBench(benchmark::State &state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> apdu(static_cast<std::size_t>(n), 0xC0), out(static_cast<std::size_t>(n) + 16);
    std::uint8_t iv[12] = {0x4D, 0x4D, 0x4D, 0x00, 0x00, 0xBC, 0x61, 0x4E, 0, 0, 0, 1}, tag[16];
    for (auto _ : state) {
        ++iv[11];
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        OpenSslSeal(ctx, kEkBytes, iv, apdu.data(), out.data(), n, tag);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(tag);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

void MakeWrappedKeyBench(benchmark::State &state, ferrule::Path path) {
    if (!Choose(state, path)) return;
    std::uint8_t key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::uint8_t wrapped[24];
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeWrappedKey(key, kEkBytes, wrapped, 24));
        benchmark::DoNotOptimize(wrapped);
    }
}

void OpenSslWrapBench(benchmark::State &state) {
    std::uint8_t key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::uint8_t wrapped[32];
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX_set_flags(ctx, EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    for (auto _ : state) {
        int len = 0, tail = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_wrap(), nullptr, kEkBytes, nullptr);
        EVP_EncryptUpdate(ctx, wrapped, &len, key, 16);
        EVP_EncryptFinal_ex(ctx, wrapped + len, &tail);
        benchmark::DoNotOptimize(wrapped);
    }
    EVP_CIPHER_CTX_free(ctx);
}

void Sizes(benchmark::internal::Benchmark *b) {
    b->Arg(64)->Arg(1024)->Arg(65536);
}

BENCHMARK(OpenSslGcmKeptKeyBench)->Name("OpenSSL_GcmKeptKey")->Apply(Sizes);
BENCHMARK(OpenSslGcmOneShotBench)->Name("OpenSSL_GcmOneShot")->Apply(Sizes);
BENCHMARK_CAPTURE(MakeWrappedKeyBench, Hardware, ferrule::Path::Hardware)->Name("MakeWrappedKey/Hardware");
BENCHMARK_CAPTURE(MakeWrappedKeyBench, Portable, ferrule::Path::Portable)->Name("MakeWrappedKey/Portable");
BENCHMARK(OpenSslWrapBench)->Name("OpenSSL_WrapOneShot");

// Cipher0 and DeCipher on the automatic path and on each path of the table, in its order.
void RegisterPathBenchmarks() {
    std::vector<std::pair<ferrule::Path, const char *>> paths = {{ferrule::Path::Automatic, "Automatic"}};
    for (const ferrule::PathInfo &info : ferrule::Paths())
        paths.emplace_back(info.path, info.name);
    using PathBench = void (*)(benchmark::State &, ferrule::Path);
    const std::pair<PathBench, const char *> functions[] = {{Cipher0Bench, "Cipher0"},
                                                            {DeCipherBench, "DeCipher"}};
    for (const auto &[function, label] : functions)
        for (const auto &[path, name] : paths)
            benchmark::RegisterBenchmark((std::string(label) + "/" + name).c_str(), function, path)
                ->Apply(Sizes);
}

} // namespace

int main(int argc, char **argv) {
    RegisterPathBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
