// SPDX-License-Identifier: MIT
// Whole sessions against the simulated meter's engine in the test's thread: plain and ciphered with
// HIGH_SECURITY_GMAC, over the wrapper and over HDLC, a profile in data blocks, the meter's counter
// error recorded, wrong keys, several sessions in parallel threads, and the trace with its masking.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "fixture.h"
#include "tools/meter/config.h"

namespace parleytest {
namespace {

// Each test runs a whole session in one process: an EngineMeter built from a MeterConfig answers,
// and Into() ties it to a ParleySettings record. A Session made from that record opens the
// association and then reads, writes or acts on objects through the C interface, leaving its
// outcome in session.Result. Framing, keys, observers and the counter file therefore have to be
// set before the Session is constructed. The ciphered tests also read the counter file back, and
// the others judge results by code, reply text or recorded trace.
constexpr std::array<uint8_t, 6> kClock = {0, 0, 1, 0, 0, 255};
constexpr std::array<uint8_t, 6> kProfile = {1, 0, 99, 1, 0, 255};
constexpr std::array<uint8_t, 6> kRegister = {1, 0, 1, 8, 0, 255};

class SessionTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs apart, so a test never starts from counters that
    // another test left behind.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("parley-session-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared after dir_ because members are initialised in order of declaration and this path is
    // built from dir_.
    std::string counters_ = (dir_ / "counters").string();
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(SessionTest, PlainClockOverWrapperAndHdlc) {
    for (const bool hdlc : {false, true}) {
        SCOPED_TRACE(hdlc ? "HDLC" : "wrapper");
        EngineMeter meter(dlmsmeter::MeterConfig{}, hdlc);
        ParleySettings settings = TestSettings();
        settings.Framing = hdlc ? PARLEY_FRAMING_HDLC : PARLEY_FRAMING_WRAPPER;
        meter.Into(settings);
        Session session(settings);
        session.Open();
        ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
        // The same PDU limit is expected over both framings, as it is negotiated above them.
        EXPECT_EQ(ParleyNegotiatedMaxPdu(session.Handle), 1024);
        ParleyReply *reply = session.Get(8, kClock, 2);
        ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
        ASSERT_EQ(ParleyReplyCount(reply), 1);
        EXPECT_EQ(ParleyReplyResult(reply, 0), 0);
        EXPECT_STREQ(ParleyReplyResultName(reply, 0), "success");
        const std::string value = ParleyReplyValue(reply, 0);
        // rfind with position 0 is a prefix test. The clock's value begins with the year, high
        // byte first, and 07 covers 1792 to 2047, so the check does not depend on the day the test
        // runs.
        EXPECT_EQ(value.rfind("<Data>\r\n  <OctetString Value=\"07", 0), 0u) << value;
        EXPECT_EQ(value.substr(value.size() - 7), "</Data>");
        EXPECT_NE(std::string(ParleyReplyXml(reply)).find("<GetResponseNormal>"), std::string::npos);
        ParleyReleaseReply(&reply);
        ParleyRelease(session.Handle, &session.Result);
        EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    }
}

TEST_F(SessionTest, CipheredHlsGmacProfileInBlocksAndCountersRecorded) {
    EngineMeter meter(SecureMeterConfig(), true);
    ParleySettings settings = TestSettings();
    settings.Framing = PARLEY_FRAMING_HDLC;
    Secure(settings, counters_);
    meter.Into(settings);
    // Declared before the session, so that the counter outlives every callback that writes to it.
    int32_t blocks = 0;
    // A lambda without captures converts to a plain function pointer, so its state has to come in
    // through ObserverContext. Each call overwrites the number, leaving the last block count and
    // not a sum.
    settings.Progress = [](void *context, int64_t, int32_t count) { *static_cast<int32_t *>(context) = count; };
    settings.ObserverContext = &blocks;
    Session session(settings);
    session.Open();
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    ParleyReply *reply = session.Get(7, kProfile, 2);
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    const std::string value = ParleyReplyValue(reply, 0);
    // Quantities are written in hexadecimal: F0 is 240 entries.
    EXPECT_EQ(value.rfind("<Data>\r\n  <Array Qty=\"F0\">", 0), 0u) << value.substr(0, 80);
    EXPECT_GT(blocks, 10); // 5.6 KB in PDUs of 300 bytes
    ParleyReleaseReply(&reply);
    // Every counter went to the file before it was sent: InitiateRequest, the challenge's answer, the
    // Get and each next-block request.
    std::ifstream in(counters_);
    std::string title, fingerprint;
    // Stays 0 if the file is missing or cannot be read, which then fails the comparison below.
    uint32_t last = 0;
    in >> title >> fingerprint >> last;
    EXPECT_EQ(title, "4D4D4D0000BC614E");
    // Counters start at 1 here. With 20 blocks, for example, the requests are InitiateRequest, the
    // challenge's answer, one Get and 19 next-block requests: 1 + 1 + 1 + 19 = 22 = 2 + 20.
    EXPECT_EQ(last, static_cast<uint32_t>(2 + blocks));
}

TEST_F(SessionTest, CounterErrorIsReportedAndRecorded) {
    EngineMeter meter(SecureMeterConfig());
    bool refused = false;
    // Stands between the client and the engine and refuses one request only, the first that begins
    // with 0xC8. The opening exchange passes through untouched, so the error falls on the first
    // Get, and the flag lets the second Get reach the engine.
    CallbackMeter front([&](const Bytes &request) -> std::optional<Bytes> {
        if (!refused && request[0] == 0xC8) {
            refused = true;
            // The last four bytes are the expected counter, high byte first: 00 00 10 00 is
            // 0x1000, or 4096.
            return Hex("D8 01 06 00 00 10 00"); // invocation-counter-error: 4096 expected
        }
        return meter.Engine().Handle(request);
    });
    ParleySettings settings = TestSettings();
    Secure(settings, counters_);
    front.Into(settings);
    Session session(settings);
    session.Open();
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    // The meter gave no result for the object, so there is no reply to release, unlike an access
    // refusal, which does return one.
    ParleyReply *reply = session.Get(8, kClock, 2);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(session.Result.Code, PARLEY_SECURITY);
    EXPECT_EQ(session.Result.Detail, PARLEY_SECURITY_COUNTER);
    // The expected counter is handed to the host as a number as well as in the message text.
    EXPECT_EQ(session.Result.Value, 4096u);
    EXPECT_NE(std::string(session.Result.Message).find("expects 4096"), std::string::npos) << session.Result.Message;
    // The next reservation starts at the counter the meter expects.
    reply = session.Get(8, kClock, 2);
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    ParleyReleaseReply(&reply);
    std::ifstream in(counters_);
    std::string title, fingerprint;
    uint32_t last = 0;
    in >> title >> fingerprint >> last;
    // The repeated Get needs a single request, so the first counter reserved after the error,
    // 4096, is also the last one recorded.
    EXPECT_EQ(last, 4096u);
}

TEST_F(SessionTest, WrongKeysFailTheChallengeAndCloseNothingOpen) {
    dlmsmeter::MeterConfig config = SecureMeterConfig();
    config.Ciphered = false; // HLS-GMAC alone: the AARE comes in clear, the challenge then fails
    // Changes the meter's key only; the client keeps the key that Secure() gave it, so the two
    // sides compute different tags.
    config.Security.AuthenticationKey = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDE";
    EngineMeter meter(config);
    ParleySettings settings = TestSettings();
    Secure(settings, counters_);
    // Has to match config.Ciphered above, otherwise the session would fail over ciphering before
    // it reached the challenge.
    settings.Ciphered = 0;
    meter.Into(settings);
    Session session(settings);
    session.Open();
    EXPECT_EQ(session.Result.Code, PARLEY_SECURITY);
    EXPECT_EQ(session.Result.Detail, PARLEY_SECURITY_AUTHENTICATION);
    EXPECT_NE(std::string(session.Result.Message).find("HLS-GMAC"), std::string::npos) << session.Result.Message;
    ParleyReply *reply = session.Get(8, kClock, 2);
    EXPECT_EQ(session.Result.Code, PARLEY_BAD_ARGUMENT); // closed after the failed open
    EXPECT_EQ(reply, nullptr);
}

TEST_F(SessionTest, SetActionAndAnUnknownObject) {
    EngineMeter meter(dlmsmeter::MeterConfig{});
    ParleySettings settings = TestSettings();
    meter.Into(settings);
    Session session(settings);
    session.Open();
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    // Interface class, logical name and attribute number: the value attribute of a register.
    ParleyItem value{3, {1, 0, 1, 8, 0, 255}, 2};
    ParleyReply *reply = nullptr;
    ParleySet(session.Handle, &value, "<Data>\r\n  <DoubleLongUnsigned Value=\"00000457\" />\r\n</Data>", &reply,
              &session.Result);
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    EXPECT_EQ(ParleyReplyResult(reply, 0), 0);
    ParleyReleaseReply(&reply);
    reply = session.Get(3, kRegister, 2);
    EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)), "<Data>\r\n  <DoubleLongUnsigned Value=\"00000457\" />\r\n</Data>");
    ParleyReleaseReply(&reply);
    // For an action the last number selects a method instead of an attribute; method 1 of a
    // register is its reset.
    ParleyItem reset{3, {1, 0, 1, 8, 0, 255}, 1};
    ParleyAction(session.Handle, &reset, "<Data>\r\n  <Integer Value=\"00\" />\r\n</Data>", &reply, &session.Result);
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    ParleyReleaseReply(&reply);

    // A refusal by the meter is still an answer: the code reports it, Detail carries the access
    // result, and the reply exists so that the result's name can be read. It has no value and must
    // be released like any other.
    reply = session.Get(1, {0, 0, 99, 99, 99, 255}, 2);
    EXPECT_EQ(session.Result.Code, PARLEY_ACCESS_REFUSED);
    EXPECT_EQ(session.Result.Detail, 4);
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(ParleyReplyResultName(reply, 0), "object-undefined");
    EXPECT_EQ(ParleyReplyValue(reply, 0), nullptr);
    ParleyReleaseReply(&reply);
    // A value that is no Data element is refused before anything is sent.
    const size_t sent = meter.Requests.size();
    ParleySet(session.Handle, &value, "<Unsigned Value=\"01\" />", &reply, &session.Result);
    EXPECT_EQ(session.Result.Code, PARLEY_BAD_ARGUMENT);
    EXPECT_EQ(meter.Requests.size(), sent);
}

TEST_F(SessionTest, SessionsRunInParallelThreads) {
    std::vector<std::thread> threads;
    // Integers and not bool, because std::vector<bool> packs neighbouring flags into shared words
    // and the threads would race on them. The size is fixed before the first thread starts, so no
    // element moves while it is being written.
    std::vector<int> ok(6, 0);
    for (size_t t = 0; t < ok.size(); ++t)
        threads.emplace_back([&ok, t] {
            // Meter, settings and session all belong to the thread; only its own element of ok is
            // shared with the test.
            EngineMeter meter(dlmsmeter::MeterConfig{}, true);
            ParleySettings settings = TestSettings();
            settings.Framing = PARLEY_FRAMING_HDLC;
            meter.Into(settings);
            Session session(settings);
            session.Open();
            // Stops at the first failure, so that a later Get cannot overwrite the failing code
            // before it is turned into the flag.
            for (int i = 0; i < 20 && session.Result.Code == PARLEY_OK; ++i) {
                ParleyReply *reply = session.Get(7, kProfile, 2);
                ParleyReleaseReply(&reply);
            }
            ok[t] = session.Result.Code == PARLEY_OK;
        });
    for (auto &thread : threads)
        thread.join();
    // Comparing whole vectors shows in the failure output which threads failed.
    EXPECT_EQ(ok, std::vector<int>(ok.size(), 1));
}

TEST_F(SessionTest, TraceShowsFramesAndApdusAndMasksThePassword) {
    dlmsmeter::MeterConfig config;
    config.Auth = dlmsmeter::Authentication::Low;
    config.Password = "secret12";
    EngineMeter meter(config, true);
    ParleySettings settings = TestSettings();
    settings.Framing = PARLEY_FRAMING_HDLC;
    settings.Authentication = PARLEY_AUTH_LOW;
    // The length travels separately and must match the text: "secret12" has 8 bytes.
    settings.Password = reinterpret_cast<const uint8_t *>("secret12");
    settings.PasswordLength = 8;
    meter.Into(settings);
    // Collects the events for checking after the exchanges, and is declared before the session so
    // that it outlives the callback's last use.
    struct Seen {
        std::vector<std::pair<int32_t, std::string>> Events;
        bool MaskedFrame = false;
    } seen;
    settings.Trace = [](void *context, const ParleyTraceEvent *event) {
        auto *s = static_cast<Seen *>(context);
        // Copies the bytes, so the later checks do not depend on the event's memory after the
        // callback returns.
        const std::string bytes(reinterpret_cast<const char *>(event->Bytes), static_cast<size_t>(event->Size));
        s->Events.emplace_back(event->Kind, bytes);
        // Mask can be null, so it is tested before it is indexed. It runs parallel to Bytes: the
        // last entry belongs to the closing flag, and the two before it to the frame check
        // sequence.
        if (event->Mask && event->Kind == PARLEY_TRACE_FRAME_OUT) {
            s->MaskedFrame = true;
            // The frame check sequence is masked too: it would let the secret be searched for.
            EXPECT_TRUE(event->Mask[event->Size - 2] && event->Mask[event->Size - 3]);
            // The opening flag stays visible, so masking is confined to part of the frame.
            EXPECT_FALSE(event->Mask[0]);
        }
    };
    settings.ObserverContext = &seen;
    Session session(settings);
    session.Open();
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    EXPECT_TRUE(seen.MaskedFrame);
    // A value full of flag bytes: each frame in is still traced whole, ended by its length.
    ParleyItem value{3, {1, 0, 1, 8, 0, 255}, 2};
    ParleyReply *reply = nullptr;
    ParleySet(session.Handle, &value, "<Data>\r\n  <DoubleLongUnsigned Value=\"7E7E7E7E\" />\r\n</Data>", &reply,
              &session.Result);
    ParleyReleaseReply(&reply);
    reply = session.Get(3, kRegister, 2);
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    ParleyReleaseReply(&reply);
    for (const auto &[kind, bytes] : seen.Events)
        if (kind == PARLEY_TRACE_FRAME_IN) {
            ASSERT_GE(bytes.size(), 3u);
            // The length field is eleven bits, three from the second byte and eight from the
            // third, and leaves out the two flags: A0 07 announces 7, so the whole frame is 9
            // bytes. The cast to uint8_t keeps bytes from 0x80 up from turning negative where char
            // is signed.
            EXPECT_EQ(bytes.size(), 2 + (static_cast<size_t>(bytes[1] & 7) << 8 | static_cast<uint8_t>(bytes[2])));
        }
    bool apduOut = false, frameIn = false;
    for (const auto &[kind, bytes] : seen.Events) {
        // Holds for frames and APDUs alike: the bytes handed to the callback are already masked,
        // and Mask only tells which ones.
        EXPECT_EQ(bytes.find("secret12"), std::string::npos);
        apduOut |= kind == PARLEY_TRACE_APDU_OUT;
        frameIn |= kind == PARLEY_TRACE_FRAME_IN && bytes.size() > 2 && bytes.front() == '\x7E' && bytes.back() == '\x7E';
    }
    EXPECT_TRUE(apduOut && frameIn);
}

} // namespace
} // namespace parleytest
