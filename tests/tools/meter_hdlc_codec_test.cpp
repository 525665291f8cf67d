// SPDX-License-Identifier: MIT
// The simulated meter's own HDLC frame codec against frames written out byte by byte, the published
// FCS-16 vectors, every single-byte change of a frame, and inputs that are no frame at all.
#include <fstream>
#include <gtest/gtest.h>

#include "meter_fixture.h"
#include "tools/meter/hdlc_codec.h"

namespace toolstest {
namespace {

using dlmsmeter::hdlc::Address;
using dlmsmeter::hdlc::Frame;
using dlmsmeter::hdlc::Kind;

// N(R) comes before N(S) in the arguments, and the poll/final bit is set on every frame built
// here.
Frame Make(Kind kind, Address destination, Address source, uint8_t nr, uint8_t ns, Bytes information = {},
           bool segmented = false) {
    Frame f;
    f.FrameKind = kind;
    f.Destination = destination;
    f.Source = source;
    f.ReceiveSequence = nr;
    f.SendSequence = ns;
    f.PollFinal = true;
    f.Information = std::move(information);
    f.Segmented = segmented;
    return f;
}

void ExpectSame(const Frame &a, const Frame &b, const std::string &what) {
    EXPECT_EQ(a.FrameKind, b.FrameKind) << what;
    EXPECT_EQ(a.Segmented, b.Segmented) << what;
    EXPECT_EQ(a.Destination, b.Destination) << what;
    EXPECT_EQ(a.Source, b.Source) << what;
    EXPECT_EQ(a.PollFinal, b.PollFinal) << what;
    EXPECT_EQ(a.ReceiveSequence, b.ReceiveSequence) << what;
    if (a.FrameKind == Kind::I) {
        EXPECT_EQ(a.SendSequence, b.SendSequence) << what;
    }
    EXPECT_EQ(a.Information, b.Information) << what;
}

// Upper address, lower address, size in bytes. On the wire each byte holds seven address bits
// above an end mark in bit 0: 0x10 becomes 21 and 0x01 becomes 03.
const Address kClient{0x10, 0, 1};
const Address kServer{0x01, 0, 1};

struct Known {
    const char *What;
    Frame Value;
    const char *Wire;
};
const Known kKnown[] = {
    {"SNRM", Make(Kind::SNRM, kServer, kClient, 0, 0), "7E A0 07 03 21 93 0F 01 7E"},
    {"RR N(R) 3", Make(Kind::RR, kServer, kClient, 3, 0), "7E A0 07 03 21 71 13 C5 7E"},
    {"I frame", Make(Kind::I, kServer, kClient, 0, 0, Hex("E6E600C001C1")),
     "7E A0 0F 03 21 10 44 52 E6 E6 00 C0 01 C1 23 CD 7E"},
};

TEST(MeterHdlcCodecTest, KnownFramesBothWays) {
    for (const Known &k : kKnown) {
        const Bytes wire = Hex(k.Wire);
        EXPECT_EQ(dlmsmeter::hdlc::Encode(k.Value), wire) << k.What;
        const auto parsed = dlmsmeter::hdlc::Parse(wire.data(), wire.size());
        ASSERT_TRUE(parsed) << k.What;
        ExpectSame(*parsed, k.Value, k.What);
    }
}

TEST(MeterHdlcCodecTest, EverySingleByteChangeIsRefused) {
    for (const Known &k : kKnown) {
        const Bytes wire = Hex(k.Wire);
        for (size_t i = 0; i < wire.size(); ++i)
            for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
                // Starts from the intact frame each time, so exactly one byte differs: its lowest
                // bit, its highest bit or all eight. The flags at both ends are changed too.
                Bytes changed = wire;
                changed[i] ^= flip;
                std::string why;
                EXPECT_FALSE(dlmsmeter::hdlc::Parse(changed.data(), changed.size(), &why))
                    << k.What << " byte " << i << " ^ " << int(flip);
                EXPECT_FALSE(why.empty());
            }
    }
}

TEST(MeterHdlcCodecTest, AddressSizesControlBytesAndSegmentation) {
    // A server address of 4 bytes, upper 1 and lower 0x1234: 00 02 48 69.
    const Frame ua = Make(Kind::UA, kClient, Address{1, 0x1234, 4}, 0, 0);
    const Bytes wire = dlmsmeter::hdlc::Encode(ua);
    // Two flags, two format bytes, one client and four server address bytes, the control byte and
    // two check bytes make 12. The lower address 0x1234 splits into 0x24 and 0x34, sent as 48 and
    // 69; only the last byte has the end mark.
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(Bytes(wire.begin() + 3, wire.begin() + 9), Hex("21 00 02 48 69 73"));
    // The 300-byte information makes a frame length of 310 (0x136), which needs more than the
    // second format byte and so also tests the length bits in the first.
    for (const Frame &f : {ua, Make(Kind::I, Address{1, 17, 2}, kClient, 5, 6, Bytes(300, 0xAB), true),
                           Make(Kind::RNR, kServer, kClient, 7, 0), Make(Kind::DISC, kServer, kClient, 0, 0),
                           Make(Kind::DM, kClient, kServer, 0, 0), Make(Kind::UI, kClient, kServer, 0, 0),
                           Make(Kind::FRMR, kClient, kServer, 0, 0)}) {
        const Bytes bytes = dlmsmeter::hdlc::Encode(f);
        const auto parsed = dlmsmeter::hdlc::Parse(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed) << int(f.FrameKind);
        ExpectSame(*parsed, f, "kind " + std::to_string(int(f.FrameKind)));
    }
    const Bytes segmented = dlmsmeter::hdlc::Encode(Make(Kind::I, kServer, kClient, 0, 0, Bytes(10, 1), true));
    // A0 is the frame type, and 08 is the segmentation bit. The length here is 19, so it adds
    // nothing to this byte.
    EXPECT_EQ(segmented[1], 0xA8);
    // The control byte 0B is of no kind.
    Bytes unknown = Hex("7E A0 07 03 21 0B 00 00 7E");
    // A valid check sequence over the five bytes after the flag, stored low byte first, leaves the
    // control byte as the reason for refusal.
    const uint16_t hcs = dlmsmeter::hdlc::Fcs16(unknown.data() + 1, 5);
    unknown[6] = uint8_t(hcs), unknown[7] = uint8_t(hcs >> 8);
    EXPECT_FALSE(dlmsmeter::hdlc::Parse(unknown.data(), unknown.size()));
}

TEST(MeterHdlcCodecTest, InputsThatAreNoFrame) {
    for (const char *text : {"", "7E", "7E 7E", "7E A0 02 7E", "7E A0 07 02 20 93 0F 01 7E", // no address end
                             "7E A0 08 03 21 93 0F 01 7E 7E", "7E A0 09 03 05 21 93 00 00 7E 00", // 3-byte address
                             "7E A0 09 03 21 10 44 52 E6 7E"}) {                                // no room for an FCS
        // The empty text gives a vector whose data() may be null, so Parse has to refuse size 0
        // without reading a byte.
        const Bytes bytes = Hex(text);
        std::string why;
        EXPECT_FALSE(dlmsmeter::hdlc::Parse(bytes.data(), bytes.size(), &why)) << text;
    }
}

TEST(MeterHdlcCodecTest, Fcs16Vectors) {
    std::ifstream file(std::string(DLMS_VECTOR_DIR) + "/fcs16.txt");
    ASSERT_TRUE(file) << "fcs16.txt";
    std::string line, data;
    int checked = 0;
    // Each line is `key = value`. A Data line is remembered, and every later Wire line is checked
    // against the latest one; other keys are passed over.
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        const auto trim = [](std::string &s) {
            // Stripping \r as well lets a file with CRLF line ends work. A blank string becomes
            // empty.
            s.erase(0, s.find_first_not_of(" \t\r"));
            s.erase(s.find_last_not_of(" \t\r") + 1);
        };
        trim(key);
        trim(value);
        if (key == "Data") data = value;
        if (key != "Wire") continue;
        const Bytes bytes = data.empty() ? Bytes{} : Hex(data);
        const uint16_t fcs = dlmsmeter::hdlc::Fcs16(bytes.data(), bytes.size());
        EXPECT_EQ((Bytes{uint8_t(fcs), uint8_t(fcs >> 8)}), Hex(value)) << data;
        ++checked;
    }
    // Guards against a pass in which no vector, or hardly any, was recognised in the file.
    EXPECT_GE(checked, 5);
}

// The FCS by its definition, one bit at a time: preset 0xFFFF, reflected polynomial 0x8408, complemented.
uint16_t BitwiseFcs(const Bytes &bytes) {
    unsigned fcs = 0xFFFF;
    for (const uint8_t byte : bytes) {
        // The byte enters at the low end and is shifted out lowest bit first, which is why the
        // polynomial is the reflected one.
        fcs ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            fcs = (fcs & 1) ? (fcs >> 1) ^ 0x8408 : fcs >> 1;
    }
    // The complement sets the upper bits of the wider unsigned, and the cast drops them. Empty
    // input gives 0x0000.
    return static_cast<uint16_t>(~fcs);
}

TEST(MeterHdlcCodecTest, Fcs16OfEveryLengthAgreesWithTheBitwiseDefinition) {
    Bytes bytes;
    for (size_t length = 0; length < 300; ++length) {
        // Compared before the next byte is added, so the empty input is covered and the longest
        // has 299 bytes.
        EXPECT_EQ(dlmsmeter::hdlc::Fcs16(bytes.data(), bytes.size()), BitwiseFcs(bytes)) << length;
        // Since 37 is odd, the low byte takes all 256 values within the first 256 steps: 11, 48,
        // 85 and so on.
        bytes.push_back(uint8_t(length * 37 + 11));
    }
}

} // namespace
} // namespace toolstest
