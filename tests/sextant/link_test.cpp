// SPDX-License-Identifier: MIT
// Connect (SNRM / UA and the link parameters), disconnect, poll, and the state and callback rules.
#include <gtest/gtest.h>

#include <cstring>

#include "link_fixture.h"

namespace sextant_test {
namespace {

using LinkProcedures = LinkFixture;

// Drives connect, disconnect, poll and destroy against the scripted server and checks the bytes
// sent, the result record, the link state and the count of state callbacks. An answer is queued
// before the call that needs it, since the server takes it from the script the moment a frame is
// sent; with nothing queued the call meets silence. Tests preset the result or the context to tell
// a value left alone from one written again.
TEST_F(LinkProcedures, ConnectSendsSnrmAndBecomesConnectedOnce) {
    EXPECT_EQ(HDLCState(&link), 0);
    server.Then(UA());
    result.Code = 7;
    HDLCConnect(&link, &result);
    EXPECT_EQ(result.Code, 0);
    ASSERT_EQ(server.sentBytes.size(), 1u);
    // The length 07 counts the bytes between the flags. Addresses are shifted left with a closing
    // 1 bit: server 1 travels as 03, client 0x10 as 21.
    EXPECT_EQ(ToHex(server.sentBytes[0]), "7E A0 07 03 21 93 0F 01 7E");
    EXPECT_EQ(HDLCState(&link), 1);
    EXPECT_EQ(server.stateChanges, 1);
    EXPECT_EQ(Context().MaxInfoTransmit, 128u);

    // A second connect runs the whole procedure again, resets V(S) and V(R), and reports no change.
    Context().SendSequence = 5;
    Context().ReceiveSequence = 3;
    server.Then(UA());
    HDLCConnect(&link, &result);
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(server.sentBytes.size(), 2u);
    EXPECT_EQ(Context().SendSequence, 0);
    EXPECT_EQ(Context().ReceiveSequence, 0);
    EXPECT_EQ(server.stateChanges, 1);
}

TEST_F(LinkProcedures, FourByteServerAddressOnTheWire) {
    link.ServerAddressSize = 4;
    link.ServerUpperAddress = 1;
    link.ServerLowerAddress = 0x1234;
    HDLCConnect(&link, &result); // silence: the SNRM is still on record
    ASSERT_EQ(server.sentBytes.size(), 1u);
    // Skips the flag and the two format bytes. Each half of the address travels as two groups of
    // seven bits: 0x1234 splits into 0x24 and 0x34, sent as 48 and, with the end bit, 69.
    EXPECT_EQ(ToHex(Bytes(server.sentBytes[0].begin() + 3, server.sentBytes[0].begin() + 8)),
              "00 02 48 69 21");
    EXPECT_EQ(server.sent[0].Destination, (sextant::HdlcAddress{1, 0x1234, 4}));
}

// Parameter 06 sets the transmit limit: where 05 carries 0x0080 and 06 carries 0x0100, the result
// is 256. The cap of 2038 is the largest 11-bit length, 2047, less nine bytes for format, two
// one-byte addresses, control and two check sequences.
TEST_F(LinkProcedures, UaLinkParameters) {
    const struct {
        const char *information;
        uint32_t maxInfo; // 0: the connect fails with text
        const char *text;
    } rows[] = {
        {"", 128, ""},
        {"81 80 0E", 128, ""},
        {"81 80 0E 05 02 00 80 06 02 01 00 07 01 01 08 01 01", 256, ""},
        {"81 80 07 06 04 00 00 00 40", 64, ""},
        {"81 80 05 06 01 04", 4, ""},
        {"81 80 05 05 00 06 01 40", 64, ""},               // length 0: value 0, reading goes on after it
        {"81 80 06 05 03 06 01 40", 64, ""},               // length 3 consumes only itself: 06 is next
        {"81 80 05 05 03 01 02 03", 0, "Illegal UA data"}, // ... so 01 is read as an identifier
        {"81 80 05 06 02 FF FF", 2038, ""},                // lowered to fit the 11-bit frame length
        {"81 80 05 06 04 FF FF FF FF", 2038, ""},
        {"81 80 03 06 01 03", 0, "Illegal maximum information length"},
        {"81 80 03 06 03", 0, "Illegal maximum information length"}, // value 0
        {"81 80 03 09 01 01", 0, "Illegal UA data"},
        {"81 80 03 04 01 01", 0, "Illegal UA data"},
        {"81 80 03 06 02 01", 0, "Illegal UA data"}, // value runs past the end
        {"81 80 03 06", 0, "Illegal UA data"},       // length byte missing
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.information);
        // No row expects 999, so a successful connect has to write the limit even when it is the
        // default 128, and a failed one has to leave it alone.
        Context().MaxInfoTransmit = 999;
        server.Then(UA(Hex(row.information)));
        HDLCConnect(&link, &result);
        if (row.maxInfo) {
            EXPECT_EQ(result.Code, 0) << result.Message;
            EXPECT_EQ(Context().MaxInfoTransmit, row.maxInfo);
        } else {
            EXPECT_EQ(result.Code, 1);
            EXPECT_STREQ(result.Message, row.text);
            EXPECT_EQ(Context().MaxInfoTransmit, 999u);
        }
    }
}

TEST_F(LinkProcedures, LargestFrameFitsTheLengthField) {
    link.ServerAddressSize = 4;
    Connect(UA(Hex("81 80 05 06 02 FF FF")));
    EXPECT_EQ(Context().MaxInfoTransmit, 2035u);
    server.Then(RR(1));
    Exchange(Bytes(4000, 0x55)); // fails later; the first frame is what matters
    ASSERT_FALSE(server.sentBytes.empty());
    // The longer server address raises the overhead from 9 to 12 bytes: 2035 + 12 = 2047, and the
    // two flags, which the length leaves out, make 2049.
    EXPECT_EQ(server.sentBytes[0].size(), 2049u);
    EXPECT_EQ(server.sent[0].Information.size(), 2035u);
}

TEST_F(LinkProcedures, FailedConnectKeepsStateAndSequences) {
    Connect();
    Context().SendSequence = 4;
    Context().ReceiveSequence = 6;
    // Only the control byte changes and the check bytes stay as they were, so the text expected
    // below shows that the frame kind is examined before the check sequence.
    Bytes damagedUa = UA();
    damagedUa[5] ^= 0x08; // control 0x7B
    const struct {
        Bytes answer;
        const char *text;
    } rows[] = {
        {{}, "No response to SNRM"},
        {Of(FrameKind::DM), "Unexpected response to SNRM frame"},
        {RR(0), "Unexpected response to SNRM frame"},
        {damagedUa, "Illegal frame kind"},
        {Hex("7E A0 07 21 03 73 00 00 7E"), "Illegal HCS"},
        {Hex("00 A0 07"), "Illegal opening flag"},
        {Hex("7E A0"), "Illegal length 2"},
    };
    for (const auto &row : rows) {
        server.Then(row.answer);
        HDLCConnect(&link, &result);
        EXPECT_EQ(result.Code, 1);
        EXPECT_STREQ(result.Message, row.text);
        EXPECT_EQ(HDLCState(&link), 1);
        EXPECT_EQ(Context().SendSequence, 4);
        EXPECT_EQ(Context().ReceiveSequence, 6);
    }
    EXPECT_EQ(server.stateChanges, 1);
}

TEST_F(LinkProcedures, FailedFirstConnectStaysDisconnected) {
    HDLCConnect(&link, &result);
    EXPECT_EQ(result.Code, 1);
    EXPECT_STREQ(result.Message, "No response to SNRM");
    EXPECT_EQ(HDLCState(&link), 0);
    EXPECT_EQ(server.stateChanges, 0);
    // A single GetByte call that returned 0 ended the wait, and the SNRM was not repeated: a
    // second frame would add a second entry.
    EXPECT_EQ(server.getByteCalls, std::vector<int>{1});
}

TEST_F(LinkProcedures, MissingCallbacksAndAddressSize) {
    // The copies carry the same Context pointer as link, so only link itself may be destroyed,
    // which TearDown does.
    HDLCLink noPut = link;
    noPut.PutBytes = nullptr;
    HDLCLink noGet = link;
    noGet.GetByte = nullptr;
    HDLCLink oddSize = link;
    oddSize.ServerAddressSize = 3;
    const struct {
        HDLCLink *record;
        const char *text;
        size_t framesSent;
    } rows[] = {
        {&noPut, "Put bytes call back not assigned", 0},
        {&noGet, "Get byte call back not assigned", 1},
        {&oddSize, "Illegal server address size", 0},
    };
    for (const auto &row : rows) {
        server.sentBytes.clear();
        HDLCConnect(row.record, &result);
        EXPECT_EQ(result.Code, 1);
        EXPECT_STREQ(result.Message, row.text);
        // A missing PutBytes or a bad address size is found before anything is sent, a missing
        // GetByte only once the SNRM is out.
        EXPECT_EQ(server.sentBytes.size(), row.framesSent);
        EXPECT_EQ(HDLCState(row.record), 0);
    }
}

TEST_F(LinkProcedures, CallbacksAreThoseOfTheLastConnect) {
    Connect();
    HDLCLink withoutGet = link;
    withoutGet.GetByte = nullptr;
    // This connect fails, yet the callbacks of its record replace those in the context that both
    // records share.
    HDLCConnect(&withoutGet, &result);
    EXPECT_STREQ(result.Message, "Get byte call back not assigned");
    HDLCPoll(&link, &result); // the record still has GetByte, the context no longer
    EXPECT_EQ(result.Code, 1);
    EXPECT_STREQ(result.Message, "Get byte call back not assigned");
    EXPECT_EQ(HDLCState(&link), 1);
}

TEST_F(LinkProcedures, DisconnectWithoutAnswerEndsDisconnected) {
    Connect();
    // The preset code and text must survive: a disconnect that gets no answer does not report it
    // in the result.
    result.Code = 42;
    std::strcpy(result.Message, "untouched");
    HDLCDisconnect(&link, &result);
    EXPECT_EQ(result.Code, 42);
    EXPECT_STREQ(result.Message, "untouched");
    ASSERT_EQ(server.sentBytes.size(), 1u);
    EXPECT_EQ(ToHex(server.sentBytes[0]).substr(0, 17), "7E A0 07 03 21 53");
    EXPECT_EQ(server.sent[0].Kind, FrameKind::DISC);
    EXPECT_TRUE(server.sent[0].PollFinal);
    EXPECT_EQ(HDLCState(&link), 0);
    EXPECT_EQ(server.stateChanges, 2);

    // Disconnecting again sends another DISC but changes nothing.
    server.Then(Of(FrameKind::DM));
    HDLCDisconnect(&link, &result);
    EXPECT_EQ(server.sentBytes.size(), 2u);
    EXPECT_EQ(server.stateChanges, 2);
    EXPECT_EQ(result.Code, 42);
}

TEST_F(LinkProcedures, DestroyDisconnectsAConnectedLink) {
    Connect();
    server.Then(UA());
    // TearDown destroys the same record again, so the call also has to accept a null Context.
    HDLCDestroyInstance(&link);
    EXPECT_EQ(link.Context, nullptr);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].Kind, FrameKind::DISC);
    EXPECT_EQ(server.stateChanges, 2);
    EXPECT_EQ(HDLCState(&link), 0);
}

TEST_F(LinkProcedures, DestroyOfADisconnectedLinkSendsNothing) {
    Connect();
    HDLCDisconnect(&link, &result);
    server.sent.clear();
    HDLCDestroyInstance(&link);
    EXPECT_TRUE(server.sent.empty());
    // One change comes from the connect and one from the disconnect; the destroy adds none.
    EXPECT_EQ(server.stateChanges, 2);
}

TEST_F(LinkProcedures, PollSendsRrWithReceiveSequenceAndIgnoresTheAnswer) {
    Connect();
    Context().ReceiveSequence = 3;
    // These bytes do not form a frame, yet the poll neither reports them nor drops the link.
    server.Then(Hex("01 02 03"));
    result.Code = 5;
    HDLCPoll(&link, &result);
    EXPECT_EQ(result.Code, 5); // written only on failure
    ASSERT_EQ(server.sentBytes.size(), 1u);
    // The control byte joins N(R) 3 shifted left by five, the poll bit and the RR code: 0x60 +
    // 0x10 + 0x01 = 0x71.
    EXPECT_EQ(ToHex(server.sentBytes[0]), "7E A0 07 03 21 71 13 C5 7E");
    EXPECT_EQ(HDLCState(&link), 1);
}

} // namespace
} // namespace sextant_test
