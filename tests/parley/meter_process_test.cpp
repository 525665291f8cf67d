// SPDX-License-Identifier: MIT
// parley through its C interface against dlms-meter as a separate process, over a pseudo-terminal,
// HDLC over TCP and the wrapper: plain, low, HLS-GMAC and ciphered associations, a profile in data
// blocks, Set and Action, an unknown object, and a second client with its own system title.
#include <filesystem>
#include <gtest/gtest.h>

#include "fixture.h"
#include "tools/process.h"

namespace parleytest {
namespace {

namespace fs = std::filesystem;
using toolstest::Background;

// Given to every meter, also the plain ones. They are the keys Secure() puts into the client's
// settings, so both ends change together.
const std::vector<std::string> kKeys = {"--ek", kEk, "--ak", kAk};

// Name is more than a label for traces: Settings() compares it with "pty" and "wrapper" to choose
// transport and framing, and treats each other name as TCP.
struct Link {
    const char *Name;
    std::vector<std::string> MeterArgs;
};
// Port 0 lets the system pick a free port, which Settings() then reads from the meter's first line
// of output. The tests pick rows by index, here and in kSecurity, so a new row belongs at the end.
const Link kLinks[] = {{"pty", {"--pty"}}, {"tcp", {"--tcp", "0"}}, {"wrapper", {"--tcp", "0", "--wrapper"}}};

struct Security {
    const char *Name;
    std::vector<std::string> MeterArgs;
    int32_t Authentication;
    bool Ciphered;
};
const Security kSecurity[] = {
    {"plain", {}, PARLEY_AUTH_NONE, false},
    {"low", {"--auth", "low", "--password", "12345678"}, PARLEY_AUTH_LOW, false},
    {"hls-gmac", {"--auth", "hls-gmac"}, PARLEY_AUTH_HLS_GMAC, false},
    {"ciphered hls-gmac", {"--auth", "hls-gmac", "--ciphered"}, PARLEY_AUTH_HLS_GMAC, true},
};

class MeterProcessTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    std::unique_ptr<Background> Meter(const Link &link, const Security &security, std::vector<std::string> more = {}) {
        std::vector<std::string> argv = {toolstest::MeterPath()};
        argv.insert(argv.end(), link.MeterArgs.begin(), link.MeterArgs.end());
        argv.insert(argv.end(), security.MeterArgs.begin(), security.MeterArgs.end());
        argv.insert(argv.end(), kKeys.begin(), kKeys.end());
        argv.insert(argv.end(), more.begin(), more.end());
        auto meter = std::make_unique<Background>(argv);
        // A non-fatal check, because ASSERT_TRUE can only be used in functions returning void.
        EXPECT_TRUE(meter->Started());
        return meter;
    }
    // The result points into the fixture: Device into first_, CounterFile into counters_. Each
    // call overwrites first_, so serial settings from an earlier call must no longer be in use by
    // then.
    ParleySettings Settings(const Link &link, const Security &security, const Background &meter) {
        ParleySettings s;
        ParleyDefaultSettings(&s);
        // The meter's first line tells where to reach it: the device path for a pseudo-terminal,
        // otherwise the port number.
        first_ = meter.FirstLine();
        if (std::string(link.Name) == "pty") {
            s.Transport = PARLEY_TRANSPORT_SERIAL;
            s.Device = first_.c_str();
        } else {
            s.Transport = PARLEY_TRANSPORT_TCP;
            s.Host = "localhost";
            s.Port = std::stoi(first_);
            // The other links keep the framing that ParleyDefaultSettings chose.
            if (std::string(link.Name) == "wrapper") s.Framing = PARLEY_FRAMING_WRAPPER;
        }
        s.FirstByteTimeoutMs = 2000;
        s.Authentication = security.Authentication;
        if (security.Authentication == PARLEY_AUTH_LOW) {
            // Must match the --password of the "low" row in kSecurity. A literal lives as long as
            // the program, so the pointer stays valid after this function returns.
            s.Password = reinterpret_cast<const uint8_t *>("12345678");
            s.PasswordLength = 8;
        }
        if (security.Authentication == PARLEY_AUTH_HLS_GMAC) Secure(s, counters_);
        // Has to follow Secure(), which turns ciphering on: the "hls-gmac" row needs it off again,
        // and without this line it would run the same case as "ciphered hls-gmac".
        s.Ciphered = security.Ciphered;
        return s;
    }
    // Process id and test name keep tests that run in parallel out of each other's counter files.
    // Declared before counters_, whose initializer uses it.
    fs::path dir_ = fs::temp_directory_path() / ("parley-process-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string counters_ = (dir_ / "counters").string();
    std::string first_;
};

TEST_F(MeterProcessTest, EveryLinkAndEveryKindOfSecurity) {
    for (const Link &link : kLinks)
        for (const Security &security : kSecurity) {
            SCOPED_TRACE(std::string(link.Name) + ", " + security.Name);
            const auto meter = Meter(link, security, {"--max-pdu", "512"});
            // Declared after the meter and so destroyed before it: the session is closed down
            // while its meter object still exists.
            Session session(Settings(link, security, *meter));
            session.Open();
            // A failed ASSERT leaves the whole test, so the remaining combinations are not tried;
            // a failed EXPECT lets the loop go on.
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            ParleyReply *reply = session.Get(7, {1, 0, 99, 1, 0, 255}, 2);
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            // Qty is in hex: F0 is 240 entries.
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)).rfind("<Data>\r\n  <Array Qty=\"F0\">", 0), 0u);
            ParleyReleaseReply(&reply);
            ParleyItem value{3, {1, 0, 1, 8, 0, 255}, 2};
            ParleySet(session.Handle, &value, "<Data>\r\n  <DoubleLongUnsigned Value=\"0000002A\" />\r\n</Data>",
                      &reply, &session.Result);
            EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            ParleyReleaseReply(&reply);
            // A refused access still yields a reply, which names the result for the item and has
            // to be released like any other. The session outlives the refusal, as the release
            // below must succeed.
            reply = session.Get(1, {0, 0, 99, 99, 99, 255}, 2);
            EXPECT_EQ(session.Result.Code, PARLEY_ACCESS_REFUSED);
            EXPECT_STREQ(ParleyReplyResultName(reply, 0), "object-undefined");
            ParleyReleaseReply(&reply);
            ParleyRelease(session.Handle, &session.Result);
            EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
        }
}

// A value of `size` bytes as a <Data> element: an octet string.
std::string LongValue(size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Byte i has the value i modulo 256, so LongValue(3) holds 000102. A lost, added or swapped
    // byte therefore shows when the value is compared after a round trip. The digits are upper
    // case to match the text parley returns.
    for (size_t i = 0; i < size; ++i)
        hex += {kDigits[(i >> 4) & 15], kDigits[i & 15]};
    return "<Data>\r\n  <OctetString Value=\"" + hex + "\" />\r\n</Data>";
}

TEST_F(MeterProcessTest, ListsAndLongValuesInBlocksBothWays) {
    for (const Link &link : {kLinks[1], kLinks[2]})
        for (const Security &security : {kSecurity[0], kSecurity[3]}) {
            SCOPED_TRACE(std::string(link.Name) + ", " + security.Name);
            const auto meter = Meter(link, security, {"--max-pdu", "200"});
            Session session(Settings(link, security, *meter));
            session.Open();
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            // The meter's --max-pdu is the limit both sides end up with. At 200 bytes, the
            // 3000-byte value below takes more than 15 blocks.
            EXPECT_EQ(ParleyNegotiatedMaxPdu(session.Handle), 200);
            // A list whose answer needs data blocks: the clock, an unknown object and the profile.
            const ParleyItem items[] = {{8, {0, 0, 1, 0, 0, 255}, 2}, {1, {0, 0, 99, 99, 99, 255}, 2},
                                        {7, {1, 0, 99, 1, 0, 255}, 2}};
            ParleyReply *reply = nullptr;
            ParleyGetList(session.Handle, items, nullptr, 3, &reply, &session.Result);
            // One refused item is enough to make the whole call report a refusal, yet the reply
            // still holds all three results in the order asked, so the other two can be read.
            EXPECT_EQ(session.Result.Code, PARLEY_ACCESS_REFUSED) << session.Result.Message;
            ASSERT_EQ(ParleyReplyCount(reply), 3);
            // The clock's value starts with the high byte of the year, which is 07 up to 2047
            // (2024 is 07E8), so the check does not depend on the current time.
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)).rfind("<Data>\r\n  <OctetString Value=\"07", 0), 0u);
            EXPECT_STREQ(ParleyReplyResultName(reply, 1), "object-undefined");
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 2)).rfind("<Data>\r\n  <Array Qty=\"F0\">", 0), 0u);
            ParleyReleaseReply(&reply);
            // A 3000-byte value written in data blocks and read back in data blocks.
            const std::string value = LongValue(3000);
            const ParleyItem data{1, {0, 0, 128, 0, 0, 255}, 2};
            ParleySet(session.Handle, &data, value.c_str(), &reply, &session.Result);
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            ParleyReleaseReply(&reply);
            reply = session.Get(1, {0, 0, 128, 0, 0, 255}, 2);
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)), value);
            ParleyReleaseReply(&reply);
            // Long parameters in parameter blocks, and the method's long answer in parameter blocks.
            const ParleyItem echo{1, {0, 0, 128, 0, 0, 255}, 1};
            ParleyAction(session.Handle, &echo, value.c_str(), &reply, &session.Result);
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            EXPECT_EQ(ParleyReplyResult(reply, 0), 0);
            ASSERT_NE(ParleyReplyValue(reply, 0), nullptr);
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)), value);
            ParleyReleaseReply(&reply);
        }
}

TEST_F(MeterProcessTest, WithoutBlockTransferALongValueIsRefusedBeforeItIsSent) {
    // The 80-byte value cannot fit a 64-byte PDU and would need blocks, which this conformance
    // does not offer; the 8-byte one fits.
    const auto meter = Meter(kLinks[2], kSecurity[0], {"--max-pdu", "64", "--conformance", "00101D"});
    Session session(Settings(kLinks[2], kSecurity[0], *meter));
    session.Open();
    ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    const ParleyItem data{1, {0, 0, 128, 0, 0, 255}, 2};
    ParleyReply *reply = nullptr;
    // The temporary string lives until the end of the full expression, so its c_str() is valid for
    // the whole call.
    ParleySet(session.Handle, &data, LongValue(80).c_str(), &reply, &session.Result);
    EXPECT_EQ(session.Result.Code, PARLEY_LIMIT);
    EXPECT_EQ(reply, nullptr);
    // The session is still usable: nothing went out.
    ParleySet(session.Handle, &data, LongValue(8).c_str(), &reply, &session.Result);
    EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    ParleyReleaseReply(&reply);
}

TEST_F(MeterProcessTest, HostileMetersEndInTheirCategory) {
    // Over and With refer to rows of the global tables. A Detail of 0 means that the detail is not
    // checked, only the code.
    struct Case {
        const char *Kind;
        const Link &Over;
        const Security &With;
        int32_t Code, Detail;
    };
    const Case cases[] = {
        {"trickle", kLinks[1], kSecurity[0], PARLEY_TRANSPORT, PARLEY_TRANSPORT_TIMEOUT},
        {"slow-header", kLinks[2], kSecurity[0], PARLEY_TRANSPORT, PARLEY_TRANSPORT_TIMEOUT},
        {"endless-blocks", kLinks[2], kSecurity[0], PARLEY_LIMIT, 0},
        {"drop-mid-response", kLinks[2], kSecurity[0], PARLEY_TRANSPORT, 0},
        {"malformed", kLinks[2], kSecurity[0], PARLEY_PROTOCOL, 0},
        {"forged-tag", kLinks[1], kSecurity[3], PARLEY_SECURITY, PARLEY_SECURITY_TAG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Kind);
        const std::string kind = c.Kind;
        // True for the kinds whose association must succeed, so that the fault has to show in the
        // Get. For the other kinds Open may fail, and its result is then the one compared with the
        // case.
        const bool opens = kind != "trickle" && kind != "slow-header" && kind != "forged-tag"; // forged: the HLS reply too
        const auto meter = Meter(c.Over, c.With, {"--misbehave", c.Kind, "--max-pdu", "256"});
        ParleySettings settings = Settings(c.Over, c.With, *meter);
        // Shorter than the 2000 ms that Settings() allows for the first byte, so the limit on the
        // whole call is the tighter one.
        settings.CallTimeoutMs = 1500;
        // At 256 bytes a PDU this is at least 1024 blocks. The endless-blocks case must reach it
        // before the call times out, since it expects PARLEY_LIMIT and not a transport error.
        settings.MaxResponseBytes = 256 * 1024;
        Session session(settings);
        session.Open();
        ParleyReply *reply = nullptr;
        if (session.Result.Code == PARLEY_OK) {
            reply = session.Get(7, {1, 0, 99, 1, 0, 255}, 2);
        } else {
            EXPECT_FALSE(opens) << session.Result.Message;
        }
        EXPECT_EQ(reply, nullptr);
        EXPECT_EQ(session.Result.Code, c.Code) << session.Result.Message;
        if (c.Detail) {
            EXPECT_EQ(session.Result.Detail, c.Detail) << session.Result.Message;
        }
        ParleyReleaseReply(&reply);
    }
}

TEST_F(MeterProcessTest, TwoClientsWithTheirOwnSystemTitles) {
    const Link &link = kLinks[2];
    const Security &security = kSecurity[3];
    const auto meter = Meter(link, security);
    // 0x4E is the last byte of kClientTitle, so the first client comes back after a second one has
    // used the same meter and the same counter file. Each session ends before the next begins.
    for (const uint8_t last : {0x4E, 0x4F, 0x4E}) {
        ParleySettings settings = Settings(link, security, *meter);
        // Set after Settings(), because Secure() writes the whole title there.
        settings.SystemTitle[7] = last;
        Session session(settings);
        session.Open();
        EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    }
}

TEST_F(MeterProcessTest, SilentMeterTimesOutAndNoMeterIsNoConnection) {
    const auto meter = Meter(kLinks[2], kSecurity[0], {"--misbehave", "silent"});
    ParleySettings settings = Settings(kLinks[2], kSecurity[0], *meter);
    // Silence has to last this long before the time-out is reported, so a short limit keeps the
    // test quick.
    settings.FirstByteTimeoutMs = 200;
    Session silent(settings);
    silent.Open();
    EXPECT_EQ(silent.Result.Code, PARLEY_TRANSPORT);
    EXPECT_EQ(silent.Result.Detail, PARLEY_TRANSPORT_TIMEOUT);
    settings.Port = 1; // nothing listens there
    Session none(settings);
    none.Open();
    EXPECT_EQ(none.Result.Code, PARLEY_TRANSPORT);
    EXPECT_EQ(none.Result.Detail, PARLEY_TRANSPORT_OPEN);
    // The IPv6 loopback address, still with port 1. Only the code is checked, which leaves open at
    // what point the connection fails.
    settings.Host = "::1";
    Session six(settings);
    six.Open();
    EXPECT_EQ(six.Result.Code, PARLEY_TRANSPORT) << six.Result.Message;
}

} // namespace
} // namespace parleytest
