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

const std::vector<std::string> kKeys = {"--ek", kEk, "--ak", kAk};

struct Link {
    const char *Name;
    std::vector<std::string> MeterArgs;
};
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
        EXPECT_TRUE(meter->Started());
        return meter;
    }
    ParleySettings Settings(const Link &link, const Security &security, const Background &meter) {
        ParleySettings s;
        ParleyDefaultSettings(&s);
        first_ = meter.FirstLine();
        if (std::string(link.Name) == "pty") {
            s.Transport = PARLEY_TRANSPORT_SERIAL;
            s.Device = first_.c_str();
        } else {
            s.Transport = PARLEY_TRANSPORT_TCP;
            s.Host = "localhost";
            s.Port = std::stoi(first_);
            if (std::string(link.Name) == "wrapper") s.Framing = PARLEY_FRAMING_WRAPPER;
        }
        s.FirstByteTimeoutMs = 2000;
        s.Authentication = security.Authentication;
        if (security.Authentication == PARLEY_AUTH_LOW) {
            s.Password = reinterpret_cast<const uint8_t *>("12345678");
            s.PasswordLength = 8;
        }
        if (security.Authentication == PARLEY_AUTH_HLS_GMAC) Secure(s, counters_);
        s.Ciphered = security.Ciphered;
        return s;
    }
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
            Session session(Settings(link, security, *meter));
            session.Open();
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            ParleyReply *reply = session.Get(7, {1, 0, 99, 1, 0, 255}, 2);
            ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)).rfind("<Data>\r\n  <Array Qty=\"F0\">", 0), 0u);
            ParleyReleaseReply(&reply);
            ParleyItem value{3, {1, 0, 1, 8, 0, 255}, 2};
            ParleySet(session.Handle, &value, "<Data>\r\n  <DoubleLongUnsigned Value=\"0000002A\" />\r\n</Data>",
                      &reply, &session.Result);
            EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
            ParleyReleaseReply(&reply);
            reply = session.Get(1, {0, 0, 99, 99, 99, 255}, 2);
            EXPECT_EQ(session.Result.Code, PARLEY_ACCESS_REFUSED);
            EXPECT_STREQ(ParleyReplyResultName(reply, 0), "object-undefined");
            ParleyReleaseReply(&reply);
            ParleyRelease(session.Handle, &session.Result);
            EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
        }
}

TEST_F(MeterProcessTest, TwoClientsWithTheirOwnSystemTitles) {
    const Link &link = kLinks[2];
    const Security &security = kSecurity[3];
    const auto meter = Meter(link, security);
    for (const uint8_t last : {0x4E, 0x4F, 0x4E}) {
        ParleySettings settings = Settings(link, security, *meter);
        settings.SystemTitle[7] = last;
        Session session(settings);
        session.Open();
        EXPECT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
    }
}

TEST_F(MeterProcessTest, SilentMeterTimesOutAndNoMeterIsNoConnection) {
    const auto meter = Meter(kLinks[2], kSecurity[0], {"--misbehave", "silent"});
    ParleySettings settings = Settings(kLinks[2], kSecurity[0], *meter);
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
    settings.Host = "::1";
    Session six(settings);
    six.Open();
    EXPECT_EQ(six.Result.Code, PARLEY_TRANSPORT) << six.Result.Message;
}

} // namespace
} // namespace parleytest
