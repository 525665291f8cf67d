#include "tools/common/capture.h"

#include <algorithm>
#include <vector>

#include "tools/common/pcap_file.h"

namespace dlmstool {
namespace {

constexpr uint8_t kFin = 0x01, kSyn = 0x02, kPush = 0x08, kAck = 0x10;
constexpr size_t kIpHeader = 20, kTcpHeader = 20;
constexpr size_t kMaxSegment = 1460; // the payload of one packet, as on an Ethernet path

void Put16(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}
void Put32(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    Put16(out, at, value >> 16);
    Put16(out, at + 2, value & 0xFFFF);
}

// The ones' complement sum of RFC 1071, over 16-bit words most significant byte first.
uint32_t SumWords(const uint8_t *data, size_t size, uint32_t sum) {
    for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
    return sum;
}
uint16_t Fold(uint32_t sum) {
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

} // namespace

CaptureWriter::CaptureWriter(const std::string &path, CaptureKind kind)
    : file_(std::make_unique<PcapFile>(path, kind == CaptureKind::WrapperTcp ? kLinkTypeRawIp : kLinkTypeUser0)),
      kind_(kind),
      client_{0x0A000001, 50000, 1000},          // 10.0.0.1
      meter_{0x0A000002, kCaptureMeterPort, 5000} {} // 10.0.0.2

CaptureWriter::~CaptureWriter() = default;

void CaptureWriter::Record(bool toMeter, const uint8_t *data, size_t size,
                           std::chrono::system_clock::time_point when) {
    last_ = when;
    if (kind_ == CaptureKind::HdlcSerial) {
        file_->Write(when, data, size);
        return;
    }
    if (!opened_) { // the three-way handshake, so that readers see the connection begin
        Segment(client_, meter_, kSyn, nullptr, 0, when);
        Segment(meter_, client_, kSyn | kAck, nullptr, 0, when);
        Segment(client_, meter_, kAck, nullptr, 0, when);
        opened_ = true;
    }
    TcpSide &from = toMeter ? client_ : meter_;
    const TcpSide &to = toMeter ? meter_ : client_;
    for (size_t at = 0; at < size; at += kMaxSegment)
        Segment(from, to, kPush | kAck, data + at, std::min(kMaxSegment, size - at), when);
}

void CaptureWriter::Close() {
    if (kind_ == CaptureKind::WrapperTcp && opened_) {
        Segment(client_, meter_, kFin | kAck, nullptr, 0, last_);
        Segment(meter_, client_, kFin | kAck, nullptr, 0, last_);
        Segment(client_, meter_, kAck, nullptr, 0, last_);
        opened_ = false;
    }
    file_->Close();
}

void CaptureWriter::Segment(TcpSide &from, const TcpSide &to, uint8_t flags, const uint8_t *data,
                            size_t size, std::chrono::system_clock::time_point when) {
    std::vector<uint8_t> packet(kIpHeader + kTcpHeader + size);
    // IPv4: version 4, 20-byte header, don't fragment, TTL 64, protocol TCP.
    packet[0] = 0x45;
    Put16(packet, 2, static_cast<uint32_t>(packet.size()));
    Put16(packet, 4, ipId_++);
    Put16(packet, 6, 0x4000);
    packet[8] = 64;
    packet[9] = 6;
    Put32(packet, 12, from.Address);
    Put32(packet, 16, to.Address);
    Put16(packet, 10, Fold(SumWords(packet.data(), kIpHeader, 0)));
    // TCP: the acknowledgement names everything the other side sent so far (SYN and FIN count one).
    const size_t t = kIpHeader;
    Put16(packet, t, from.Port);
    Put16(packet, t + 2, to.Port);
    Put32(packet, t + 4, from.Sequence);
    Put32(packet, t + 8, (flags & kAck) ? to.Sequence : 0);
    packet[t + 12] = (kTcpHeader / 4) << 4;
    packet[t + 13] = flags;
    Put16(packet, t + 14, 0xFFFF);
    std::copy(data, data + size, packet.begin() + static_cast<std::ptrdiff_t>(t + kTcpHeader));
    uint32_t pseudo = (from.Address >> 16) + (from.Address & 0xFFFF) + (to.Address >> 16) +
                      (to.Address & 0xFFFF) + 6 + static_cast<uint32_t>(kTcpHeader + size);
    Put16(packet, t + 16, Fold(SumWords(packet.data() + t, kTcpHeader + size, pseudo)));
    from.Sequence += static_cast<uint32_t>(size) + ((flags & (kSyn | kFin)) ? 1 : 0);
    file_->Write(when, packet.data(), packet.size());
}

} // namespace dlmstool
