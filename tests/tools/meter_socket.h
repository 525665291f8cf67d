// SPDX-License-Identifier: MIT
// A raw TCP peer of a dlms-meter process for the tests of its wrapper and its misbehaviours: bytes
// written as they are and read back with a bound on the wait, and wrapped APDUs built by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace toolstest {

using Bytes = std::vector<uint8_t>;

class MeterPeer {
public:
    explicit MeterPeer(const std::string &port);
    ~MeterPeer();
    MeterPeer(const MeterPeer &) = delete;
    MeterPeer &operator=(const MeterPeer &) = delete;

    bool Connected() const { return fd_ >= 0; }
    void Send(const Bytes &bytes);
    // Up to `count` bytes, as many as arrive within `timeoutMs` in all.
    Bytes Read(size_t count, int timeoutMs);
    // True when the meter closes the connection within `timeoutMs` (bytes before that are dropped).
    bool Closed(int timeoutMs);

private:
    int fd_ = -1;
};

// A dlms-meter started with the arguments, and its port.
std::unique_ptr<Background> StartMeter(std::vector<std::string> args);

// Version 1, source and destination wPort, length, the APDU.
Bytes Wrapped(uint16_t source, uint16_t destination, const Bytes &apdu);
// A plain AARQ proposing 1200-byte PDUs and the usual conformance.
Bytes PlainAarq();

} // namespace toolstest
