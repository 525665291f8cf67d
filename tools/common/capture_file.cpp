// SPDX-License-Identifier: MIT
#include "tools/common/capture_file.h"

#include <cerrno>
#include <cstring>

#include "tools/common/error.h"

namespace dlmstool {
namespace {

constexpr uint32_t kMagicMicroseconds = 0xA1B2C3D4;
constexpr uint32_t kSnapLength = 262144;

} // namespace

PcapFile::PcapFile(const std::string &path, uint32_t linkType) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw ToolError("cannot create the capture " + path + ": " + std::strerror(errno));
    // Written in the host's byte order, which the magic number tells readers.
    const uint32_t magic = kMagicMicroseconds;
    const uint16_t version[2] = {2, 4};
    const int32_t zone = 0;
    const uint32_t accuracy = 0, snap = kSnapLength;
    // These six writes make up the 24-byte global header; a failure among them is kept in error_
    // and surfaces in Close, not here.
    Put(&magic, 4);
    Put(version, 4);
    Put(&zone, 4);
    Put(&accuracy, 4);
    Put(&snap, 4);
    Put(&linkType, 4);
}

// Closes a file that Close did not, but reports nothing, so a caller who must know of lost data
// has to call Close.
PcapFile::~PcapFile() {
    if (file_) std::fclose(file_);
}

void PcapFile::Write(std::chrono::system_clock::time_point when, const uint8_t *data, size_t size) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(when.time_since_epoch()).count();
    // A time before 1970 would wrap to a huge unsigned value and is written as 0; 1500000
    // microseconds become 1 second and 500000.
    const long long seconds = micros >= 0 ? micros / 1000000 : 0;
    const uint32_t header[4] = {static_cast<uint32_t>(seconds),
                                static_cast<uint32_t>(micros >= 0 ? micros % 1000000 : 0),
                                static_cast<uint32_t>(size), static_cast<uint32_t>(size)};
    Put(header, sizeof header);
    Put(data, size);
}

void PcapFile::Close() {
    if (!file_) return;
    if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
    if (std::fclose(file_) != 0) Fail();
    // Cleared before the throw, so that neither a second Close nor the destructor closes the
    // stream again.
    file_ = nullptr;
    if (error_) throw ToolError("writing the capture " + path_ + " failed: " + std::strerror(error_));
}

void PcapFile::Put(const void *data, size_t size) {
    // After one failed write nothing more is written, so no record lands behind a gap.
    if (!file_ || error_ || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) Fail();
}

void PcapFile::Fail() {
    // The first cause is kept; EIO steps in when errno is 0, because an error_ of 0 means no
    // failure.
    if (!error_) error_ = errno ? errno : EIO;
}

} // namespace dlmstool
