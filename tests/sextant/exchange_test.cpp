// SPDX-License-Identifier: MIT
// The exchange: segmentation both ways, sequence numbers, RR/RNR handling, polls, retransmission, the
// retry arithmetic and every failure text.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace sextant_test {
namespace {

class ExchangeTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        Connect();
    }
    // The kinds of the frames sent so far.
    std::vector<FrameKind> Kinds() const {
        std::vector<FrameKind> kinds;
        for (const auto &frame : server.sent)
            kinds.push_back(frame.Kind);
        return kinds;
    }
    void ExpectFailure(const char *text) {
        EXPECT_EQ(result.Code, 1);
        EXPECT_STREQ(result.Message, text);
    }
};

const Bytes kRequest = Hex("C0 01 C1 00 01 00 00 2A 00 00 FF 02 00");

Bytes Ramp(size_t n, uint8_t start = 0) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(start + i);
    return out;
}

TEST_F(ExchangeTest, OneFrameEachWay) {
    server.Then(IFrame(0, 1, WithResponseLlc(Hex("C4 01 C1 00 09 00"))));
    EXPECT_EQ(ToHex(Exchange(Hex("C0 01 C1"))), "C4 01 C1 00 09 00");
    EXPECT_EQ(result.Code, 0);
    ASSERT_EQ(server.sentBytes.size(), 1u);
    EXPECT_EQ(ToHex(server.sentBytes[0]), "7E A0 0F 03 21 10 44 52 E6 E6 00 C0 01 C1 23 CD 7E");
    EXPECT_EQ(Context().SendSequence, 1);
    EXPECT_EQ(Context().ReceiveSequence, 1);
}

TEST_F(ExchangeTest, EmptyRequestSendsRrAtOnce) {
    server.Then(IFrame(0, 0, WithResponseLlc(Hex("0F 00"))));
    EXPECT_EQ(ToHex(Exchange({})), "0F 00");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].Kind, FrameKind::RR);
    EXPECT_EQ(server.sent[0].ReceiveSequence, 0);
}

TEST_F(ExchangeTest, SegmentedRequest) {
    const Bytes request = Ramp(300);
    server.Then(RR(1)).Then(RR(2)).Then(IFrame(0, 3, WithResponseLlc(Hex("C5"))));
    EXPECT_EQ(ToHex(Exchange(request)), "C5");
    ASSERT_EQ(server.sent.size(), 3u);
    const size_t carried[] = {125, 128, 47};
    Bytes joined;
    for (size_t k = 0; k < 3; ++k) {
        const HdlcFrame &frame = server.sent[k];
        EXPECT_EQ(frame.Kind, FrameKind::I);
        EXPECT_EQ(frame.SendSequence, k);
        EXPECT_EQ(frame.ReceiveSequence, 0);
        EXPECT_EQ(frame.Segmented, k < 2);
        EXPECT_TRUE(frame.PollFinal);
        EXPECT_EQ(frame.Information.size(), carried[k] + (k == 0 ? 3 : 0));
        joined.insert(joined.end(), frame.Information.begin(), frame.Information.end());
    }
    Bytes expected = {0xE6, 0xE6, 0x00};
    expected.insert(expected.end(), request.begin(), request.end());
    EXPECT_EQ(joined, expected);
}

TEST_F(ExchangeTest, NegotiatedMaximumCutsTheRequest) {
    Connect(UA(Hex("81 80 0E 05 02 00 80 06 02 01 00 07 01 01 08 01 01")));
    server.Then(RR(1)).Then(IFrame(0, 2, WithResponseLlc({})));
    Exchange(Ramp(300));
    EXPECT_EQ(result.Code, 0) << result.Message;
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[0].Information.size(), 256u);
    EXPECT_EQ(server.sent[1].Information.size(), 47u);
}

TEST_F(ExchangeTest, SegmentedResponse) {
    server.Then(IFrame(0, 1, WithResponseLlc(Hex("01 02")), true)).Then(IFrame(1, 1, Hex("E6 E7 00 03")));
    // The prefix is removed once, from the front: later segments are taken as they are.
    EXPECT_EQ(ToHex(Exchange(kRequest)), "01 02 E6 E7 00 03");
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].Kind, FrameKind::RR);
    EXPECT_EQ(server.sent[1].ReceiveSequence, 1);
}

TEST_F(ExchangeTest, SequenceNumbersWrapModuloEight) {
    Bytes expected;
    for (uint8_t k = 0; k < 10; ++k) {
        const Bytes part = Ramp(100, static_cast<uint8_t>(k * 100));
        expected.insert(expected.end(), part.begin(), part.end());
        server.Then(IFrame(k % 8, 1, k == 0 ? WithResponseLlc(part) : part, k < 9));
    }
    EXPECT_EQ(Exchange(kRequest), expected);
    ASSERT_EQ(server.sent.size(), 10u);
    for (uint8_t k = 1; k < 10; ++k)
        EXPECT_EQ(server.sent[k].ReceiveSequence, k % 8);
    EXPECT_EQ(Context().ReceiveSequence, 2);

    // The next exchange goes on from V(S) 1 and V(R) 2.
    server.Then(IFrame(2, 2, WithResponseLlc(Hex("AA"))));
    EXPECT_EQ(ToHex(Exchange(kRequest)), "AA");
    EXPECT_EQ(server.sent.back().SendSequence, 1);
    EXPECT_EQ(server.sent.back().ReceiveSequence, 2);
}

// The response is assembled in storage the context keeps: a response after a failed one, or after a
// longer one, holds only its own bytes, and storage above 1 MiB is not kept.
TEST_F(ExchangeTest, ResponseStorageBetweenExchanges) {
    server.Then(IFrame(0, 1, WithResponseLlc(Ramp(300)), true)).Then(IFrame(3, 1, Ramp(10)));
    Exchange(kRequest);
    ExpectFailure("I N(S) synch lost");
    Connect();
    server.Then(IFrame(0, 1, WithResponseLlc(Hex("01 02"))));
    EXPECT_EQ(ToHex(Exchange(kRequest)), "01 02");

    Bytes expected;
    for (size_t k = 0; k < 600; ++k) { // 1.2 MB in 2000-byte fields
        const Bytes part = Ramp(2000, static_cast<uint8_t>(k));
        expected.insert(expected.end(), part.begin(), part.end());
        server.Then(IFrame(static_cast<uint8_t>((k + 1) % 8), 2, k == 0 ? WithResponseLlc(part) : part, k < 599));
    }
    EXPECT_EQ(Exchange(kRequest), expected);
    EXPECT_LE(Context().Response.capacity(), sextant::kKeptResponseStorage);
}

TEST_F(ExchangeTest, SilenceIsPolledThreeTimesThenFails) {
    Exchange(kRequest);
    ExpectFailure("Retry count exceeded");
    EXPECT_EQ(Kinds(), (std::vector<FrameKind>{FrameKind::I, FrameKind::RR, FrameKind::RR, FrameKind::RR}));
    EXPECT_EQ(server.getByteCalls, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Context().SendSequence, 1); // the values reached stay
}

TEST_F(ExchangeTest, PollsAfterSilenceOrDamageRecover) {
    Bytes damaged = IFrame(0, 1, WithResponseLlc(Hex("01")));
    damaged[9] ^= 0xFF;
    const struct {
        const char *name;
        std::vector<Bytes> before; // answers before the good one
    } rows[] = {
        {"one silence", {{}}},
        {"three silences", {{}, {}, {}}},
        {"damaged frames", {damaged, Hex("7E A0 07"), damaged}},
        {"truncated frame", {Bytes(damaged.begin(), damaged.begin() + 8)}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Connect();
        for (const auto &answer : row.before)
            server.Then(answer);
        server.Then(IFrame(0, 1, WithResponseLlc(Hex("01"))));
        EXPECT_EQ(ToHex(Exchange(kRequest)), "01");
        EXPECT_EQ(result.Code, 0) << result.Message;
        EXPECT_EQ(server.sent.size(), row.before.size() + 1);
        for (size_t k = 1; k < server.sent.size(); ++k) {
            EXPECT_EQ(server.sent[k].Kind, FrameKind::RR);
            EXPECT_EQ(server.sent[k].ReceiveSequence, 0);
        }
    }
}

// The FCS register runs while the bytes arrive, eight at a time with the rest one by one: for frames
// of every length around those groups, the intact frame is accepted and a frame with any one byte
// between the flags changed is refused (and polled again).
TEST_F(ExchangeTest, ReceivedFcsCoversEveryByteBetweenTheFlags) {
    for (size_t n = 1; n <= 20; ++n) {
        const Bytes apdu = Ramp(n, 0x40);
        const Bytes good = IFrame(0, 1, WithResponseLlc(apdu));
        for (size_t at = 0; at + 1 < good.size(); ++at) { // at 0: the intact frame alone
            SCOPED_TRACE("APDU of " + std::to_string(n) + " bytes, byte " + std::to_string(at) + " changed");
            Connect();
            if (at > 0) {
                Bytes damaged = good;
                damaged[at] ^= 0x01;
                server.Then(damaged);
            }
            server.Then(good);
            EXPECT_EQ(Exchange(kRequest), apdu);
            ASSERT_EQ(result.Code, 0) << result.Message;
            EXPECT_EQ(server.sent.size(), at > 0 ? 2u : 1u);
        }
    }
}

TEST_F(ExchangeTest, RrNamingTheLastIFrameAsksForItAgain) {
    server.Then(RR(0)).Then(IFrame(0, 1, WithResponseLlc(Hex("07"))));
    EXPECT_EQ(ToHex(Exchange(kRequest)), "07");
    ASSERT_EQ(server.sentBytes.size(), 2u);
    EXPECT_EQ(server.sentBytes[1], server.sentBytes[0]); // sent again unchanged

    // A second such RR exceeds the retry count (2 for each retransmission).
    Connect();
    server.Then(RR(0)).Then(RR(0));
    Exchange(kRequest);
    ExpectFailure("Retry count exceeded");
    EXPECT_EQ(server.sent.size(), 2u);

    // A retransmission and one poll after silence still fit; a second poll does not.
    Connect();
    server.Then(RR(0)).Silence(1).Then(IFrame(0, 1, WithResponseLlc({})));
    Exchange(kRequest);
    EXPECT_EQ(result.Code, 0) << result.Message;
    Connect();
    server.Then(RR(0)).Silence(2);
    Exchange(kRequest);
    ExpectFailure("Retry count exceeded");
    EXPECT_EQ(Kinds(), (std::vector<FrameKind>{FrameKind::I, FrameKind::I, FrameKind::RR}));
}

TEST_F(ExchangeTest, RetransmissionOfASegmentInTheMiddle) {
    server.Then(RR(1)).Then(RR(1)).Then(RR(2)).Then(IFrame(0, 3, WithResponseLlc(Hex("08"))));
    EXPECT_EQ(ToHex(Exchange(Ramp(300))), "08");
    ASSERT_EQ(server.sent.size(), 4u);
    EXPECT_EQ(server.sentBytes[2], server.sentBytes[1]);
    EXPECT_EQ(server.sent[2].SendSequence, 1);
    EXPECT_EQ(server.sent[3].SendSequence, 2);
    EXPECT_EQ(server.sent[3].Information.size(), 47u);
}

TEST_F(ExchangeTest, AnAcceptedAnswerResetsTheRetryCount) {
    // Three polls before each acknowledgement of a three-segment request: never more than 3 in a row.
    for (uint8_t k = 1; k <= 2; ++k)
        server.Silence(3).Then(RR(k));
    server.Silence(3).Then(IFrame(0, 3, WithResponseLlc(Hex("01"))));
    EXPECT_EQ(ToHex(Exchange(Ramp(300))), "01");
    EXPECT_EQ(server.sent.size(), 12u);
}

TEST_F(ExchangeTest, ReceiverNotReady) {
    // RNR: the library polls with RR until the server is ready, then goes on with the request.
    server.Then(RNR(1)).Then(RNR(1)).Then(RR(1)).Then(IFrame(0, 2, WithResponseLlc(Hex("09"))));
    EXPECT_EQ(ToHex(Exchange(Ramp(200))), "09");
    EXPECT_EQ(Kinds(), (std::vector<FrameKind>{FrameKind::I, FrameKind::RR, FrameKind::RR, FrameKind::I}));
    EXPECT_EQ(server.sent[3].SendSequence, 1);
}

TEST_F(ExchangeTest, SilenceWhileNotReadyCountsAtOnce) {
    server.Then(RNR(1)).Silence(4);
    Exchange(kRequest);
    ExpectFailure("Retry count exceeded");
    EXPECT_EQ(Kinds(), (std::vector<FrameKind>{FrameKind::I, FrameKind::RR, FrameKind::RR, FrameKind::RR,
                                               FrameKind::RR}));

    Connect();
    server.Then(RNR(1)).Silence(3).Then(IFrame(0, 1, WithResponseLlc({})));
    Exchange(kRequest);
    EXPECT_EQ(result.Code, 0) << result.Message;
}

TEST_F(ExchangeTest, EndlessRnrOrRrEndsAtThePollLimit) {
    const struct {
        const char *name;
        Bytes answer;
    } rows[] = {{"RNR", RNR(1)}, {"RR", RR(1)}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Connect();
        for (int k = 0; k < 400; ++k)
            server.Then(row.answer);
        Exchange(kRequest);
        ExpectFailure("Poll limit exceeded");
        EXPECT_EQ(server.sent.size(), 1u + 255u); // the I frame and 255 polls
        server.Clear();
    }
}

TEST_F(ExchangeTest, FailureTexts) {
    const Bytes segmentedRequest = Ramp(200);
    const struct {
        const char *text;
        Bytes request;
        std::vector<Bytes> answers;
    } rows[] = {
        {"Unexpected I frame", segmentedRequest, {IFrame(0, 1, WithResponseLlc({}))}},
        {"I N(S) synch lost", kRequest, {IFrame(1, 1, WithResponseLlc({}))}},
        {"I N(R) synch lost", kRequest, {IFrame(0, 0, WithResponseLlc({}))}},
        {"RNR synch lost", kRequest, {RNR(0)}},
        {"R synch lost", kRequest, {RR(5)}},
        {"R synch lost", kRequest, {RNR(1), RR(0)}}, // the last frame built is the RR poll
        {"Unexpected frame kind", kRequest, {Of(FrameKind::DM)}},
        {"Unexpected frame kind", kRequest, {Of(FrameKind::FRMR)}},
        {"Unexpected frame kind", kRequest, {Of(FrameKind::UA)}},
        {"Unexpected frame kind", kRequest, {Encode(FrameKind::UI, 0, 0, false, Hex("01"))}},
        {"LLC prefix missing in Response", kRequest, {IFrame(0, 1, Hex("E6 E6 00 01"))}},
        {"LLC prefix missing in Response", kRequest, {IFrame(0, 1, Hex("E6 E7"))}},
        {"LLC prefix missing in Response", kRequest, {IFrame(0, 1, {})}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        Connect();
        for (const auto &answer : row.answers)
            server.Then(answer);
        Exchange(row.request);
        ExpectFailure(row.text);
        EXPECT_EQ(HDLCState(&link), 1); // the exchange leaves the state alone
        server.Clear();
    }
}

TEST_F(ExchangeTest, FailureKeepsTheSequencesReached) {
    server.Then(IFrame(0, 1, WithResponseLlc(Hex("01")), true)).Then(Of(FrameKind::DM));
    Exchange(kRequest);
    ExpectFailure("Unexpected frame kind");
    EXPECT_EQ(Context().SendSequence, 1);
    EXPECT_EQ(Context().ReceiveSequence, 1);
}

} // namespace
} // namespace sextant_test
