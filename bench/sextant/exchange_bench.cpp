// SPDX-License-Identifier: MIT
// One exchange of a 64 KiB response APDU in 128-byte and in 2030-byte information fields through an
// in-memory server, against a floor loop that reads the same bytes through a GetByte-like function
// pointer and runs the FCS over them. The library should take at most 1.2 times the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sextant.h"
#include "sextant/fcs.h"
#include "sextant/frame.h"

namespace {

constexpr size_t kResponseSize = 64 * 1024;

// The server's answers in order: the UA to the SNRM, then one I frame per frame the library sends.
struct MemoryServer {
    std::vector<std::vector<uint8_t>> answers;
    size_t next = 0;
    const std::vector<uint8_t> *reply = nullptr;
    size_t pos = 0;

    explicit MemoryServer(size_t infoSize) {
        sextant::HdlcFrame frame;
        frame.Destination = {0x10, 0, 1};
        frame.Source = {0x01, 0, 1};
        frame.PollFinal = true;
        frame.Kind = sextant::FrameKind::UA;
        answers.push_back(sextant::EncodeFrame(frame));
        std::vector<uint8_t> response = {0xE6, 0xE7, 0x00};
        for (size_t i = 0; i < kResponseSize; ++i)
            response.push_back(static_cast<uint8_t>(i * 7));
        frame.Kind = sextant::FrameKind::I;
        frame.ReceiveSequence = 1; // the one request frame
        for (size_t at = 0, k = 0; at < response.size(); at += infoSize, ++k) {
            const size_t n = std::min(infoSize, response.size() - at);
            frame.SendSequence = static_cast<uint8_t>(k & 7);
            frame.Segmented = at + n < response.size();
            frame.Information.assign(response.begin() + at, response.begin() + at + n);
            answers.push_back(sextant::EncodeFrame(frame));
        }
    }
    void Restart() { next = 0; }
    void Answer() {
        reply = &answers[next++ % answers.size()];
        pos = 0;
    }
    int32_t Get(uint8_t *byte) {
        if (pos == reply->size()) return 0;
        *byte = (*reply)[pos++];
        return 1;
    }
};

MemoryServer *server = nullptr;

void PutBytes(const uint8_t *, int32_t) {
    server->Answer();
}
int32_t GetByte(uint8_t *byte) {
    return server->Get(byte);
}

void LibraryExchange(benchmark::State &state) {
    MemoryServer memory(static_cast<size_t>(state.range(0)));
    server = &memory;
    HDLCLink link{};
    link.ClientAddress = 0x10;
    link.ServerAddressSize = 1;
    link.ServerUpperAddress = 1;
    link.PutBytes = PutBytes;
    link.GetByte = GetByte;
    HDLCCreateInstance(&link);
    const uint8_t request[] = {0xC0, 0x01, 0xC1, 0x00, 0x07, 0x00, 0x00, 0x63, 0x01, 0x00, 0xFF, 0x02, 0x00};
    HDLCResult result{};
    for (auto _ : state) {
        memory.Restart();
        HDLCConnect(&link, &result);
        HDLCBuffer response = nullptr;
        HDLCSendReceive(&link, request, sizeof request, &response, &result);
        if (result.Code != 0 || HDLCBufferSize(response) != static_cast<int32_t>(kResponseSize)) {
            state.SkipWithError(result.Message);
            break;
        }
        benchmark::DoNotOptimize(HDLCBufferData(response));
        HDLCReleaseBuffer(&response);
    }
    HDLCDestroyInstance(&link);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kResponseSize));
}

// The floor: every byte the library receives in one exchange, fetched through a function pointer and
// run through the FCS, frame by frame.
void FloorLoop(benchmark::State &state) {
    MemoryServer memory(static_cast<size_t>(state.range(0)));
    server = &memory;
    HDLCGetByteCallback get = GetByte;
    benchmark::DoNotOptimize(get);
    for (auto _ : state) {
        memory.Restart();
        uint32_t checks = 0;
        for (size_t frame = 0; frame < memory.answers.size(); ++frame) {
            memory.Answer();
            uint16_t reg = sextant::kFcsPreset;
            uint8_t byte = 0;
            while (get(&byte))
                reg = sextant::FcsUpdate(reg, byte);
            checks += reg;
        }
        benchmark::DoNotOptimize(checks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kResponseSize));
}

BENCHMARK(LibraryExchange)->Arg(128)->Arg(2030)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorLoop)->Arg(128)->Arg(2030)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
