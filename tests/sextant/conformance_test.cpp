// SPDX-License-Identifier: MIT
// Behaviour pinned against independently computed wire bytes and scripted servers: the command frames
// for every server address size, the parser's order of checks, how much TransmitFrame reads, the UA
// parameters at their bounds, segmentation boundaries both ways, scenarios of the retry arithmetic and
// sequence numbers, and the state and callback rules outside the connect procedure itself.
#include <gtest/gtest.h>

#include <string>

#include "link_fixture.h"
#include "sextant/exception.h"

namespace sextant_test {
namespace {

// The frames sent, one word each: "I<N(S)>/<N(R)>" for I frames (a '+' when segmented), "RR<N(R)>".
std::string Summary(const std::vector<HdlcFrame> &frames) {
    std::string out;
    for (const auto &frame : frames) {
        if (!out.empty()) out += ' ';
        if (frame.Kind == FrameKind::I)
            out += "I" + std::to_string(frame.SendSequence) + "/" + std::to_string(frame.ReceiveSequence) +
                   (frame.Segmented ? "+" : "");
        else if (frame.Kind == FrameKind::RR)
            out += "RR" + std::to_string(frame.ReceiveSequence);
        else
            out += "kind" + std::to_string(static_cast<int>(frame.Kind));
    }
    return out;
}

// A frame with an FCS behind an empty information field: the FCS covers format through HCS.
const char kEmptyInformationWithFcs[] = "7E A0 09 03 21 10 DE 19 47 0F 7E";

TEST(WireForms, CommandFramesForEveryAddressSize) {
    // Expected bytes computed with a bit-by-bit FCS outside the library.
    const struct {
        int32_t client, size, upper, lower;
        const char *snrm, *rr, *disc;
    } rows[] = {
        {0x10, 1, 0x01, 0, "7E A0 07 03 21 93 0F 01 7E", "7E A0 07 03 21 11 15 A6 7E",
         "7E A0 07 03 21 53 03 C7 7E"},
        {0x90, 1, 0x01, 0, "7E A0 07 03 21 93 0F 01 7E", "7E A0 07 03 21 11 15 A6 7E",
         "7E A0 07 03 21 53 03 C7 7E"}, // client: only the low seven bits go out
        {0x10, 1, 0x1FF, 0x55, "7E A0 07 FF 21 93 98 28 7E", "7E A0 07 FF 21 11 82 8F 7E",
         "7E A0 07 FF 21 53 94 EE 7E"}, // size 1: the lower address is not sent
        {0x10, 2, 0x01, 0x11, "7E A0 08 02 23 21 93 BD 64 7E", "7E A0 08 02 23 21 11 A7 C3 7E",
         "7E A0 08 02 23 21 53 B1 A2 7E"},
        {0x10, 2, 0xFF, 0x1234, "7E A0 08 FE 69 21 93 AE F1 7E", "7E A0 08 FE 69 21 11 B4 56 7E",
         "7E A0 08 FE 69 21 53 A2 37 7E"},
        {0x10, 4, 0x01, 0x1234, "7E A0 0A 00 02 48 69 21 93 7B F7 7E", "7E A0 0A 00 02 48 69 21 11 61 50 7E",
         "7E A0 0A 00 02 48 69 21 53 77 31 7E"},
        {0x10, 4, 0x3FFF, 0x3FFF, "7E A0 0A FE FE FE FF 21 93 4A 93 7E",
         "7E A0 0A FE FE FE FF 21 11 50 34 7E", "7E A0 0A FE FE FE FF 21 53 46 55 7E"},
        {0x10, 4, 0xC001, 0x4000, "7E A0 0A 00 02 00 01 21 93 9B C7 7E",
         "7E A0 0A 00 02 00 01 21 11 81 60 7E",
         "7E A0 0A 00 02 00 01 21 53 97 01 7E"}, // size 4: fourteen bits of each address
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.snrm);
        ScriptServer server;
        HDLCLink link = server.Link();
        link.ClientAddress = row.client;
        link.ServerAddressSize = row.size;
        link.ServerUpperAddress = row.upper;
        link.ServerLowerAddress = row.lower;
        HDLCResult result{};
        ASSERT_NE(HDLCCreateInstance(&link), nullptr);
        server.Then(UA()); // the UA comes from other addresses than the SNRM went to: not compared
        HDLCConnect(&link, &result);
        EXPECT_EQ(result.Code, 0) << result.Message;
        HDLCPoll(&link, &result);
        HDLCDisconnect(&link, &result);
        HDLCDestroyInstance(&link);
        ASSERT_EQ(server.sentBytes.size(), 3u);
        EXPECT_EQ(ToHex(server.sentBytes[0]), row.snrm);
        EXPECT_EQ(ToHex(server.sentBytes[1]), row.rr);
        EXPECT_EQ(ToHex(server.sentBytes[2]), row.disc);
    }
}

TEST(WireForms, FrameLengthKeepsItsLowElevenBits) {
    HdlcFrame frame;
    frame.Kind = FrameKind::I;
    frame.Destination = {0x01, 0, 1};
    frame.Source = {0x10, 0, 1};
    frame.Information.assign(2100, 0xAA); // frame length 2109 = 0x83D
    for (bool segmented : {false, true}) {
        frame.Segmented = segmented;
        const Bytes bytes = sextant::EncodeFrame(frame);
        EXPECT_EQ(bytes.size(), 2111u);
        EXPECT_EQ(ToHex(Bytes(bytes.begin(), bytes.begin() + 3)), segmented ? "7E A8 3D" : "7E A0 3D");
    }
}

TEST(ParserOrder, FirstFailingCheckNamesTheFault) {
    Bytes hcsAndFcs = Hex("7E A0 0F 03 21 10 44 52 E6 E6 00 C0 01 C1 23 CD 7E");
    hcsAndFcs[6] ^= 1;
    hcsAndFcs[14] ^= 1;
    Bytes fcsAndClosing = Hex("7E A0 0F 03 21 10 44 52 E6 E6 00 C0 01 C1 23 CD 7E");
    fcsAndClosing[14] ^= 1;
    fcsAndClosing[16] = 0x7F;
    Bytes emptyFcsDamaged = Hex(kEmptyInformationWithFcs);
    emptyFcsDamaged[8] ^= 1;
    const struct {
        Bytes bytes;
        const char *text; // "" parses
    } rows[] = {
        {Hex("7F B0"), "Illegal length 2"},                          // length before the flag
        {Hex("7F B0 07 03 21 93 0F 01 7E"), "Illegal opening flag"}, // flag before the type
        {Hex("7E B0 08 03 21 93 0F 01 7E"), "Illegal frame type"},   // type before the length field
        {Hex("7E A0 08 03 21 0B 0F 01 7E"), "Illegal length 8"},     // length field before the kind
        {Hex("7E A0 07 03 21 0B 00 00 7E"), "Illegal frame kind"},   // kind before the HCS
        {hcsAndFcs, "Illegal HCS"},                                  // HCS before the FCS
        {fcsAndClosing, "Illegal FCS"},                              // FCS before the closing flag
        {Hex("7E A0 07 03 21 93 0F 02 7F"), "Illegal HCS"},          // HCS before the closing flag
        // Two bytes between the HCS and the closing flag: an FCS behind an empty information field.
        {Hex(kEmptyInformationWithFcs), ""},
        {emptyFcsDamaged, "Illegal FCS"},
        // A UA without the final bit between two-byte addresses; a segmented RR.
        {Hex("7E A0 09 02 05 06 09 63 1E 64 7E"), ""},
        {Hex("7E A8 07 21 03 F1 3B BD 7E"), ""},
    };
    for (const auto &row : rows) {
        std::string refusal;
        try {
            sextant::ParseFrame(row.bytes.data(), row.bytes.size());
        } catch (const sextant::SextantException &e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, row.text) << ToHex(row.bytes);
    }

    const Bytes empty = Hex(kEmptyInformationWithFcs);
    const HdlcFrame parsed = sextant::ParseFrame(empty.data(), empty.size());
    EXPECT_TRUE(parsed.Information.empty());
    const Bytes segmentedRr = Hex("7E A8 07 21 03 F1 3B BD 7E");
    const HdlcFrame rr = sextant::ParseFrame(segmentedRr.data(), segmentedRr.size());
    EXPECT_EQ(rr.Kind, FrameKind::RR);
    EXPECT_TRUE(rr.Segmented);
    EXPECT_EQ(rr.ReceiveSequence, 7);
}

using Connecting = LinkFixture;

TEST_F(Connecting, AnswerIsReadUpToItsAnnouncedLengthAndNoFurther) {
    Bytes uaWithInformation = UA(Hex("81 80 05 06 01 40"));
    Bytes damagedFcs = uaWithInformation;
    damagedFcs[damagedFcs.size() - 2] ^= 1;
    Bytes badClosing = uaWithInformation;
    badClosing.back() = 0x00;
    const Bytes ua = UA();
    Bytes withTrailer = ua;
    withTrailer.insert(withTrailer.end(), {0x7E, 0x7E, 0xA0});
    HdlcFrame elsewhere; // a UA without the final bit, from and to addresses of other sizes
    elsewhere.Kind = FrameKind::UA;
    elsewhere.Destination = {0x55, 0, 1};
    elsewhere.Source = {0x1234, 0x0ABC, 4};
    const struct {
        Bytes answer;
        int getByteCalls;
        const char *text; // "" connects
    } rows[] = {
        {UA(), 9, ""},
        {withTrailer, 9, ""},
        {sextant::EncodeFrame(elsewhere), 12, ""},
        {Bytes(ua.begin(), ua.begin() + 5), 6, "Illegal length 7"}, // cut short: the 0 ends it
        {Hex("7E A0"), 3, "Illegal length 2"},
        {Hex("7E A0 00 03 21 73"), 3, "Illegal length 0"}, // a frame length of 0 announces 2 bytes
        {Hex("7E A0 01 03 21 73"), 3, "Illegal address"},  // ... of 1: three bytes, no address in them
        {Hex("7E A0 05 03 21 73 00 00 7E"), 7, "Frame too short for its header"},
        {Hex("7E A7 FF"), 4, "Illegal length 2047"}, // 2049 bytes announced, none more delivered
        {damagedFcs, 17, "Illegal FCS"},
        {badClosing, 17, "Illegal closing flag"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(ToHex(row.answer));
        server.getByteCalls.clear();
        server.Then(row.answer);
        HDLCConnect(&link, &result);
        EXPECT_STREQ(result.Message, row.text);
        EXPECT_EQ(result.Code, row.text[0] ? 1 : 0);
        EXPECT_EQ(server.getByteCalls, std::vector<int>{row.getByteCalls});
    }
}

TEST_F(Connecting, LinkParametersAtTheirBounds) {
    const struct {
        int32_t serverSize;
        const char *information;
        uint32_t maxInfo;
    } rows[] = {
        {1, "01", 128},
        {1, "81 80", 128},
        {1, "00 00 00 06 01 40", 64},                                // the group bytes are not checked
        {1, "81 80 0C 05 02 02 00 07 04 00 00 00 07 08 01 07", 128}, // only 6 matters
        {1, "81 80 08 06 02 00 80 06 01 20", 32},                    // a repeated parameter: the last counts
        {1, "81 80 06 06 04 00 00 01 00", 256},
        {1, "81 80 04 06 02 07 F5", 2037},
        {1, "81 80 04 06 02 07 F6", 2038}, // the largest that fits: 2038 + 9 = 2047
        {1, "81 80 04 06 02 07 F7", 2038},
        {2, "81 80 04 06 02 07 F6", 2037},
        {2, "81 80 04 06 02 FF FF", 2037},
        {4, "81 80 04 06 02 07 F3", 2035},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.information);
        link.ServerAddressSize = row.serverSize;
        server.Then(UA(Hex(row.information)));
        HDLCConnect(&link, &result);
        EXPECT_EQ(result.Code, 0) << result.Message;
        EXPECT_EQ(Context().MaxInfoTransmit, row.maxInfo);
    }
}

// A server that acknowledges every request segment with RR and answers the last one with a response.
void AcknowledgeEverySegment(ScriptServer &server, int frames) {
    for (int k = 0; k < frames; ++k)
        server.Then([](const HdlcFrame &received) {
            const auto next = static_cast<uint8_t>((received.SendSequence + 1) & 7);
            if (received.Kind == FrameKind::I && received.Segmented) return RR(next);
            return IFrame(0, next, WithResponseLlc(Hex("C4")));
        });
}

using Segmenting = LinkFixture;

TEST_F(Segmenting, RequestCutsAtTheMaximumInformationLength) {
    const struct {
        const char *ua; // information of the UA
        size_t length;
        std::vector<size_t> fields; // information field sizes of the I frames sent
    } rows[] = {
        {"", 1, {4}},
        {"", 125, {128}},
        {"", 126, {128, 1}},
        {"", 253, {128, 128}},
        {"", 254, {128, 128, 1}},
        {"81 80 03 06 01 04", 1, {4}},
        {"81 80 03 06 01 04", 2, {4, 1}},
        {"81 80 03 06 01 04", 9, {4, 4, 4}},
        {"81 80 03 06 01 05", 12, {5, 5, 5}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.ua) + " / " + std::to_string(row.length));
        Connect(UA(Hex(row.ua)));
        AcknowledgeEverySegment(server, 10);
        Bytes request(row.length);
        for (size_t i = 0; i < request.size(); ++i)
            request[i] = static_cast<uint8_t>(i * 7);
        EXPECT_EQ(ToHex(Exchange(request)), "C4");
        EXPECT_EQ(result.Code, 0) << result.Message;
        ASSERT_EQ(server.sent.size(), row.fields.size());
        Bytes joined;
        for (size_t k = 0; k < row.fields.size(); ++k) {
            EXPECT_EQ(server.sent[k].Information.size(), row.fields[k]) << k;
            EXPECT_EQ(server.sent[k].Segmented, k + 1 < row.fields.size()) << k;
            joined.insert(joined.end(), server.sent[k].Information.begin(), server.sent[k].Information.end());
        }
        Bytes expected = {0xE6, 0xE6, 0x00};
        expected.insert(expected.end(), request.begin(), request.end());
        EXPECT_EQ(joined, expected);
        server.Clear();
    }
}

TEST_F(Segmenting, ResponseIsJoinedBeforeItsPrefixIsChecked) {
    const struct {
        std::vector<Bytes> segments; // information fields; all but the last segmented
        const char *result;          // the response APDU, or the failure text
        bool fails;
    } rows[] = {
        {{Hex("E6"), Hex("E7 00 C4 01")}, "C4 01", false},
        {{Hex("E6 E7"), Hex("00")}, "", false},
        {{{}, Hex("E6 E7 00 C4"), {}}, "C4", false},
        {{Hex("E6"), Hex("E7")}, "LLC prefix missing in Response", true},
        {{Hex("E6 E6"), Hex("00 C4")}, "LLC prefix missing in Response", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.result);
        Connect();
        for (size_t k = 0; k < row.segments.size(); ++k)
            server.Then(IFrame(static_cast<uint8_t>(k), 1, row.segments[k], k + 1 < row.segments.size()));
        const Bytes response = Exchange(Hex("C0 01"));
        if (row.fails) {
            EXPECT_EQ(result.Code, 1);
            EXPECT_STREQ(result.Message, row.result);
        } else {
            EXPECT_EQ(result.Code, 0) << result.Message;
            EXPECT_EQ(ToHex(response), row.result);
        }
        EXPECT_EQ(server.sent.size(), row.segments.size());
        EXPECT_EQ(Context().ReceiveSequence, row.segments.size() % 8);
        server.Clear();
    }
}

using Scenarios = LinkFixture;

// An I frame without the final bit, sent to and from addresses the link does not use.
Bytes IFromElsewhere(uint8_t ns, uint8_t nr, Bytes information) {
    HdlcFrame frame;
    frame.Kind = FrameKind::I;
    frame.Destination = {0x7F, 0, 1};
    frame.Source = {0x1234, 0x0ABC, 4};
    frame.SendSequence = ns;
    frame.ReceiveSequence = nr;
    frame.Information = std::move(information);
    return sextant::EncodeFrame(frame);
}

TEST_F(Scenarios, RetryArithmeticAndSequenceNumbers) {
    const Bytes response = IFrame(0, 1, WithResponseLlc(Hex("C4")));
    const Bytes silence;
    Bytes damaged = response;
    damaged[damaged.size() - 2] ^= 0x40;
    const struct {
        const char *name;
        size_t length; // request bytes
        std::vector<Bytes> answers;
        const char *sent;    // Summary() of the frames sent
        const char *outcome; // "C4" or the failure text
    } rows[] = {
        {"a poll is not the last frame built: the RR after it names the I frame",
         3,
         {silence, RR(0), response},
         "I0/0 RR0 I0/0",
         "C4"},
        {"two polls and a retransmission are four retries",
         3,
         {silence, silence, RR(0)},
         "I0/0 RR0 RR0",
         "Retry count exceeded"},
        {"a retransmission, then a poll", 3, {RR(0), damaged, response}, "I0/0 I0/0 RR0", "C4"},
        {"an RNR resets the count, then silence counts at once",
         3,
         {silence, silence, silence, RNR(1), silence, silence, silence, RR(1), response},
         "I0/0 RR0 RR0 RR0 RR0 RR0 RR0 RR0 RR0",
         "C4"},
        {"a retransmission answered by RNR resets the count",
         3,
         {RR(0), RNR(1), RR(1), response},
         "I0/0 I0/0 RR0 RR0",
         "C4"},
        {"an RR acknowledging again and again is not a retry",
         3,
         {RR(1), RR(1), RR(1), RR(1), response},
         "I0/0 RR0 RR0 RR0 RR0",
         "C4"},
        {"an RR naming an earlier segment than the last", 200, {RR(1), RR(0)}, "I0/0+ I1/0", "R synch lost"},
        {"an RR naming the last segment of several",
         200,
         {RR(1), RR(1), RR(2), IFrame(0, 2, WithResponseLlc(Hex("C4")))},
         "I0/0+ I1/0 I1/0 RR0",
         "C4"},
        {"silence between response segments polls for the next one",
         3,
         {IFrame(0, 1, WithResponseLlc({}), true), silence, damaged, silence, IFrame(1, 1, Hex("C4"))},
         "I0/0 RR1 RR1 RR1 RR1",
         "C4"},
        {"each accepted segment resets the count",
         3,
         {silence, silence, silence, IFrame(0, 1, WithResponseLlc({}), true), silence, silence, silence,
          IFrame(1, 1, Hex("C4"))},
         "I0/0 RR0 RR0 RR0 RR1 RR1 RR1 RR1",
         "C4"},
        {"RNR between response segments",
         3,
         {IFrame(0, 1, WithResponseLlc({}), true), RNR(1), silence, RR(1), IFrame(1, 1, Hex("C4"))},
         "I0/0 RR1 RR1 RR1 RR1",
         "C4"},
        {"a repeated response segment",
         3,
         {IFrame(0, 1, WithResponseLlc({}), true), IFrame(0, 1, Hex("C4"))},
         "I0/0 RR1",
         "I N(S) synch lost"},
        {"an I frame without final bit, from other addresses",
         3,
         {IFromElsewhere(0, 1, WithResponseLlc(Hex("C4")))},
         "I0/0",
         "C4"},
        {"an empty request polls, then its response arrives segmented",
         0,
         {silence, IFrame(0, 0, WithResponseLlc({}), true), IFrame(1, 0, Hex("C4"))},
         "RR0 RR0 RR1",
         "C4"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Connect();
        for (const auto &answer : row.answers)
            server.Then(answer);
        Bytes request(row.length, 0x5A);
        const Bytes got = Exchange(request);
        EXPECT_EQ(Summary(server.sent), row.sent);
        if (std::string(row.outcome) == "C4") {
            EXPECT_EQ(result.Code, 0) << result.Message;
            EXPECT_EQ(ToHex(got), "C4");
        } else {
            EXPECT_EQ(result.Code, 1);
            EXPECT_STREQ(result.Message, row.outcome);
        }
        server.Clear();
    }
}

TEST_F(Scenarios, SendSequenceWrapsAndRetransmissionFollowsIt) {
    // Nine segments: N(S) 0 to 7, then 0 again. The server asks for N(S) 7 again across the wrap
    // (V(S) is then 0), and for the second N(S) 0.
    Connect();
    for (uint8_t k = 1; k <= 7; ++k)
        server.Then(RR(k));
    server.Then(RR(7)).Then(RR(0)); // segment N(S) 7: again, then acknowledged
    server.Then(RR(0)).Then(IFrame(0, 1, WithResponseLlc(Hex("C4")))); // the ninth, N(S) 0: again
    const Bytes request(125 + 8 * 128, 0x33);
    EXPECT_EQ(ToHex(Exchange(request)), "C4");
    EXPECT_EQ(result.Code, 0) << result.Message;
    EXPECT_EQ(Summary(server.sent), "I0/0+ I1/0+ I2/0+ I3/0+ I4/0+ I5/0+ I6/0+ I7/0+ I7/0+ I0/0 I0/0");
    EXPECT_EQ(server.sentBytes[8], server.sentBytes[7]);
    EXPECT_EQ(server.sentBytes[10], server.sentBytes[9]);
    EXPECT_EQ(Context().SendSequence, 1);
    EXPECT_EQ(Context().ReceiveSequence, 1);
}

// The connected flag as the StateChanged callback finds it.
thread_local HDLCLink *observed = nullptr;
thread_local std::vector<int32_t> flagsSeen;
void RecordFlag() {
    flagsSeen.push_back(observed->Context->Connected);
}

using States = LinkFixture;

TEST_F(States, CallbackSeesTheNewStateAndIsOptional) {
    observed = &link;
    flagsSeen.clear();
    link.StateChanged = &RecordFlag;
    Connect();
    server.Then(UA());
    HDLCDisconnect(&link, &result);
    Connect();
    EXPECT_EQ(flagsSeen, (std::vector<int32_t>{1, 0, 1}));

    // Without a callback the same transitions happen silently.
    link.StateChanged = nullptr;
    Connect(); // the context takes the absent callback
    HDLCDisconnect(&link, &result);
    EXPECT_EQ(HDLCState(&link), 0);
    Connect();
    EXPECT_EQ(HDLCState(&link), 1);
    EXPECT_EQ(flagsSeen.size(), 3u);
    EXPECT_EQ(server.stateChanges, 0);
    observed = nullptr;
}

TEST_F(States, ExchangeAndPollRunOnADisconnectedLink) {
    Connect();
    HDLCDisconnect(&link, &result);
    server.sent.clear();
    server.Then(IFrame(0, 1, WithResponseLlc(Hex("C4")))).Then(RR(0));
    EXPECT_EQ(ToHex(Exchange(Hex("C0 01"))), "C4");
    EXPECT_EQ(result.Code, 0) << result.Message;
    HDLCPoll(&link, &result);
    EXPECT_EQ(Summary(server.sent), "I0/0 RR1");
    EXPECT_EQ(HDLCState(&link), 0);
    EXPECT_EQ(server.stateChanges, 2);
}

TEST_F(States, AddressesAreThoseOfTheLastConnect) {
    Connect();
    link.ServerUpperAddress = 2; // not taken until the next connect
    HDLCPoll(&link, &result);
    server.Then(UA());
    HDLCConnect(&link, &result);
    HDLCPoll(&link, &result);
    ASSERT_EQ(server.sentBytes.size(), 3u);
    EXPECT_EQ(server.sentBytes[0][3], 0x03);
    EXPECT_EQ(server.sentBytes[1][3], 0x05);
    EXPECT_EQ(server.sentBytes[2][3], 0x05);
}

} // namespace
} // namespace sextant_test
