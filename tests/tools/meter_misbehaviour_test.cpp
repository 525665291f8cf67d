// SPDX-License-Identifier: MIT
// The simulated meter's hostile behaviours for tests of clients: answers cut in half, endless data
// blocks, forged GCM tags (in the engine), and on the channel a trickle, an answer dropped in its
// middle and a wrapper header that announces 65535 bytes.
#include "meter_apdus.h"
#include "meter_socket.h"

namespace toolstest {
namespace {

using dlmsmeter::Misbehaviour;

constexpr int kWait = 10000; // ms; a bound on waits that end much sooner
const Bytes kGetClock = Hex("C001C100080000010000FF0200");
const Bytes kGetRegister = Hex("C001C100030100010800FF0200");

dlmsmeter::MeterConfig Misbehaving(Misbehaviour misbehaviour) {
    dlmsmeter::MeterConfig config;
    config.Misbehave = misbehaviour;
    return config;
}

TEST(MeterMisbehaviourTest, MalformedAnswersAreCutInHalf) {
    MeterLink link(Misbehaving(Misbehaviour::Malformed));
    ASSERT_EQ(link.Connected().Code, 0);
    EXPECT_EQ(Fields(link.Exchange(PlainAarq())).at(0xA2), Hex("020100")); // the association is sound
    EXPECT_EQ(link.Exchange(kGetRegister), Hex("C401C100")); // of C401C100 0600BC614E
    EXPECT_EQ(link.Exchange(Hex("C101C100030100010800FF020006000000FF")), Hex("C501"));
}

TEST(MeterMisbehaviourTest, EndlessBlocksNeverEnd) {
    MeterLink link(Misbehaving(Misbehaviour::EndlessBlocks));
    ASSERT_EQ(link.Connected().Code, 0);
    link.Exchange(PlainAarq());
    Bytes answer = link.Exchange(kGetRegister); // even a short value
    Bytes joined;
    for (uint32_t block = 1; block <= 50; ++block) {
        ASSERT_GE(answer.size(), 10u);
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 9), Concat({Hex("C402C1 00"), Counter(block), Hex("00")}));
        joined.insert(joined.end(), answer.begin() + 10, answer.end());
        answer = link.Exchange(Concat({Hex("C002C1"), Counter(block)}));
    }
    EXPECT_EQ(Bytes(joined.begin(), joined.begin() + 10), Hex("0600BC614E 0600BC614E")); // the value again and again
}

TEST(MeterMisbehaviourTest, ForgedTagsFailTheTagCheck) {
    dlmsmeter::MeterConfig config = Misbehaving(Misbehaviour::ForgedTag);
    config.Ciphered = true;
    config.Security = {kMeterTitle, kEkText, kAkText};
    MeterLink link(config);
    ASSERT_EQ(link.Connected().Code, 0);
    const Bytes aarq = Aarq(Concat({Context(3), Tlv(0xA6, Tlv(0x04, kClientTitle)),
                                    UserInformation(Tlv(0x21, Seal(kClientTitle, 1, Hex("01000000065F1F0400007E1F04B0"))))}));
    const Bytes user = Fields(link.Exchange(aarq)).at(0xBE);
    ASSERT_GE(user.size(), 2u);
    // The InitiateResponse opens; the answer to the Get carries a tag OpenSSL refuses.
    EXPECT_EQ(Open(Unwrap(Bytes(user.begin() + 2, user.end()), 0x28), kMeterTitle), Hex("0800065F1F0400001E1D04000007"));
    const Bytes frame = Unwrap(link.Exchange(Tlv(0xC8, Seal(kClientTitle, 2, kGetRegister))), 0xCC);
    ASSERT_GE(frame.size(), 17u);
    Bytes plain;
    EXPECT_FALSE(GcmOpen(kEk, Concat({kMeterTitle, Bytes(frame.begin() + 1, frame.begin() + 5)}), Concat({{0x30}, kAk}),
                         Bytes(frame.begin() + 5, frame.end() - 12), Bytes(frame.end() - 12, frame.end()), plain));
    EXPECT_EQ(plain, Hex("C401C100 0600BC614E")); // only the tag is wrong
}

TEST(MeterMisbehaviourTest, DropMidResponseSendsHalfThenHangsUp) {
    const auto meter = StartMeter({"--tcp", "0", "--wrapper", "--misbehave", "drop-mid-response"});
    ASSERT_TRUE(meter->Started());
    MeterPeer peer(meter->FirstLine());
    peer.Send(Wrapped(16, 1, PlainAarq()));
    const Bytes header = peer.Read(8, kWait);
    ASSERT_EQ(header.size(), 8u);
    peer.Read(size_t(header[6] << 8 | header[7]), kWait); // the association is answered whole
    peer.Send(Wrapped(16, 1, kGetClock));
    // Half of the 26 bytes (header and Get-Response-Normal with the date-time), then the end.
    EXPECT_EQ(peer.Read(100, kWait), Hex("0001 0001 0010 0012 C401C100 09"));
    EXPECT_TRUE(peer.Closed(kWait));
}

TEST(MeterMisbehaviourTest, TrickleAndSlowHeaderSendTheirFirstBytes) {
    struct Case {
        std::vector<std::string> Args;
        Bytes Request;
        Bytes First; // the first bytes of the answer
    };
    const Case cases[] = {
        // HDLC over TCP: the UA to a SNRM, one byte at a time
        {{"--tcp", "0", "--misbehave", "trickle"}, Hex("7E A0 07 03 21 93 0F 01 7E"), Hex("7EA0")},
        // the wrapper header announces 65535 bytes
        {{"--tcp", "0", "--wrapper", "--misbehave", "slow-header"}, Wrapped(16, 1, PlainAarq()), Hex("0001 0001 0010 FFFF")},
    };
    for (const Case &c : cases) {
        const auto meter = StartMeter(c.Args);
        ASSERT_TRUE(meter->Started());
        MeterPeer peer(meter->FirstLine());
        peer.Send(c.Request);
        EXPECT_EQ(peer.Read(c.First.size(), kWait), c.First) << c.Args.back();
    }
}

} // namespace
} // namespace toolstest
