// SPDX-License-Identifier: MIT
// A meter engine behind an in-memory byte link, driven synchronously from libsextant's callbacks:
// every frame the client puts is answered at once, and the client's reads drain the answer. For
// tests and benchmarks of whole exchanges without threads, ports or time-outs.
#pragma once

#include <cstdint>

#include "tools/meter/engine.h"
#include "tools/meter/hdlc_server.h"

namespace dlmsmeter {

class MemoryMeter {
public:
    explicit MemoryMeter(
        const MeterConfig &config, ObjectModel::Clock clock = [] { return std::time(nullptr); });
    ~MemoryMeter();
    MemoryMeter(const MemoryMeter &) = delete;
    MemoryMeter &operator=(const MemoryMeter &) = delete;

    // The callbacks for HDLCLink; they reach the most recently constructed MemoryMeter.
    static void PutBytes(const uint8_t *bytes, int32_t count);
    static int32_t GetByte(uint8_t *byte);

    // While set, the meter drops what it receives (a silent meter).
    void SetSilent(bool silent) { silent_ = silent; }
    MeterEngine &Engine() { return engine_; }

private:
    MeterEngine engine_;
    HdlcServer hdlc_;
    Bytes out_;
    size_t position_ = 0;
    bool silent_ = false;
    MemoryMeter *previous_;
};

} // namespace dlmsmeter
