// SPDX-License-Identifier: MIT
// The frame codec: the worked frames byte for byte, a round trip over every kind and field, and the
// refusal texts of the parser.
#include <gtest/gtest.h>

#include <set>

#include "script_server.h"
#include "sextant/exception.h"
#include "sextant/fcs.h"

namespace sextant_test {
namespace {

using sextant::HdlcAddress;

// Tests EncodeFrame and ParseFrame against each other and against fixed bytes. Command builds
// frames from client 0x10 to server 0x01, and Examples pairs some of them with their exact wire
// bytes; the byte-for-byte, refusal and byte-change tests all draw on that table. WithHcs goes the
// other way, wrapping hand-written header bytes so that the parser can be shown headers the
// encoder would not produce. ParseText turns a refusal into a string that tests can compare.
HdlcFrame Command(FrameKind kind, uint8_t nr = 0, uint8_t ns = 0, Bytes info = {}) {
    HdlcFrame frame;
    frame.Kind = kind;
    frame.Destination = {0x01, 0, 1};
    frame.Source = {0x10, 0, 1};
    frame.ReceiveSequence = nr;
    frame.SendSequence = ns;
    frame.PollFinal = true;
    frame.Information = std::move(info);
    return frame;
}

// The two address halves are sent as seven-bit groups shifted left by one, with the low bit set
// only on the last byte. 0x0001 becomes 00 02; 0x1234 splits into 0x24 and 0x34, which become 48
// and 69.
HdlcFrame ToFourByteServer() {
    HdlcFrame frame = Command(FrameKind::SNRM);
    frame.Destination = {0x0001, 0x1234, 4};
    return frame;
}

struct Example {
    const char *name;
    HdlcFrame frame;
    const char *bytes;
};

// RefusalTexts picks entries by index: 0 must stay a frame without information and 2 one with
// information, so add new examples at the end.
const std::vector<Example> &Examples() {
    static const std::vector<Example> examples = {
        {"SNRM", Command(FrameKind::SNRM), "7E A0 07 03 21 93 0F 01 7E"},
        {"RR N(R) 3", Command(FrameKind::RR, 3), "7E A0 07 03 21 71 13 C5 7E"},
        {"I frame", Command(FrameKind::I, 0, 0, Hex("E6 E6 00 C0 01 C1")),
         "7E A0 0F 03 21 10 44 52 E6 E6 00 C0 01 C1 23 CD 7E"},
    };
    return examples;
}

// Parses, returning the refusal text ("" when the bytes parse).
std::string ParseText(const Bytes &bytes) {
    try {
        sextant::ParseFrame(bytes.data(), bytes.size());
        return "";
    } catch (const sextant::SextantException &e) {
        // Only SextantException counts as a refusal; an exception of an unrelated type passes
        // through and fails the test.
        return e.what();
    }
}

// A frame without information from raw header bytes (format through control): flags and HCS added.
Bytes WithHcs(const std::string &header) {
    Bytes out = Hex(header);
    // The HCS is computed before the flags go in, because it covers neither of them. The caller's
    // length field must already count the two HCS bytes: five header bytes give A0 07.
    const auto hcs = sextant::Fcs16(out.data(), out.size());
    out.insert(out.end(), hcs.begin(), hcs.end());
    out.insert(out.begin(), 0x7E);
    out.push_back(0x7E);
    return out;
}

TEST(FrameCodec, WorkedExamplesByteForByte) {
    for (const auto &example : Examples()) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(ToHex(sextant::EncodeFrame(example.frame)), ToHex(Hex(example.bytes)));
        const Bytes bytes = Hex(example.bytes);
        EXPECT_EQ(sextant::ParseFrame(bytes.data(), bytes.size()), example.frame);
    }
}

TEST(FrameCodec, FourByteServerAddress) {
    const Bytes bytes = sextant::EncodeFrame(ToFourByteServer());
    // The iterators below reach up to offset 7, so a shorter frame has to stop the test here.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(ToHex(Bytes(bytes.begin() + 3, bytes.begin() + 7)), "00 02 48 69");
    EXPECT_EQ(sextant::ParseFrame(bytes.data(), bytes.size()).Destination, (HdlcAddress{0x0001, 0x1234, 4}));
}

TEST(FrameCodec, AddressOfAnotherSizeIsRecordedWithZeroAddresses) {
    // A three-byte destination address.
    const Bytes bytes = WithHcs("A0 09 02 04 07 21 93");
    // The address ends at the first byte with its low bit set, here 07 after 02 and 04, so the
    // source is still found behind it.
    const HdlcFrame frame = sextant::ParseFrame(bytes.data(), bytes.size());
    EXPECT_EQ(frame.Destination, (HdlcAddress{0, 0, 3}));
    EXPECT_EQ(frame.Source, (HdlcAddress{0x10, 0, 1}));
    // Sending an address of such a size puts no address bytes on the wire.
    HdlcFrame odd = Command(FrameKind::DISC);
    odd.Destination.Size = 3;
    // The length drops to 6: two format bytes, one source byte, one control byte and two HCS
    // bytes.
    EXPECT_EQ(ToHex(sextant::EncodeFrame(odd)).substr(0, 11), "7E A0 06 21");
}

TEST(FrameCodec, RoundTripOverKindsSequencesAndAddresses) {
    // 0x7F and 0x3FFF fill all the bits of a one-byte address and of a two-byte half.
    const HdlcAddress addresses[] = {{0x7F, 0, 1}, {0x12, 0x7E, 2}, {0x3FFF, 0x2AAA, 4}};
    // Kinds are made by casting 1 to 9, so a kind added or renumbered outside that range would not
    // be covered until the bounds change.
    for (int k = 1; k <= 9; ++k) {
        const auto kind = static_cast<FrameKind>(k);
        const bool sequenced = kind == FrameKind::I || kind == FrameKind::RR || kind == FrameKind::RNR;
        for (const auto &address : addresses)
            for (uint8_t nr = 0; nr < 8; ++nr)
                for (uint8_t ns = 0; ns < 8; ++ns)
                    for (int flags = 0; flags < 8; ++flags) {
                        HdlcFrame frame;
                        frame.Kind = kind;
                        frame.Segmented = flags & 1;
                        frame.PollFinal = flags & 2;
                        frame.Destination = address;
                        frame.Source = {0x10, 0, 1};
                        // Sequence numbers the kind does not carry stay 0; they would be lost on
                        // the wire and the parsed frame would differ from this one.
                        frame.ReceiveSequence = sequenced ? nr : 0;
                        frame.SendSequence = kind == FrameKind::I ? ns : 0;
                        // The information holds 7E, the flag value, to show that such a byte
                        // inside a frame does not end it.
                        if (flags & 4) frame.Information = Hex("7E 7D 00 FF 01");
                        const Bytes bytes = sextant::EncodeFrame(frame);
                        ASSERT_EQ(sextant::ParseFrame(bytes.data(), bytes.size()), frame)
                            << "kind " << k << ": " << ToHex(bytes);
                    }
    }
}

TEST(FrameCodec, ControlBytesOfEveryKind) {
    const struct {
        uint8_t control;
        FrameKind kind;
        bool pollFinal;
    } rows[] = {
        {0x73, FrameKind::UA, true},   {0x63, FrameKind::UA, false},  {0x1F, FrameKind::DM, true},
        {0x97, FrameKind::FRMR, true}, {0x93, FrameKind::SNRM, true}, {0x53, FrameKind::DISC, true},
        {0x13, FrameKind::UI, true},   {0x03, FrameKind::UI, false},  {0xF1, FrameKind::RR, true},
        {0xE5, FrameKind::RNR, false}, {0xFE, FrameKind::I, true},
    };
    for (const auto &row : rows) {
        char header[32];
        std::snprintf(header, sizeof header, "A0 07 21 03 %02X", row.control);
        const Bytes bytes = WithHcs(header);
        const HdlcFrame frame = sextant::ParseFrame(bytes.data(), bytes.size());
        EXPECT_EQ(frame.Kind, row.kind) << std::hex << int(row.control);
        EXPECT_EQ(frame.PollFinal, row.pollFinal) << std::hex << int(row.control);
    }
}

TEST(FrameCodec, RefusalTexts) {
    Bytes damagedFcs = Hex(Examples()[2].bytes);
    // This is the last FCS byte, just before the closing flag; the header and its HCS stay intact,
    // so the parser gets as far as the FCS.
    damagedFcs[damagedFcs.size() - 2] ^= 1;
    Bytes noClosing = Hex(Examples()[0].bytes);
    noClosing.back() = 0x7F;
    // Length 8 plus two flags makes the ten bytes present after the push, and the HCS was computed
    // over that length, so only the final byte is wrong.
    Bytes extraByte = WithHcs("A0 08 03 21 93");
    extraByte.push_back(0x00); // one byte too many, announced by the length field
    // Each row is meant to reach one particular check. In A1 07 the low bits of the first byte
    // belong to the length: 0x107 is 263. Address 02 04 06 has no byte with the low bit set and so
    // never ends, and length 2 leaves no room for an address. Lengths 4 and 6 stop before the
    // control byte and before the second HCS byte.
    const struct {
        Bytes bytes;
        const char *text;
    } rows[] = {
        {Hex("7E A0"), "Illegal length 2"},
        {{}, "Illegal length 0"},
        {Hex("7F A0 07 03 21 93 0F 01 7E"), "Illegal opening flag"},
        {Hex("7E B0 07 03 21 93 0F 01 7E"), "Illegal frame type"},
        {Hex("7E A0 08 03 21 93 0F 01 7E"), "Illegal length 8"},
        {Hex("7E A1 07 03 21 93 0F 01 7E"), "Illegal length 263"},
        {WithHcs("A0 07 03 21 0B"), "Illegal frame kind"},
        {Hex("7E A0 07 03 21 93 0F 02 7E"), "Illegal HCS"},
        {damagedFcs, "Illegal FCS"},
        {noClosing, "Illegal closing flag"},
        {extraByte, "Illegal closing flag"},
        {Hex("7E A0 05 02 04 06 7E"), "Illegal address"},
        {Hex("7E A0 02 7E"), "Illegal address"},
        {Hex("7E A0 04 03 21 7E"), "Frame too short for its header"},
        {Hex("7E A0 06 03 21 93 0F 7E"), "Frame too short for its header"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ParseText(row.bytes), row.text) << ToHex(row.bytes);
}

TEST(FrameCodec, EverySingleByteChangeIsRefused) {
    const std::set<std::string> known = {"Illegal frame type",
                                         "Illegal frame kind",
                                         "Illegal HCS",
                                         "Illegal FCS",
                                         "Illegal closing flag",
                                         "Illegal address",
                                         "Frame too short for its header"};
    for (const auto &example : Examples()) {
        const Bytes original = Hex(example.bytes);
        // The opening and closing flags are left out; the loop covers the bytes between them, each
        // with the 255 values it does not already have.
        for (size_t pos = 1; pos + 1 < original.size(); ++pos)
            for (int value = 0; value < 256; ++value) {
                if (value == original[pos]) continue;
                Bytes bytes = original;
                bytes[pos] = static_cast<uint8_t>(value);
                const std::string text = ParseText(bytes);
                // Length refusals carry a number, so they are matched by their beginning. An
                // accepted frame gives the empty string, which is not in the set, and so fails
                // here.
                EXPECT_TRUE(known.count(text) || text.rfind("Illegal length ", 0) == 0)
                    << example.name << " byte " << pos << " = " << value << ": \"" << text << "\"";
            }
    }
}

} // namespace
} // namespace sextant_test
