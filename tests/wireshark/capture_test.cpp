// SPDX-License-Identifier: MIT
// The capture writer's files, byte by byte against the pcap, IPv4 and TCP layouts, and its failures:
// a file it cannot create, a disk that fills up. (tshark reads the same files in run.sh and checks
// the IPv4 and TCP checksums.)
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"
#include "tools/common/capture.h"
#include "tools/common/error.h"

namespace {

using dlmstool::CaptureKind;
using dlmstool::CaptureWriter;
using Bytes = std::vector<uint8_t>;

// These tests drive CaptureWriter with fixed time stamps, close it, and decode the resulting file
// with small helpers of their own rather than the tools' code. Records splits the file after its
// global header, and the tests then compare times, payloads and packet header fields. The last
// test covers a path that cannot be opened and a device that refuses writes. The quarter second in
// kWhen keeps the microsecond field from being zero.
const auto kWhen = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
                   std::chrono::microseconds(250000);

Bytes ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t Host32(const Bytes &b, size_t at) { // the file's own byte order, that of the host
    uint32_t v;
    // Copying avoids a misaligned read, since the offset into the byte vector can be any number.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint32_t Net16(const Bytes &b, size_t at) {
    return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}
// Net16 returns 32 bits unsigned, so the high half can be shifted by 16 without overflow.
uint32_t Net32(const Bytes &b, size_t at) {
    return Net16(b, at) << 16 | Net16(b, at + 2);
}

struct Record {
    uint32_t Seconds, Micros;
    Bytes Data;
};

// The records of a pcap file after checking its global header.
std::vector<Record> Records(const Bytes &file, uint32_t linkType) {
    EXPECT_GE(file.size(), 24u);
    EXPECT_EQ(Host32(file, 0), 0xA1B2C3D4u);
    EXPECT_EQ(Host32(file, 20), linkType);
    std::vector<Record> records;
    // Each record is a 16-byte header (seconds, microseconds, stored length, original length) and
    // then the data. The walk starts behind the 24-byte global header and ends when no full record
    // header is left.
    for (size_t at = 24; at + 16 <= file.size();) {
        const uint32_t length = Host32(file, at + 8);
        // Equal lengths mean the packet was stored whole, not cut to a snapshot limit.
        EXPECT_EQ(Host32(file, at + 12), length);
        records.push_back({Host32(file, at), Host32(file, at + 4),
                           Bytes(file.begin() + static_cast<long>(at + 16),
                                 file.begin() + static_cast<long>(at + 16 + length))});
        at += 16 + length;
    }
    return records;
}

TEST(CaptureWriter, HdlcFramesAreRecordsOfLinkTypeUser0) {
    toolstest::TempDir dir;
    const Bytes snrm = {0x7E, 0xA0, 0x07, 0x03, 0x21, 0x93, 0x0F, 0x01, 0x7E};
    const Bytes ua = {0x7E, 0xA0, 0x07, 0x21, 0x03, 0x73, 0xAD, 0x8E, 0x7E};
    CaptureWriter writer((dir.Path() / "c.pcap").string(), CaptureKind::HdlcSerial);
    writer.Record(true, snrm.data(), snrm.size(), kWhen);
    writer.Record(false, ua.data(), ua.size(), kWhen + std::chrono::milliseconds(20));
    // The file is read only after Close, so buffered records are in it.
    writer.Close();
    const auto records = Records(ReadFile(dir.Path() / "c.pcap"), 147);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Seconds, 1767225600u);
    EXPECT_EQ(records[0].Micros, 250000u);
    EXPECT_EQ(records[0].Data, snrm);
    // 250000 microseconds plus the 20 ms added above; the second stays the same.
    EXPECT_EQ(records[1].Micros, 270000u);
    EXPECT_EQ(records[1].Data, ua);
}

TEST(CaptureWriter, WrapperChunksBecomeTcpSegmentsWithRunningSequenceNumbers) {
    toolstest::TempDir dir;
    // 3000 bytes need three segments at 1460 each, and the counting pattern makes a lost or
    // swapped segment visible when the payloads are joined again.
    Bytes request(3000), answer(20);
    for (size_t i = 0; i < request.size(); ++i)
        request[i] = static_cast<uint8_t>(i);
    CaptureWriter writer((dir.Path() / "c.pcap").string(), CaptureKind::WrapperTcp);
    writer.Record(true, request.data(), request.size(), kWhen);
    writer.Record(false, answer.data(), answer.size(), kWhen);
    writer.Close();
    const auto records = Records(ReadFile(dir.Path() / "c.pcap"), 101);
    // SYN, SYN-ACK, ACK; 1460 + 1460 + 80 bytes to the meter; 20 back; FIN, FIN, ACK
    struct Expected {
        bool ToMeter;
        uint8_t Flags;
        size_t Payload;
    };
    const Expected expected[] = {{true, 0x02, 0},    {false, 0x12, 0}, {true, 0x10, 0},   {true, 0x18, 1460},
                                 {true, 0x18, 1460}, {true, 0x18, 80}, {false, 0x18, 20}, {true, 0x11, 0},
                                 {false, 0x11, 0},   {true, 0x10, 0}};
    ASSERT_EQ(records.size(), std::size(expected));
    // Indexed by the bool toMeter, so next[!toMeter] is the opposite side's number.
    uint32_t next[2] = {0, 0}; // the next sequence number of the client [1] and the meter [0]
    Bytes sent;
    for (size_t i = 0; i < records.size(); ++i) {
        const Bytes &p = records[i].Data;
        SCOPED_TRACE("packet " + std::to_string(i));
        // 20 bytes of IPv4 header and 20 of TCP header, both without options. This one is fatal
        // because the fixed offsets below rely on the size.
        ASSERT_EQ(p.size(), 40 + expected[i].Payload);
        // Version 4 and a header of five 32-bit words.
        EXPECT_EQ(p[0], 0x45);
        EXPECT_EQ(Net16(p, 2), p.size());
        EXPECT_EQ(p[9], 6);
        const bool toMeter = expected[i].ToMeter;
        EXPECT_EQ(Net32(p, 12), toMeter ? 0x0A000001u : 0x0A000002u);
        EXPECT_EQ(Net32(p, 16), toMeter ? 0x0A000002u : 0x0A000001u);
        // Offset 22 is the TCP destination port, behind the 20-byte IP header and the source port.
        EXPECT_EQ(Net16(p, 22), toMeter ? 4059u : 50000u);
        EXPECT_EQ(p[33], expected[i].Flags);
        const uint32_t sequence = Net32(p, 24);
        // Packets 0 and 1 are the two SYNs, which set each side's starting number, so there is
        // nothing to compare until packet 2.
        if (i >= 2) {
            EXPECT_EQ(sequence, next[toMeter]);
        }
        // With ACK set, the packet must acknowledge exactly what the other side has sent so far.
        if (p[33] & 0x10) {
            EXPECT_EQ(Net32(p, 28), next[!toMeter]);
        }
        // SYN and FIN each use up one sequence number besides the payload. A client starting at S
        // is at S+1 after its SYN, S+3001 after the request and S+3002 after its FIN.
        next[toMeter] = sequence + static_cast<uint32_t>(expected[i].Payload) + ((p[33] & 0x03) ? 1 : 0);
        if (toMeter) sent.insert(sent.end(), p.begin() + 40, p.end());
    }
    EXPECT_EQ(sent, request);
}

TEST(CaptureWriter, FailuresToOpenAndToWriteAreErrors) {
    EXPECT_THROW(CaptureWriter("/nonexistent-folder/c.pcap", CaptureKind::HdlcSerial), dlmstool::ToolError);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    CaptureWriter writer("/dev/full", CaptureKind::WrapperTcp);
    const Bytes chunk(100, 0x55);
    // Outside the try block: the failed write must surface in Close, not here.
    writer.Record(true, chunk.data(), chunk.size(), kWhen);
    try {
        writer.Close();
        FAIL() << "Close succeeded on a full disk";
    } catch (const dlmstool::ToolError &error) {
        // The message has to name the file that failed.
        EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos) << error.what();
    }
}

} // namespace
