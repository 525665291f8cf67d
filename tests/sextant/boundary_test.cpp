// SPDX-License-Identifier: MIT
// The exports' boundary: misuse by the host (null records, missing context, calls before the first
// connect, impossible requests), buffers and the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "link_fixture.h"

namespace sextant_test {
namespace {

using Boundary = LinkFixture;

// Every export with a result record, called on the given record.
const struct {
    const char *name;
    // One signature for all the exports, so that the tests can loop over them. The lambdas capture
    // nothing and therefore convert to plain function pointers.
    void (*call)(HDLCLink *, HDLCResult *);
} kCalls[] = {
    {"HDLCConnect", [](HDLCLink *l, HDLCResult *r) { HDLCConnect(l, r); }},
    {"HDLCDisconnect", [](HDLCLink *l, HDLCResult *r) { HDLCDisconnect(l, r); }},
    {"HDLCPoll", [](HDLCLink *l, HDLCResult *r) { HDLCPoll(l, r); }},
    {"HDLCSendReceive",
     [](HDLCLink *l, HDLCResult *r) {
         HDLCBuffer response = nullptr;
         const uint8_t request[] = {0xC0};
         HDLCSendReceive(l, request, 1, &response, r);
         // Checked inside the wrapper because the handle is local to it: a refused call must not
         // hand out a buffer, even when there is no result record to report into.
         EXPECT_EQ(response, nullptr);
     }},
};

TEST(BoundaryWithoutContext, NullRecordAndMissingContextFailCleanly) {
    ScriptServer server;
    HDLCLink bare = server.Link(); // no HDLCCreateInstance
    for (const auto &call : kCalls) {
        // Pairs each unusable record with the message it must produce. The null check has to come
        // first, since looking for a context means reading the record.
        for (auto [record, text] : {std::pair<HDLCLink *, const char *>{nullptr, "Link record is null"},
                                    {&bare, "Link has no context"}}) {
            HDLCResult result{};
            call.call(record, &result);
            EXPECT_EQ(result.Code, 1) << call.name;
            EXPECT_STREQ(result.Message, text) << call.name;
            call.call(record, nullptr); // nothing to report into, nothing happens
        }
    }
    // Covers all sixteen calls above: four exports, two records, with and without a result.
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(HDLCState(nullptr), 0);
    EXPECT_EQ(HDLCState(&bare), 0);
    EXPECT_EQ(HDLCCreateInstance(nullptr), nullptr);
    // Neither call has a result to inspect; returning normally is what is being tested.
    HDLCDestroyInstance(nullptr);
    HDLCDestroyInstance(&bare);
}

TEST_F(Boundary, CallsBeforeTheFirstConnectFailCleanly) {
    for (const auto &call : kCalls) {
        // Connect is the one call that is allowed in this state, and it would end the state being
        // tested.
        if (std::strcmp(call.name, "HDLCConnect") == 0) continue;
        // Cleared for each export, so that the failure left by the previous one cannot satisfy the
        // checks.
        result = {};
        call.call(&link, &result);
        EXPECT_EQ(result.Code, 1) << call.name;
        EXPECT_STREQ(result.Message, "Connect not called on this context") << call.name;
    }
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(HDLCState(&link), 0);
    EXPECT_EQ(server.stateChanges, 0);
}

TEST_F(Boundary, CreateGivesADisconnectedContextInTheRecord) {
    EXPECT_NE(link.Context, nullptr);
    EXPECT_EQ(HDLCState(&link), 0);
    HDLCDestroyInstance(&link);
    // Destruction clears the pointer in the record, and that is how the second call knows that
    // there is nothing to free.
    EXPECT_EQ(link.Context, nullptr);
    HDLCDestroyInstance(&link); // second time: nothing left to do
}

TEST_F(Boundary, RequestsTheHostCannotMean) {
    Connect();
    const uint8_t request[] = {0xC0, 0x01};
    // A non-null marker tells a handle left alone from one that was cleared. It points to no
    // buffer, so it must never be released or read.
    HDLCBuffer previous = reinterpret_cast<HDLCBuffer>(&result); // any value: must stay as it is
    // Each row has exactly one fault, so the message shows which check refused it.
    const struct {
        const uint8_t *bytes;
        int32_t length;
        HDLCBuffer *response;
        const char *text;
    } rows[] = {
        {request, -1, &previous, "Illegal request length"},
        {nullptr, 2, &previous, "Request pointer is null"},
        {request, 2, nullptr, "Response handle pointer is null"},
    };
    for (const auto &row : rows) {
        HDLCSendReceive(&link, row.bytes, row.length, row.response, &result);
        EXPECT_EQ(result.Code, 1);
        EXPECT_STREQ(result.Message, row.text);
        EXPECT_EQ(previous, reinterpret_cast<HDLCBuffer>(&result));
    }
    // The link is connected, but the fixture's Connect() leaves no frames in this record, so any
    // frame here would come from a refused request.
    EXPECT_TRUE(server.sent.empty());
    // A null pointer with length 0 is an empty request: an RR asks for the response at once.
    server.Then(IFrame(0, 0, WithResponseLlc(Hex("C4"))));
    HDLCBuffer response = nullptr;
    HDLCSendReceive(&link, nullptr, 0, &response, &result);
    EXPECT_EQ(result.Code, 0) << result.Message;
    // The frame carried the three-byte LLC prefix and C4; only the byte after the prefix is
    // returned.
    EXPECT_EQ(HDLCBufferSize(response), 1);
    HDLCReleaseBuffer(&response);
}

TEST_F(Boundary, FailedExchangeLeavesTheHandleAlone) {
    Connect();
    HDLCBuffer response = reinterpret_cast<HDLCBuffer>(&server);
    const uint8_t request[] = {0xC0};
    // The script holds no answer, so every attempt meets silence until the retries run out.
    HDLCSendReceive(&link, request, 1, &response, &result);
    EXPECT_EQ(result.Code, 1);
    EXPECT_STREQ(result.Message, "Retry count exceeded");
    EXPECT_EQ(response, reinterpret_cast<HDLCBuffer>(&server));
}

TEST_F(Boundary, BuffersAndTheirRelease) {
    Connect();
    server.Then(IFrame(0, 1, WithResponseLlc({})));
    HDLCBuffer response = nullptr;
    const uint8_t request[] = {0xC0};
    HDLCSendReceive(&link, request, 1, &response, &result);
    ASSERT_EQ(result.Code, 0) << result.Message;
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(HDLCBufferSize(response), 0);
    // An empty response still has a handle and a data pointer, unlike a null handle, which gives
    // null data and size 0.
    EXPECT_NE(HDLCBufferData(response), nullptr);
    HDLCReleaseBuffer(&response);
    EXPECT_EQ(response, nullptr);
    HDLCReleaseBuffer(&response); // the handle is cleared: nothing happens
    HDLCReleaseBuffer(nullptr);
    EXPECT_EQ(HDLCBufferData(nullptr), nullptr);
    EXPECT_EQ(HDLCBufferSize(nullptr), 0);
}

TEST_F(Boundary, ThrowingHostCallbacksStayInsideTheLibrary) {
    Connect();
    // A copy of the record that shares link's context. The callbacks replaced in it take effect
    // when HDLCConnect hands them to that context.
    HDLCLink throwing = link;
    throwing.GetByte = [](uint8_t *) -> int32_t { throw std::runtime_error("host failure"); };
    throwing.StateChanged = [] { throw std::runtime_error("host failure"); };
    HDLCConnect(&throwing, &result);
    EXPECT_EQ(result.Code, 1);
    EXPECT_STREQ(result.Message, "Unexpected exception");
    // Fails although link's own callbacks are intact: the context still uses those taken from the
    // other record at the last connect.
    HDLCPoll(&link, &result);
    EXPECT_STREQ(result.Message, "Unexpected exception");
    // The disconnect still ends disconnected, and destruction frees the context.
    HDLCDisconnect(&link, &result);
    EXPECT_EQ(HDLCState(&link), 0);
    server.Then(UA());
    throwing.PutBytes = link.PutBytes;
    // With reading restored, the scripted UA gets through and StateChanged is the only callback
    // left that throws.
    throwing.GetByte = link.GetByte;
    HDLCConnect(&throwing, &result); // StateChanged throws after the state has changed
    EXPECT_EQ(HDLCState(&link), 1);
    // Clears the pointer in link only; the copy still holds the old address and must not be used
    // after this.
    HDLCDestroyInstance(&link);
    EXPECT_EQ(link.Context, nullptr);
}

TEST(Version, NamesTheLibrary) {
    const std::string version = HDLCVersion();
    EXPECT_EQ(version.rfind("sextant ", 0), 0u);
    // "sextant " is 8 characters long, so some version text must follow the name.
    EXPECT_GT(version.size(), 8u);
    EXPECT_EQ(HDLCVersion(), HDLCVersion());
}

} // namespace
} // namespace sextant_test
