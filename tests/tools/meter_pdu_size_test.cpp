// SPDX-License-Identifier: MIT
// The maximum PDU sizes of an association on the simulated meter: it announces its own maximum
// receive PDU in the InitiateResponse, refuses a longer request with the exception pdu-too-long (or
// ignores it, when told to misbehave so), and never answers with more than the smaller of the client's
// proposal and its own limit, plain or ciphered.
#include "meter_apdus.h"

namespace toolstest {
namespace {

constexpr uint32_t kProposed = 0x007E1F;
const Bytes kGetProfile = Hex("C001C100070100630100FF0200");

dlmsmeter::MeterConfig Config(unsigned maxPdu) {
    dlmsmeter::MeterConfig config;
    config.MaxPdu = maxPdu;
    return config;
}

Bytes Associate(MeterLink &link, uint16_t clientMaxPdu) {
    return link.Exchange(Aarq(Concat({Context(1), UserInformation(InitiateRequest(kProposed, clientMaxPdu))})));
}

// A Set-Request-Normal of the data object 0.0.128.0.0.255 with an octet string of `valueSize` bytes.
Bytes SetOf(size_t valueSize) {
    Bytes request = Hex("C101C1 0001 0000800000FF 02 00 09");
    dlmstool::AppendLength(request, valueSize);
    request.resize(request.size() + valueSize, 0x5A);
    return request;
}

TEST(MeterPduSizeTest, AnnouncesItsMaximumAndRefusesLongerRequests) {
    MeterLink link(Config(200));
    ASSERT_EQ(link.Connected().Code, 0);
    EXPECT_EQ(Fields(Associate(link, 1200)).at(0xBE), Hex("040E 0800065F1F0400001E1D 00C8 0007"));
    // 200 bytes are taken, 201 refused; the association goes on.
    EXPECT_EQ(SetOf(184).size(), 200u);
    EXPECT_EQ(link.Exchange(SetOf(184)), Hex("C501C100"));
    EXPECT_EQ(link.Exchange(SetOf(185)), Hex("D80104"));
    EXPECT_EQ(link.Exchange(SetOf(70000)), Hex("D80104")); // in 547 frames, more than any PDU
    EXPECT_EQ(link.Exchange(Hex("C001C100030100010800FF0200")), Hex("C401C100 0600BC614E"));
}

TEST(MeterPduSizeTest, DropOversizeLeavesTheRequestUnanswered) {
    dlmsmeter::MeterConfig config = Config(200);
    config.Misbehave = dlmsmeter::Misbehaviour::DropOversize;
    MeterLink link(config);
    ASSERT_EQ(link.Connected().Code, 0);
    Associate(link, 1200);
    std::string failure;
    EXPECT_TRUE(link.Exchange(SetOf(185), &failure).empty());
    EXPECT_FALSE(failure.empty());
    dlmsmeter::MeterEngine engine(config);
    EXPECT_EQ(engine.Handle(Aarq(Concat({Context(1), UserInformation(InitiateRequest(kProposed, 1200))})))[0], 0x61);
    EXPECT_TRUE(engine.Handle(SetOf(185)).empty());
    EXPECT_EQ(engine.Handle(SetOf(184)), Hex("C501C100"));
}

TEST(MeterPduSizeTest, AnswersNeverExceedTheSmallerMaximum) {
    struct Case {
        unsigned MeterMax;
        uint16_t ClientMax;
        size_t Limit;
    };
    for (const Case c : {Case{1024, 64, 64}, Case{1024, 100, 100}, Case{300, 1200, 300}, Case{1024, 0, 1024}}) {
        MeterLink link(Config(c.MeterMax));
        ASSERT_EQ(link.Connected().Code, 0);
        Associate(link, c.ClientMax); // 0: the client sets no limit of its own
        unsigned blocks = 0;
        std::vector<size_t> sizes;
        EXPECT_EQ(GetInBlocks(link, kGetProfile, &blocks, &sizes), ExpectedProfile(240));
        for (size_t size : sizes)
            EXPECT_LE(size, c.Limit) << c.MeterMax << " " << c.ClientMax;
        EXPECT_GE(sizes.front(), c.Limit - 2); // the blocks fill the room, up to a shorter length field
    }
}

TEST(MeterPduSizeTest, CipheredAnswersStayWithinTheClientsMaximum) {
    dlmsmeter::MeterConfig config;
    config.Ciphered = true;
    config.Security = {kMeterTitle, kEkText, kAkText};
    MeterLink link(config);
    ASSERT_EQ(link.Connected().Code, 0);
    const Bytes aarq = Aarq(Concat({Context(3), Tlv(0xA6, Tlv(0x04, kClientTitle)),
                                    UserInformation(Tlv(0x21, Seal(kClientTitle, 1, InitiateRequest(kProposed, 100))))}));
    ASSERT_EQ(Fields(link.Exchange(aarq)).at(0xA2), Hex("020100"));
    uint32_t next = 2;
    unsigned blocks = 0;
    std::vector<size_t> sizes;
    const Bytes profile = GetInBlocks(
        link, kGetProfile, [&](const Bytes &apdu) { return Tlv(0xC8, Seal(kClientTitle, next++, apdu)); },
        [&](const Bytes &answer) { return Open(Unwrap(answer, 0xCC), kMeterTitle); }, &blocks, &sizes);
    EXPECT_EQ(profile, ExpectedProfile(240));
    for (size_t size : sizes)
        EXPECT_LE(size, 100u);
}

} // namespace
} // namespace toolstest
