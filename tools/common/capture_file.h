// SPDX-License-Identifier: MIT
// A classic pcap file (microsecond time stamps, one link type): the global header when opened, one
// record per Write. Failures to write are remembered and reported by Close.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dlmstool {

class PcapFile {
public:
    // ToolError when the file cannot be created.
    PcapFile(const std::string &path, uint32_t linkType);
    ~PcapFile();
    PcapFile(const PcapFile &) = delete;
    PcapFile &operator=(const PcapFile &) = delete;

    void Write(std::chrono::system_clock::time_point when, const uint8_t *data, size_t size);
    // Flushes and closes; ToolError when any write or the flush failed. Later calls do nothing.
    void Close();

private:
    void Put(const void *data, size_t size);
    void Fail();

    std::string path_;
    std::FILE *file_ = nullptr;
    int error_ = 0; // errno of the first failure, or 0
};

} // namespace dlmstool
