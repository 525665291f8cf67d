// SPDX-License-Identifier: MIT
// The simulated meter as libsextant's client sees it over the in-memory link, with request and
// response bytes written out here and the ciphering checked by OpenSSL: association with no, low
// and HIGH_SECURITY_GMAC authentication, Get in data blocks over segmented frames, glo-ciphering
// with the refusal of repeated counters, and the HDLC server's addressing and segmentation.
#include <ctime>
#include <map>

#include "meter_apdus.h"
#include "tools/common/apdu_bytes.h"

namespace toolstest {
namespace {

using dlmsmeter::Authentication;
using dlmsmeter::MeterConfig;

const Bytes kInitiateRequest = Hex("01000000065F1F0400007E1F04B0"); // proposes 1200-byte PDUs
const Bytes kGetClock = Hex("C001C100080000010000FF0200");
const Bytes kGetProfile = Hex("C001C100070100630100FF0200");

Bytes Glo(uint8_t tag, const Bytes &frame) {
    return Tlv(tag, frame);
}

MeterConfig PlainConfig() {
    MeterConfig config;
    config.MaxPdu = 1024;
    return config;
}

const Bytes kPlainAarq = Aarq(Concat({Context(1), UserInformation(kInitiateRequest)}));

TEST(MeterEngineTest, PlainAssociationAndClock) {
    MeterLink link(PlainConfig(), 16, [] { return std::time_t(1767268800); }); // 2026-01-01 12:00 UTC
    ASSERT_EQ(link.Connected().Code, 0) << link.Connected().Message;
    // Accepted; conformance: what was proposed and the meter has (block transfer with get, set and
    // action, multiple references, get, set, selective access, action); the meter receives 1024-byte PDUs.
    EXPECT_EQ(link.Exchange(kPlainAarq),
              Hex("6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F0400001E1D04000007"));
    const Bytes clock = link.Exchange(kGetClock);
    ASSERT_EQ(clock.size(), 18u);
    EXPECT_EQ(Bytes(clock.begin(), clock.begin() + 6), Hex("C401C100090C"));
    EXPECT_EQ(clock[6] << 8 | clock[7], 2026);
    EXPECT_EQ(clock[10], 4); // Thursday
    // Attribute 1 of every object is its logical name; the register has its scaler and unit.
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0100")), Hex("C401C10009060100010800FF"));
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0300")), Hex("C401C10002020F00161E"));
    // Unknown object, wrong class, unknown attribute.
    EXPECT_EQ(link.Exchange(Hex("C001C100030100020800FF0200")), Hex("C401C10104"));
    EXPECT_EQ(link.Exchange(Hex("C001C100040100010800FF0200")), Hex("C401C10109"));
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0900")), Hex("C401C10103"));
    // Set and Action on the register.
    EXPECT_EQ(link.Exchange(Hex("C101C100030100010800FF020006000000FF")), Hex("C501C100"));
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0200")), Hex("C401C10006000000FF"));
    EXPECT_EQ(link.Exchange(Hex("C101C100030100010800FF0200110F")), Hex("C501C10C")); // type unmatched
    EXPECT_EQ(link.Exchange(Hex("C301C100030100010800FF01010F00")), Hex("C701C10000"));
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0200")), Hex("C401C1000600000000"));
    // Release; then requests are refused until the next association.
    EXPECT_EQ(link.Exchange(Hex("6203800100")), Hex("6303800100"));
    EXPECT_EQ(link.Exchange(kGetClock), Hex("D80101"));
    EXPECT_EQ(link.Exchange(Hex("E000")), Hex("D80202")); // a service the meter does not know
}

TEST(MeterEngineTest, ProfileInDataBlocksOverSegmentedFrames) {
    MeterLink link(PlainConfig());
    ASSERT_EQ(link.Connected().Code, 0);
    link.Exchange(kPlainAarq);
    unsigned blocks = 0;
    const Bytes profile = GetInBlocks(link, kGetProfile, &blocks);
    EXPECT_EQ(profile, ExpectedProfile(240));
    EXPECT_GT(profile.size(), 5000u);
    EXPECT_GE(blocks, 5u); // 1024-byte PDUs, each carried in several 128-byte frames
    // A block number out of turn ends the transfer; asking for a block without one in progress fails.
    link.Exchange(kGetProfile);
    EXPECT_EQ(link.Exchange(Hex("C002C100000005")), Hex("C402C1010000000501"
                                                        "13"));
    EXPECT_EQ(link.Exchange(Hex("C002C100000002")), Hex("C402C1010000000201"
                                                        "10"));
}

TEST(MeterEngineTest, EveryAddressSize) {
    for (const dlmstool::ServerAddress address :
         {dlmstool::ServerAddress{1, 0, 1}, dlmstool::ServerAddress{1, 17, 2},
          dlmstool::ServerAddress{0x1FF, 0x2000, 4}}) {
        MeterConfig config = PlainConfig();
        config.Address = address;
        MeterLink link(config);
        ASSERT_EQ(link.Connected().Code, 0) << address.Size << ": " << link.Connected().Message;
        EXPECT_EQ(link.Exchange(kPlainAarq).size(), 43u) << address.Size;
    }
}

TEST(MeterEngineTest, SegmentedRequestAndAddressing) {
    MeterConfig config = PlainConfig();
    config.Address = {1, 17, 2};
    config.ClientAddress = 16;
    {
        MeterLink other(config, 17); // not the client the meter serves
        EXPECT_EQ(other.Connected().Code, 1);
        EXPECT_STREQ(other.Connected().Message, "No response to SNRM");
    }
    MeterLink link(config);
    ASSERT_EQ(link.Connected().Code, 0) << link.Connected().Message;
    link.Exchange(kPlainAarq);
    // A 330-byte Set request crosses three 128-byte frames; the meter gathers it and answers.
    Bytes set = Hex("C101C100080000010000FF0200098201 2C");
    set.resize(set.size() + 300, 0xAA);
    EXPECT_EQ(link.Exchange(set), Hex("C501C10C"));
    link.Meter().SetSilent(true);
    std::string failure;
    link.Exchange(kGetClock, &failure);
    EXPECT_EQ(failure, "Retry count exceeded");
}

TEST(MeterEngineTest, LowLevelAuthentication) {
    MeterConfig config = PlainConfig();
    config.Auth = Authentication::Low;
    config.Password = "12345678";
    MeterLink link(config);
    ASSERT_EQ(link.Connected().Code, 0);
    const auto aarq = [](const Bytes &mechanism, const std::string &password) {
        Bytes content = Concat({Context(1), mechanism});
        if (!password.empty())
            content = Concat({content, Tlv(0xAC, Tlv(0x80, Bytes(password.begin(), password.end())))});
        return Aarq(Concat({content, UserInformation(kInitiateRequest)}));
    };
    struct Case {
        Bytes Request;
        uint8_t Result, Diagnostic;
    };
    const Case cases[] = {
        {aarq(Mechanism(1), "12345678"), 0, 0},
        {aarq(Mechanism(1), "87654321"), 1, 13}, // authentication-failure
        {aarq({}, ""), 1, 12},                   // authentication-mechanism-name-required
        {aarq(Mechanism(5), "12345678"), 1, 11}, // not the mechanism the meter uses
        {Aarq(Concat({Context(3), Mechanism(1), Tlv(0xAC, Tlv(0x80, Hex("3132333435363738"))),
                      UserInformation(kInitiateRequest)})),
         1, 2}, // application-context-name-not-supported
        {Aarq(Concat({Context(1), Mechanism(1), Tlv(0xAC, Tlv(0x80, Hex("3132333435363738"))),
                      UserInformation(Hex("01000000055F1F0400007E1F04B0"))})),
         1, 1}, // DLMS version 5
    };
    for (const Case &c : cases) {
        auto fields = Fields(link.Exchange(c.Request));
        EXPECT_EQ(fields[0xA2], (Bytes{0x02, 0x01, c.Result}));
        EXPECT_EQ(fields[0xA3], (Bytes{0xA1, 0x03, 0x02, 0x01, c.Diagnostic}));
    }
    // The version refusal carries the initiate error DlmsVersionTooLow.
    EXPECT_EQ(Fields(link.Exchange(cases[5].Request))[0xBE], Hex("04040E010601"));
}

class CipheredMeterTest : public ::testing::Test {
protected:
    CipheredMeterTest() : link_(Config()) {}
    static MeterConfig Config() {
        MeterConfig config = PlainConfig();
        config.Ciphered = true;
        config.Auth = Authentication::HighGmac;
        config.Security = {kMeterTitle, "000102030405060708090A0B0C0D0E0F",
                           "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"};
        config.FirstCounter = 100;
        return config;
    }
    // Sends a glo-ciphered request with the client counter `ic`; returns the deciphered answer.
    Bytes Ciphered(const Bytes &apdu, uint32_t ic, uint32_t *meterCounter = nullptr) {
        const Bytes answer = link_.Exchange(Glo(uint8_t(apdu[0] + 8), Seal(kClientTitle, ic, apdu)));
        if (answer.empty() || answer[0] == 0xD8) return answer;
        return Open(Unwrap(answer, uint8_t(apdu[0] + 12)), kMeterTitle,
                    meterCounter); // the response's glo tag
    }
    // AARQ with LN_WITH_CIPHERING, HIGH_SECURITY_GMAC and the challenge; returns StoC.
    Bytes Associate() {
        const Bytes aarq = Aarq(Concat(
            {Context(3), Tlv(0xA6, Tlv(0x04, kClientTitle)), Mechanism(5), Tlv(0xAC, Tlv(0x80, challenge_)),
             UserInformation(Glo(0x21, Seal(kClientTitle, 1, kInitiateRequest)))}));
        auto fields = Fields(link_.Exchange(aarq));
        EXPECT_EQ(fields[0xA2], Hex("020100"));
        EXPECT_EQ(fields[0xA4], Concat({Hex("0408"), kMeterTitle}));
        EXPECT_EQ(fields[0x89], Hex("60857405080205"));
        uint32_t ic = 0;
        const Bytes user = fields[0xBE];
        EXPECT_GE(user.size(), 4u);
        EXPECT_EQ(Open(Unwrap(Bytes(user.begin() + 2, user.end()), 0x28), kMeterTitle, &ic),
                  Hex("0800065F1F0400001E1D04000007"));
        EXPECT_EQ(ic, 100u);
        const Bytes stoc = fields[0xAA];
        EXPECT_EQ(stoc.size(), 18u);
        return stoc.size() == 18 ? Bytes(stoc.begin() + 2, stoc.end()) : Bytes{};
    }
    Bytes ReplyToChallenge(const Bytes &answer) {
        return Concat({Hex("C301C1000F0000280000FF01010911"), answer});
    }
    MeterLink link_;
    const Bytes challenge_ = Hex("0102030405060708090A0B0C0D0E0F10");
};

TEST_F(CipheredMeterTest, HighSecurityGmacThenProfileInCipheredBlocks) {
    ASSERT_EQ(link_.Connected().Code, 0);
    const Bytes stoc = Associate();
    uint32_t ic = 0;
    // Nothing is readable before the client answered the challenge.
    EXPECT_EQ(Ciphered(kGetClock, 2, &ic), Hex("C401C10103"));
    EXPECT_EQ(ic, 101u);
    // f(StoC) through method 1 of the association object; the meter proves itself with f(CtoS).
    const Bytes response = Ciphered(ReplyToChallenge(Gmac(kClientTitle, 3, stoc)), 4, &ic);
    EXPECT_EQ(response, Concat({Hex("C701C10001000911"), Gmac(kMeterTitle, 102, challenge_)}));
    EXPECT_EQ(ic, 103u);
    EXPECT_EQ(Ciphered(kGetClock, 5).size(), 18u);
    // A repeated or lower counter is refused with the counter the meter expects next.
    EXPECT_EQ(Ciphered(kGetClock, 5), Hex("D8010600000006"));
    EXPECT_EQ(Ciphered(kGetClock, 1), Hex("D8010600000006"));
    // A frame whose tag does not match.
    Bytes forged = Glo(0xC8, Seal(kClientTitle, 9, kGetClock));
    forged.back() ^= 1;
    EXPECT_EQ(link_.Exchange(forged), Hex("D80105"));
    // A request in clear is not served on a ciphered association.
    EXPECT_EQ(link_.Exchange(kGetClock), Hex("D80101"));
    uint32_t next = 10;
    unsigned blocks = 0;
    const Bytes profile = GetInBlocks(
        link_, kGetProfile, [&](const Bytes &apdu) { return Glo(0xC8, Seal(kClientTitle, next++, apdu)); },
        [&](const Bytes &answer) { return Open(Unwrap(answer, 0xCC), kMeterTitle); }, &blocks);
    EXPECT_EQ(profile, ExpectedProfile(240));
    EXPECT_GE(blocks, 5u);
}

TEST_F(CipheredMeterTest, WrongAnswerToTheChallengeEndsTheAssociation) {
    ASSERT_EQ(link_.Connected().Code, 0);
    const Bytes stoc = Associate();
    Bytes wrong = Gmac(kClientTitle, 3, stoc);
    wrong.back() ^= 0x80;
    EXPECT_EQ(Ciphered(ReplyToChallenge(wrong), 2), Hex("C701C10300"));
    EXPECT_EQ(link_.Exchange(Glo(0xC8, Seal(kClientTitle, 3, kGetClock))), Hex("D80101"));
}

TEST_F(CipheredMeterTest, ReplayedInitiateRequestIsRefused) {
    ASSERT_EQ(link_.Connected().Code, 0);
    Associate();
    // The same AARQ again carries counter 1 again.
    const Bytes replay = Aarq(Concat({Context(3), Tlv(0xA6, Tlv(0x04, kClientTitle)), Mechanism(5),
                                      Tlv(0xAC, Tlv(0x80, challenge_)),
                                      UserInformation(Glo(0x21, Seal(kClientTitle, 1, kInitiateRequest)))}));
    auto fields = Fields(link_.Exchange(replay));
    EXPECT_EQ(fields[0xA2], Hex("020101"));
    EXPECT_EQ(fields[0xBE], Hex("04040E010006")); // application-reference: deciphering error
}

} // namespace
} // namespace toolstest
