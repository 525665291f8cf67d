// SPDX-License-Identifier: MIT
// Captures of what went over a meter link, as pcap files that Wireshark opens: wrapper traffic as
// IPv4/TCP packets between a fixed client and the meter's port 4059, HDLC as one frame per record
// of link type USER0 (147; Wireshark decodes them with the dlms plugin and a user_dlts entry).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/common/capture_packets.h"

namespace dlmstool {

class PcapFile;

// IPv4/TCP packets to/from port 4059; or LINKTYPE_USER0 frames
enum class CaptureKind { WrapperTcp, HdlcSerial };

inline constexpr uint32_t kLinkTypeRawIp = 101;
inline constexpr uint32_t kLinkTypeUser0 = 147;
inline constexpr uint16_t kCaptureMeterPort = 4059;

class CaptureWriter {
public:
    // Throws ToolError (tools/common/error.h) when it cannot open.
    CaptureWriter(const std::string &path, CaptureKind kind);
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter &) = delete;
    CaptureWriter &operator=(const CaptureWriter &) = delete;
    // Bytes as they went over the link: for HdlcSerial one whole frame (7E..7E) per call, for WrapperTcp
    // one chunk of the TCP stream (header + APDU). toMeter: client -> meter. when: wall-clock time.
    void Record(bool toMeter, const uint8_t *data, size_t size, std::chrono::system_clock::time_point when);
    // Flushes; throws ToolError when writing failed (a full disk is an error, not silence).
    void Close();

private:
    struct TcpSide {
        IpEndpoint Endpoint;
        uint32_t Sequence; // of the next byte this side sends
    };
    void Segment(TcpSide &from, const TcpSide &to, uint8_t flags, const uint8_t *data, size_t size,
                 std::chrono::system_clock::time_point when);

    std::unique_ptr<PcapFile> file_;
    CaptureKind kind_;
    TcpSide client_;
    TcpSide meter_;
    uint16_t ipId_ = 1;
    bool opened_ = false; // the handshake was written
    std::chrono::system_clock::time_point last_{};
};

} // namespace dlmstool
