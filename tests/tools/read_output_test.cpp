// SPDX-License-Identifier: MIT
// dlms read, set, action and objects against the simulated meter: text, JSON and CSV of the clock, a
// register and the profile (by range and by entry) against the values the meter knows; several items
// in one association; set then read; action; the object list; mode E over a pty; explain of a trace.
#include <gtest/gtest.h>
#include <regex>

#include "dlms_session.h"

namespace toolstest {
namespace {

// Each test gets its own fixture object, and with it a fresh meter process and a fresh directory,
// so values changed by one test are not seen by another. SetUp starts the meter, whose first
// output line tells where it listens, and Run hands that line and the directory to the client.
class ReadOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        meter_ = StartMeter({"--tcp", "0"});
        ASSERT_TRUE(meter_->Started());
    }
    RunResult Run(const std::string &command, std::vector<std::string> args) {
        return DlmsAt(command, meter_->FirstLine(), dir_, std::move(args));
    }
    // Declared before meter_ and therefore destroyed after it: the meter is stopped before the
    // directory goes.
    TempDir dir_;
    std::unique_ptr<Background> meter_;
};

TEST_F(ReadOutputTest, ClockAndRegistersAsText) {
    REQUIRE_CONVERTER_SERVICES();
    // Five items go into one run. The last writes its OBIS code with dots only, and it is accepted
    // like the others.
    const RunResult run = Run("read", {"0-0:1.0.0.255:8:2", "1-0:32.7.0.255:3:2", "1-0:31.7.0.255:3:2",
                                       "1-0:1.8.0.255:3:2", "1.0.1.7.0.255:3:2", "--format", "text"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The clock runs, so only the form of the time, the offset and the status can be checked, not
    // their values.
    EXPECT_TRUE(std::regex_search(run.Out, std::regex("0-0:1\\.0\\.0\\*255 clock, class 8 id 2: "
                                                      "20[0-9]{2}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
                                                      "[+-][0-9]{2}:[0-9]{2} \\(status [0-9A-F]{2}")))
        << run.Out;
    EXPECT_NE(run.Out.find("1-0:32.7.0*255 voltage L1, instantaneous, class 3 id 2: 230.1 V\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(": 5.12 A\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(": 12345678 Wh\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(": 1500 W\n"), std::string::npos) << run.Out;
}

// The deviation's sign: UTC = local + deviation. A meter an hour east of UTC stamps -60 and the clock
// reads +01:00; one that uses the other sign is read right with --deviation-sign local-minus-utc.
TEST_F(ReadOutputTest, DeviationSign) {
    REQUIRE_CONVERTER_SERVICES();
    // Meter and client get the same sign convention in each round, so both rounds must print the
    // same offset.
    for (const std::string sign : {"standard", "local-minus-utc"}) {
        // Background starts programs without a shell, so env sets the time zone. In a TZ value the
        // sign counts westward: CET-1 is one hour east of UTC, and without a daylight saving rule
        // it stays +01:00 all year. env replaces itself with the meter, so the process id that
        // Background stops is the meter's.
        const auto meter =
            std::make_unique<Background>(std::vector<std::string>{"/usr/bin/env", "TZ=CET-1", MeterPath(), "--tcp", "0",
                                                                  "--deviation-sign", sign});
        ASSERT_TRUE(meter->Started());
        const RunResult run = DlmsAt("read", meter->FirstLine(), dir_,
                                     {"0-0:1.0.0.255:8:2", "--format", "json", "--deviation-sign", sign});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(std::regex_search(run.Out, std::regex("\"datetime\": \"[0-9-]+T[0-9:]+\\+01:00\""))) << run.Out;
    }
}

TEST_F(ReadOutputTest, Json) {
    REQUIRE_CONVERTER_SERVICES();
    const RunResult run = Run("read", {"1-0:32.7.0.255:3:2", "0-0:99.0.0.255:1:2", "--format", "json"});
    // One item that fails sets the exit status to 4, yet the item before it is still printed in
    // full.
    EXPECT_EQ(run.Status, 4) << run.Err;
    // The raw value and the scaled one stand side by side: 2301 with scaler -1 is 2301 * 0.1 =
    // 230.1, in volts.
    EXPECT_NE(run.Out.find("{\"object\": \"1-0:32.7.0*255\", \"name\": \"voltage L1, instantaneous\", \"class\": 3, "
                           "\"id\": 2, \"result\": \"success\", \"value\": {\"type\": \"LongUnsigned\", \"value\": "
                           "2301}, \"scaled\": {\"value\": 230.1, \"unit\": \"V\", \"scaler\": -1, \"unit_code\": 35}}"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("\"result\": \"object-undefined\"}"), std::string::npos) << run.Out;
}

TEST_F(ReadOutputTest, ProfileAsCsvByEntryAndByRange) {
    REQUIRE_CONVERTER_SERVICES();
    // The second column's name contains a comma, so the CSV output puts it in quotes; the first
    // needs none.
    const std::string header = "0-0:1.0.0*255:2 clock,\"1-0:1.8.0*255:2 active energy import (+A), total\"\n";
    // Entries are counted from 1 and both ends belong to the range, so 2-3 gives two rows. Each
    // row in this test is 15 minutes and 25 Wh above the one before.
    const RunResult entries = Run("read", {"1-0:99.1.0.255:7:2", "--entries", "2-3", "--format", "csv"});
    ASSERT_EQ(entries.Status, 0) << entries.Err;
    EXPECT_EQ(entries.Out, header + "2026-01-01T00:15:00 (status 00),1025\n2026-01-01T00:30:00 (status 00),1050\n");
    // Both time bounds are included: 00:30 to 01:00 gives the rows at 00:30, 00:45 and 01:00.
    const RunResult range = Run("read", {"1-0:99.1.0.255:7:2", "--from", "2026-01-01T00:30", "--to",
                                         "2026-01-01T01:00", "--format", "csv"});
    ASSERT_EQ(range.Status, 0) << range.Err;
    EXPECT_EQ(range.Out, header + "2026-01-01T00:30:00 (status 00),1050\n2026-01-01T00:45:00 (status 00),1075\n"
                                  "2026-01-01T01:00:00 (status 00),1100\n");
    // A bound with an offset: 01:30+01:00 is 00:30 UTC.
    const RunResult offset = Run("read", {"1-0:99.1.0.255:7:2", "--from", "2026-01-01T01:30+01:00", "--to",
                                          "2026-01-01T01:30+01:00", "--format", "csv"});
    // Both bounds name the same instant, so exactly one row matches.
    EXPECT_EQ(offset.Out, header + "2026-01-01T00:30:00 (status 00),1050\n") << offset.Err;
    // Past the end: cut.
    const RunResult end = Run("read", {"1-0:99.1.0.255:7:2", "--entries", "239-500", "--format", "text"});
    // The profile has 240 rows, so of 239-500 only rows 239 and 240 are left, and the request
    // still succeeds in printing them.
    EXPECT_NE(end.Out.find("2 rows\n"), std::string::npos) << end.Out << end.Err;
}

TEST_F(ReadOutputTest, SetThenReadAndAction) {
    REQUIRE_CONVERTER_SERVICES();
    // Set first, so that the register holds a known value other than 0 and the reset further down
    // has something to change.
    const RunResult set = Run("set", {"1-0:1.8.0.255:3:2", "--value", "u32:1234", "--format", "text"});
    ASSERT_EQ(set.Status, 0) << set.Err;
    EXPECT_NE(set.Out.find(": success"), std::string::npos) << set.Out;
    EXPECT_NE(Run("read", {"1-0:1.8.0.255:3:2", "--format", "text"}).Out.find(": 1234 Wh\n"), std::string::npos);
    // Method 1 of the register resets it. The read after it proves this, since the value was 1234
    // before.
    const RunResult reset = Run("action", {"1-0:1.8.0.255:3:1", "--value", "i8:0", "--format", "text"});
    ASSERT_EQ(reset.Status, 0) << reset.Err;
    EXPECT_NE(Run("read", {"1-0:1.8.0.255:3:2", "--format", "csv"}).Out.find(",success,0,Wh\n"), std::string::npos);
    // The data object echoes what method 1 is given, and takes any value by XML or shorthand.
    const RunResult text = Run("set", {"0-0:128.0.0.255:1:2", "--value", "text:hello"});
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(Run("read", {"0-0:128.0.0.255:1:2", "--format", "text"}).Out.find(": \"hello\"\n"), std::string::npos);
    const RunResult echo = Run("action", {"0-0:128.0.0.255:1:1", "--value", "octets:0102", "--format", "xml"});
    EXPECT_NE(echo.Out.find("<OctetString Value=\"0102\" />"), std::string::npos) << echo.Out << echo.Err;
    // The time is given with an offset, and the read must return the same local time and the same
    // +01:00, not a time moved to UTC.
    const RunResult date = Run("set", {"0-0:128.0.0.255:1:2", "--value", "datetime:2026-03-01T12:00:00+01:00"});
    ASSERT_EQ(date.Status, 0) << date.Err;
    EXPECT_NE(Run("read", {"0-0:128.0.0.255:1:2", "--format", "text"}).Out.find(": 2026-03-01T12:00:00+01:00"),
              std::string::npos);
}

TEST_F(ReadOutputTest, Objects) {
    REQUIRE_CONVERTER_SERVICES();
    const RunResult run = Run("objects", {"--format", "text"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The columns are padded to fixed widths, so the spaces are part of what is checked.
    EXPECT_NE(run.Out.find("1-0:99.1.0*255     class   7 profile generic    version 1  load profile 1\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("0-0:1.0.0*255      class   8 clock              version 0  clock\n"), std::string::npos);
    const RunResult json = Run("objects", {"--format", "json"});
    EXPECT_NE(json.Out.find("{\"object\": \"0-0:40.0.0*255\", \"name\": \"current association\", \"class\": 15, "
                            "\"class_name\": \"association LN\", \"version\": 1}"),
              std::string::npos)
        << json.Out;
}

TEST_F(ReadOutputTest, ExplainOfATrace) {
    REQUIRE_CONVERTER_SERVICES();
    const RunResult run = Run("read", {"0-0:1.0.0.255:8:2", "--trace", "--format", "xml"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::smatch get;
    // Takes the first information frame whose bytes contain C001C1, the start of the Get request.
    // Group 1 is the whole frame from flag to flag. The match cannot run on into another frame's
    // line, because a line break is not in the character class.
    ASSERT_TRUE(std::regex_search(run.Err, get, std::regex("# [0-9.]+ s, I, [0-9]+ bytes\n-> (7EA0[0-9A-F]*C001C1[0-9A-F]*7E)")))
        << run.Err;
    // Searching backwards from position 0 can only match at the start, so the trace must open with
    // the SNRM frame at time zero.
    EXPECT_EQ(run.Err.rfind("# 0.000000 s, SNRM, 9 bytes\n-> 7EA0", 0), 0u) << run.Err;
    // The captured frame is explained without a meter: the hexadecimal text alone must be enough.
    const RunResult explained = RunProgram({DlmsPath(), "explain", get[1].str()});
    ASSERT_EQ(explained.Status, 0) << explained.Err;
    EXPECT_NE(explained.Out.find("<!-- HDLC frame: flags 7E, format A"), std::string::npos) << explained.Out;
    EXPECT_NE(explained.Out.find("HCS correct; FCS correct"), std::string::npos) << explained.Out;
    EXPECT_NE(explained.Out.find("LLC header E6 E6 00: command"), std::string::npos) << explained.Out;
    EXPECT_NE(explained.Out.find("<InstanceId Value=\"0000010000FF\" />"), std::string::npos) << explained.Out;
    // A wrapper message.
    const RunResult wrapped = RunProgram({DlmsPath(), "explain", "000100100001000DC001C100080000010000FF0200"});
    // The header reads 0001, 0010, 0001, 000D: version 1, source 16, destination 1 and length 13,
    // which is the size of the Get request behind it.
    EXPECT_NE(wrapped.Out.find("wrapper: version 1, source wPort 16, destination wPort 1, 13 bytes"), std::string::npos)
        << wrapped.Out;
}

TEST(ModeETest, SignOnOverAPty) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    const auto meter = StartMeter({"--pty", "--mode-e"});
    ASSERT_TRUE(meter->Started());
    // A meter on a pty prints the device path as its first line, and the client opens that path.
    const RunResult run = RunProgram({DlmsPath(), "read", "--device", meter->FirstLine(), "--mode-e", "--baud",
                                      "9600", "--counter-file", (dir.Path() / "c").string(), "0-0:1.0.0.255:8:2",
                                      "--format", "text"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("clock, class 8 id 2: "), std::string::npos) << run.Out;
    // Without the opening the meter does not speak HDLC.
    const RunResult without = RunProgram({DlmsPath(), "read", "--device", meter->FirstLine(), "--timeout", "300",
                                          "--retries", "0", "0-0:1.0.0.255:8:2"});
    // Status 2 tells a meter that does not answer from refused input, which gives 1. With no
    // retries the failure comes after a single attempt.
    EXPECT_EQ(without.Status, 2) << without.Err;
}

} // namespace
} // namespace toolstest
