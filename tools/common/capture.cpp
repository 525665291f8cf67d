// SPDX-License-Identifier: MIT
#include "tools/common/capture.h"

#include <algorithm>

#include "tools/common/capture_file.h"

namespace dlmstool {
namespace {

// A 1500-byte Ethernet payload less 20 bytes of IPv4 header and 20 of TCP header leaves 1460.
constexpr size_t kMaxSegment = 1460; // the payload of one packet, as on an Ethernet path

} // namespace

// Members are set in the order of their declaration, so file_ is built before kind_ and has to
// read the parameter instead.
CaptureWriter::CaptureWriter(const std::string &path, CaptureKind kind)
    : file_(std::make_unique<PcapFile>(path,
                                       kind == CaptureKind::WrapperTcp ? kLinkTypeRawIp : kLinkTypeUser0)),
      kind_(kind), client_{{0x0A000001, 50000}, 1000}, // 10.0.0.1
      meter_{{0x0A000002, kCaptureMeterPort}, 5000} {} // 10.0.0.2

// Defined here because the header only declares PcapFile, and unique_ptr needs the complete type
// to delete it.
CaptureWriter::~CaptureWriter() = default;

void CaptureWriter::Record(bool toMeter, const uint8_t *data, size_t size,
                           std::chrono::system_clock::time_point when) {
    // Close takes no time of its own and stamps its closing segments with this one.
    last_ = when;
    if (kind_ == CaptureKind::HdlcSerial) {
        file_->Write(when, data, size);
        return;
    }
    // Each SYN uses up one sequence number, so data starts at 1001 for the client and at 5001 for
    // the meter.
    if (!opened_) { // the three-way handshake, so that readers see the connection begin
        Segment(client_, meter_, kTcpSyn, nullptr, 0, when);
        Segment(meter_, client_, kTcpSyn | kTcpAck, nullptr, 0, when);
        Segment(client_, meter_, kTcpAck, nullptr, 0, when);
        opened_ = true;
    }
    TcpSide &from = toMeter ? client_ : meter_;
    const TcpSide &to = toMeter ? meter_ : client_;
    // 3000 bytes become segments of 1460, 1460 and 80; an empty chunk adds none.
    for (size_t at = 0; at < size; at += kMaxSegment)
        Segment(from, to, kTcpPush | kTcpAck, data + at, std::min(kMaxSegment, size - at), when);
}

void CaptureWriter::Close() {
    if (kind_ == CaptureKind::WrapperTcp && opened_) {
        // The closing exchange has to come before file_->Close(), after which writes are dropped.
        Segment(client_, meter_, kTcpFin | kTcpAck, nullptr, 0, last_);
        Segment(meter_, client_, kTcpFin | kTcpAck, nullptr, 0, last_);
        Segment(client_, meter_, kTcpAck, nullptr, 0, last_);
        opened_ = false;
    }
    file_->Close();
}

// The acknowledgement names everything the other side sent so far; SYN and FIN count one.
void CaptureWriter::Segment(TcpSide &from, const TcpSide &to, uint8_t flags, const uint8_t *data, size_t size,
                            std::chrono::system_clock::time_point when) {
    // The packet carries the number of its first byte, so it is built before Sequence moves on:
    // 100 bytes sent at 1001 leave 1101.
    const std::vector<uint8_t> packet =
        TcpPacket(from.Endpoint, to.Endpoint, {from.Sequence, to.Sequence, flags}, ipId_++, data, size);
    from.Sequence += static_cast<uint32_t>(size) + ((flags & (kTcpSyn | kTcpFin)) ? 1 : 0);
    file_->Write(when, packet.data(), packet.size());
}

} // namespace dlmstool
