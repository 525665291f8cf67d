// SPDX-License-Identifier: MIT
// Byte channels of the tools: a serial line, a TCP connection or a pseudo-terminal, all file
// descriptors read with poll() so that every wait is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dlmstool {

class Transport {
public:
    explicit Transport(int fd) : fd_(fd) {}
    ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Writes all bytes or throws ToolError.
    void Write(const uint8_t *data, size_t size);
    // Waits at most timeoutMs for one byte; false on time-out. Throws ToolError when the peer closed
    // the channel or reading failed.
    bool ReadByte(uint8_t &byte, int timeoutMs);
    // Reads exactly size bytes, each within timeoutMs of the previous; false on a time-out.
    bool ReadExact(uint8_t *data, size_t size, int firstTimeoutMs, int gapMs);
    // Drops whatever is waiting to be read.
    void Drain();
    int Fd() const { return fd_; }

private:
    int fd_;
    uint8_t buffer_[512];
    size_t begin_ = 0, end_ = 0;
};

// Opens a serial device in raw mode: baud rate and a format such as "8N1", "7E1" or "8E1".
int OpenSerial(const std::string &device, long baud, const std::string &format);

// Connects to host:port (IPv4 or a name), waiting at most timeoutMs.
int ConnectTcp(const std::string &hostPort, int timeoutMs);

// Puts a terminal into raw mode (no echo, no line editing, no translation), 8 data bits.
void MakeRaw(int fd);

} // namespace dlmstool
