// SPDX-License-Identifier: MIT
// Turns the trace that `dlms ... --trace` prints on standard error ("-> HEX" sent, "<- HEX"
// received: whole wrapped messages or whole HDLC frames) into a capture, through the tools'
// capture writer. The one place the Wireshark tests make captures; `dlms --pcap` replaces it.
//
//   dlms_trace2pcap tcp|udp:PORT|serial|upper TRACE OUT [--secret HEX]...
//
// tcp: IPv4/TCP packets on port 4059; udp:PORT: one IPv4/UDP datagram per line, to or from PORT;
// serial: HDLC frames as link type USER0; upper: HDLC frames as link type WIRESHARK_UPPER_PDU
// naming the dissector "dlms.hdlc". The trace shows a password as
// stars (and the FCS of its frame too): each --secret gives the bytes of one such password back, and
// the FCS of a frame that held one is computed anew. Time stamps are fixed: 2026-01-01 00:00 UTC,
// then 10 ms per line.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/capture.h"
#include "tools/common/capture_file.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/meter/hdlc_codec.h"

using namespace dlmstool;

namespace {

constexpr uint32_t kLinkTypeUpperPdu = 252;
constexpr uint16_t kTagDissectorName = 12;

// The trace's hexadecimal with every run of stars given back its secret; true when there was one.
bool Unmask(std::string &hex, const std::vector<std::string> &secrets) {
    const bool frame = hex.size() >= 10 && hex.compare(0, 2, "7E") == 0;
    if (frame && hex.compare(hex.size() - 6, 4, "****") == 0) hex.replace(hex.size() - 6, 4, "0000");
    bool masked = false;
    for (const std::string &secret : secrets)
        for (size_t at = hex.find(std::string(secret.size(), '*')); at != std::string::npos;
             at = hex.find(std::string(secret.size(), '*'), at)) {
            hex.replace(at, secret.size(), secret);
            masked = true;
        }
    if (hex.find('*') != std::string::npos) throw ToolError("a masked secret was not given back: " + hex);
    return masked && frame;
}

class Sink {
public:
    Sink(const std::string &kind, const std::string &path) {
        if (kind == "tcp")
            writer_ = std::make_unique<CaptureWriter>(path, CaptureKind::WrapperTcp);
        else if (kind == "serial")
            writer_ = std::make_unique<CaptureWriter>(path, CaptureKind::HdlcSerial);
        else if (kind == "upper")
            file_ = std::make_unique<PcapFile>(path, kLinkTypeUpperPdu);
        else if (kind.compare(0, 4, "udp:") == 0) {
            file_ = std::make_unique<PcapFile>(path, kLinkTypeRawIp);
            udpPort_ = static_cast<uint16_t>(std::stoi(kind.substr(4)));
        } else {
            throw ToolError("kind must be tcp, udp:PORT, serial or upper");
        }
    }
    void Record(bool toMeter, const Bytes &bytes, std::chrono::system_clock::time_point when) {
        if (writer_) return writer_->Record(toMeter, bytes.data(), bytes.size(), when);
        if (udpPort_) {
            const IpEndpoint client{0x0A000001, 50000}, meter{0x0A000002, udpPort_};
            const Bytes packet = toMeter ? UdpPacket(client, meter, ++udpId_, bytes.data(), bytes.size())
                                         : UdpPacket(meter, client, ++udpId_, bytes.data(), bytes.size());
            return file_->Write(when, packet.data(), packet.size());
        }
        const std::string name = "dlms.hdlc";
        const uint8_t tag[4] = {0, kTagDissectorName, 0, static_cast<uint8_t>(name.size())};
        Bytes packet;
        packet.reserve(sizeof tag + name.size() + 4 + bytes.size());
        for (uint8_t byte : tag)
            packet.push_back(byte);
        for (char c : name)
            packet.push_back(static_cast<uint8_t>(c));
        for (int i = 0; i < 4; ++i)
            packet.push_back(0); // the end-of-options tag, of length 0
        for (uint8_t byte : bytes)
            packet.push_back(byte);
        file_->Write(when, packet.data(), packet.size());
    }
    void Close() { writer_ ? writer_->Close() : file_->Close(); }

private:
    std::unique_ptr<CaptureWriter> writer_;
    std::unique_ptr<PcapFile> file_; // the upper-PDU and UDP forms
    uint16_t udpPort_ = 0;
    uint16_t udpId_ = 0;
};

int Run(int argc, char **argv) {
    if (argc < 4) throw ToolError("usage: dlms_trace2pcap tcp|serial|upper TRACE OUT [--secret HEX]...", 2);
    std::vector<std::string> secrets;
    for (int i = 4; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--secret")
            secrets.push_back(ToHex(ParseHexOrThrow(argv[i + 1], "secret")));
    std::ifstream trace(argv[2]);
    if (!trace) throw ToolError(std::string("cannot read ") + argv[2]);
    Sink sink(argv[1], argv[3]);
    auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600));
    for (std::string line; std::getline(trace, line);) {
        if (line.size() < 4 || (line.compare(0, 3, "-> ") != 0 && line.compare(0, 3, "<- ") != 0)) continue;
        std::string hex = line.substr(3);
        const bool refcs = Unmask(hex, secrets);
        Bytes bytes = ParseHexOrThrow(hex, "trace line");
        if (refcs) {
            const uint16_t fcs = dlmsmeter::hdlc::Fcs16(bytes.data() + 1, bytes.size() - 4);
            bytes[bytes.size() - 3] = static_cast<uint8_t>(fcs);
            bytes[bytes.size() - 2] = static_cast<uint8_t>(fcs >> 8);
        }
        sink.Record(line[0] == '-', bytes, when);
        when += std::chrono::milliseconds(10);
    }
    sink.Close();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const ToolError &error) {
        std::fprintf(stderr, "dlms_trace2pcap: %s\n", error.what());
        return error.Status();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "dlms_trace2pcap: %s\n", error.what());
        return 1;
    }
}
