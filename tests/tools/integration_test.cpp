// SPDX-License-Identifier: MIT
// dlms against dlms-meter as separate processes: over a pseudo-terminal, over loopback TCP with HDLC
// and with the wrapper, plain and ciphered, with HLS-GMAC and a profile read that needs segmentation
// and data blocks; and against a meter that stays silent, babbles, sits at another address or
// refuses the association: a clear error and a non-zero exit, never a hang.
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "process.h"
#include "temp_dir.h"

namespace toolstest {
namespace {

namespace fs = std::filesystem;

// Each test starts a dlms-meter process, runs dlms against it until it exits, and checks the exit
// status, standard output and standard error. Channel and Keyed build the option lists, Meter
// starts the process, and Read turns its FirstLine into the device path or TCP port to dial. Reads
// within one test share a counter file in the test's temporary folder, so their order matters once
// ciphering is on. The tests expect status 2 when the link fails, 3 when the association is
// refused and 5 when the counter file is unusable. Where the peer is no dlms-meter or Read's
// options do not fit, RunProgram is called directly.
const std::vector<std::string> kObjectClock = {"--obis", "0.0.1.0.0.255", "--class", "8", "--attr", "2"};
const std::vector<std::string> kProfile = {"--obis", "1.0.99.1.0.255", "--class", "7", "--attr", "2"};
// Options and values alternate in one flat list, so it can be appended to either program's
// arguments; giving both the same list is what makes their keys match.
const std::vector<std::string> kMeterKeys = {"--ek", "000102030405060708090A0B0C0D0E0F", "--ak",
                                             "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"};

// A socket listening on a free loopback port, for peers that the tests play themselves; -1 on failure.
int Listen(int &port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still zero from the value-initialisation, so bind picks an unused port and
    // getsockname has to read back which one it was.
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0)
        return -1;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// GoogleTest builds a new fixture object for each test, so no counter file carries over from one
// test to the next.
class ToolIntegrationTest : public ::testing::Test {
protected:
    // Starts the meter with its program path put in front as argv[0]. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value; a failed start is
    // recorded and the test goes on.
    std::unique_ptr<Background> Meter(std::vector<std::string> args) {
        args.insert(args.begin(), MeterPath());
        auto meter = std::make_unique<Background>(args);
        EXPECT_TRUE(meter->Started()) << "dlms-meter did not start";
        return meter;
    }
    // dlms read with the link of the meter ("pty", "tcp" or "wrapper") and extra arguments.
    RunResult Read(const std::string &kind, const Background &meter, std::vector<std::string> args,
                   const std::vector<std::string> &object = kObjectClock) {
        std::vector<std::string> argv = {DlmsPath(), "read"};
        if (kind == "pty") {
            argv.insert(argv.end(), {"--device", meter.FirstLine()});
        } else {
            argv.insert(argv.end(), {"--tcp", "127.0.0.1:" + meter.FirstLine()});
            if (kind == "wrapper") argv.push_back("--wrapper");
        }
        argv.insert(argv.end(), object.begin(), object.end());
        // Every Read of a test names the same file, so a second ciphered run continues the
        // counters of the first.
        argv.insert(argv.end(), {"--counter-file", (dir_ / "counters").string()});
        // The default is added only when the caller gave no --timeout, so the option never stands
        // twice on the command line.
        if (std::find(args.begin(), args.end(), "--timeout") == args.end())
            argv.insert(argv.end(), {"--timeout", "1000"});
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, "", 60);
    }
    // The meter's options for a link kind ("pty", "tcp" or "wrapper"), then the others.
    static std::vector<std::string> Channel(const std::string &kind, std::vector<std::string> args) {
        std::vector<std::string> channel = {"--pty"};
        // Port 0 asks the system for a free port; Read later takes the real one from FirstLine.
        // The wrapper runs over TCP too, so "wrapper" gives --tcp 0 --wrapper, followed by the
        // caller's options.
        if (kind != "pty") channel = {"--tcp", "0"};
        if (kind == "wrapper") channel.push_back("--wrapper");
        args.insert(args.begin(), channel.begin(), channel.end());
        return args;
    }
    // Works on its own copy of the list, so the result serves for the meter or the client without
    // changing what the caller holds.
    static std::vector<std::string> Keyed(std::vector<std::string> args) {
        args.insert(args.end(), kMeterKeys.begin(), kMeterKeys.end());
        return args;
    }
    // Must stay declared before dir_: members are initialised in declaration order, and dir_
    // refers to the path inside this object.
    TempDir temp_;
    const fs::path &dir_ = temp_.Path();
};

TEST_F(ToolIntegrationTest, SilentOrBabblingMeterGivesAClearErrorQuickly) {
    struct Case {
        const char *Misbehaviour;
        std::vector<std::string> Options;
        const char *Message;
    };
    // A silent meter has one exact message. For garbage only the prefix is checked, which leaves
    // the reason after it open.
    const Case cases[] = {
        {"silent", {"--timeout", "300", "--retries", "1"}, "HDLC connection failed: No response to SNRM"},
        {"garbage", {"--timeout", "300", "--gap", "50"}, "HDLC connection failed: "},
    };
    for (const Case &c : cases)
        for (const std::string kind : {"pty", "tcp"}) {
            const auto meter = Meter(Channel(kind, {"--misbehave", c.Misbehaviour}));
            const RunResult run = Read(kind, *meter, c.Options);
            EXPECT_FALSE(run.TimedOut) << kind << " " << c.Misbehaviour;
            EXPECT_EQ(run.Status, 2) << kind << " " << c.Misbehaviour;
            EXPECT_NE(run.Err.find(c.Message), std::string::npos)
                << kind << " " << c.Misbehaviour << ": " << run.Err;
            // The error belongs on standard error alone; a failed read prints nothing on standard
            // output.
            EXPECT_EQ(run.Out, "");
        }
}

TEST_F(ToolIntegrationTest, MeterAtAnotherAddressDoesNotAnswer) {
    // The two addresses differ only in the second part, 17 against 18. The TCP connection
    // succeeds, yet the client sees the same silence as from a dead meter.
    const auto meter = Meter({"--tcp", "0", "--server", "1/17"});
    const RunResult run = Read("tcp", *meter, {"--server", "1/18", "--timeout", "300", "--retries", "0"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("No response to SNRM"), std::string::npos) << run.Err;
}

TEST_F(ToolIntegrationTest, MeterThatHangsUp) {
    // A peer that accepts the connection and closes it at once.
    int port = 0;
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    // RunProgram blocks until dlms exits, so the peer has to accept in a thread of its own that is
    // already started by then.
    std::thread peer([listener] { ::close(::accept(listener, nullptr, nullptr)); });
    const RunResult run =
        RunProgram({DlmsPath(), "read", "--tcp", "127.0.0.1:" + std::to_string(port),
                    "--obis", "0.0.1.0.0.255", "--class", "8", "--timeout", "2000"});
    peer.join();
    ::close(listener);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.Status, 2);
    // The message must name the hang-up, which tells this case apart from a timeout after 2000 ms.
    EXPECT_NE(run.Err.find("the peer closed the connection"), std::string::npos) << run.Err;
}

// A wrapper peer that announces a 65535-byte APDU and sends one byte of it every 0.3 s: --max-time
// ends the run.
TEST_F(ToolIntegrationTest, TricklingWrapperPeerIsHeldToMaxTime) {
    int port = 0;
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    std::thread peer([listener] {
        const int client = ::accept(listener, nullptr, nullptr);
        // Waits for the client's request first, so that the header below arrives as the answer to
        // it.
        uint8_t request[512];
        (void)::read(client, request, sizeof request);
        // Four big-endian 16-bit fields of the wrapper: version 1, source port 1, destination port
        // 16 and length FFFF, which is 65535.
        const uint8_t header[] = {0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0xFF, 0xFF};
        (void)::write(client, header, sizeof header);
        // A wait that starts afresh with each byte would go on through all 20 of them; a limit of
        // 1 s on the whole run ends it after about three.
        for (int i = 0; i < 20; ++i) { // at most 6 s
            ::usleep(300000);
            const uint8_t byte = 0x61;
            // Once dlms has gone, MSG_NOSIGNAL makes send return an error instead of raising
            // SIGPIPE, which would kill the test process. The break then lets join return early.
            if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1) break;
        }
        ::close(client);
    });
    const RunResult run =
        RunProgram({DlmsPath(), "read", "--tcp", "127.0.0.1:" + std::to_string(port), "--wrapper",
                    "--obis", "0.0.1.0.0.255", "--class", "8", "--max-time", "1"});
    peer.join();
    ::close(listener);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("time limit of 1000 ms ran out"), std::string::npos) << run.Err;
}

TEST_F(ToolIntegrationTest, NoMeterAtAll) {
    // Both runs fail before any frame can be exchanged: the device path does not exist in the
    // fresh folder, and on loopback port 1 nothing is expected to listen.
    const RunResult pty = RunProgram({DlmsPath(), "read", "--device", (dir_ / "no-such-tty").string(),
                                      "--obis", "0.0.1.0.0.255", "--class", "8"});
    EXPECT_EQ(pty.Status, 2);
    EXPECT_NE(pty.Err.find("cannot open"), std::string::npos) << pty.Err;
    const RunResult tcp =
        RunProgram({DlmsPath(), "read", "--tcp", "127.0.0.1:1", "--obis", "0.0.1.0.0.255", "--class", "8"});
    EXPECT_EQ(tcp.Status, 2);
    EXPECT_NE(tcp.Err.find("cannot connect"), std::string::npos) << tcp.Err;
}

TEST_F(ToolIntegrationTest, PlainReadsOverPtyTcpAndWrapper) {
    REQUIRE_CONVERTER_SERVICES();
    for (const std::string kind : {"pty", "tcp", "wrapper"}) {
        const auto meter = Meter(Channel(kind, {}));
        const RunResult clock = Read(kind, *meter, {});
        ASSERT_EQ(clock.Status, 0) << kind << ": " << clock.Err;
        EXPECT_NE(clock.Out.find("<GetResponseNormal>"), std::string::npos) << clock.Out;
        // The time itself is left unchecked; only its type is, an octet string.
        EXPECT_NE(clock.Out.find("<OctetString Value=\""), std::string::npos) << clock.Out;
        // Attribute 3 of a register holds its scaler and unit; 1E is 30, the code for watt-hours.
        const RunResult unit =
            Read(kind, *meter, {}, {"--obis", "1.0.1.8.0.255", "--class", "3", "--attr", "3"});
        ASSERT_EQ(unit.Status, 0) << unit.Err;
        EXPECT_NE(unit.Out.find("<Enum Value=\"1E\" />"), std::string::npos) << unit.Out;
    }
}

TEST_F(ToolIntegrationTest, CipheredHlsGmacProfileNeedsSegmentsAndBlocks) {
    REQUIRE_CONVERTER_SERVICES();
    for (const std::string kind : {"pty", "tcp"}) {
        // The small limits force both mechanisms. The profile has 240 rows of 21 bytes, about 5040
        // bytes, so PDUs of 512 bytes need at least ten blocks, and each full block is longer than
        // one information field of 128 bytes.
        const auto meter = Meter(Channel(
            kind, Keyed({"--ciphered", "--auth", "hls-gmac", "--max-info", "128", "--max-pdu", "512"})));
        const RunResult run =
            Read(kind, *meter,
                 Keyed({"--ciphered", "--auth", "hls-gmac", "--systitle", "4D4D4D0000BC614E", "--trace"}),
                 kProfile);
        ASSERT_EQ(run.Status, 0) << kind << ": " << run.Err;
        // Quantities are printed in hex: F0 is 240 rows.
        EXPECT_NE(run.Out.find("<Array Qty=\"F0\">"), std::string::npos) << run.Out.substr(0, 400);
        // The date-time of the second row: 07EA 01 01 is 2026-01-01, 04 is Thursday, 00 0F 00 is
        // 00:15:00, and 8000 says that no deviation is given.
        EXPECT_NE(run.Out.find("<OctetString Value=\"07EA010104000F0000800000\" />"), std::string::npos);
        // Many frames went by; none shows a key.
        EXPECT_GT(std::count(run.Err.begin(), run.Err.end(), '\n'), 40);
        EXPECT_EQ(run.Err.find("000102030405060708090A0B0C0D0E0F"), std::string::npos);
        EXPECT_EQ(run.Err.find("D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"), std::string::npos);
    }
}

TEST_F(ToolIntegrationTest, CountersAreNeverSentTwice) {
    REQUIRE_CONVERTER_SERVICES();
    // One meter process serves all three reads, since it must remember the counters it has
    // accepted to refuse the third.
    const auto meter = Meter(Keyed({"--pty", "--ciphered"}));
    const std::vector<std::string> client = Keyed({"--ciphered", "--systitle", "4D4D4D0000BC614E"});
    ASSERT_EQ(Read("pty", *meter, client).Status, 0);
    std::ifstream first(dir_ / "counters");
    std::string title, fingerprint;
    // If the second file could not be read, afterSecond would stay 0 and the comparison would
    // fail.
    uint64_t afterFirst = 0, afterSecond = 0;
    // The line holds three fields separated by blanks, the counter last.
    first >> title >> fingerprint >> afterFirst;
    ASSERT_EQ(Read("pty", *meter, client).Status, 0); // the meter accepts: every counter is new
    std::ifstream second(dir_ / "counters");
    second >> title >> fingerprint >> afterSecond;
    EXPECT_GT(afterSecond, afterFirst);
    // Without the file the counters would start again, and the meter refuses them.
    fs::remove(dir_ / "counters");
    const RunResult replay = Read("pty", *meter, client);
    EXPECT_EQ(replay.Status, 3);
    EXPECT_NE(replay.Err.find("refused the association"), std::string::npos) << replay.Err;
    // The error also has to tell the user the way out, not just that the meter refused.
    EXPECT_NE(replay.Err.find("raise the lowest counter sent with --ic-floor N"), std::string::npos) << replay.Err;
}

// A damaged counter file stops the run before anything is sent and stays as it was: restarting at 0
// would repeat a GCM nonce on the wire.
TEST_F(ToolIntegrationTest, DamagedCounterFileStopsTheRunBeforeAFrameLeaves) {
    REQUIRE_CONVERTER_SERVICES();
    const auto meter = Meter(Keyed({"--pty", "--ciphered"}));
    const std::vector<std::string> client = Keyed({"--ciphered", "--systitle", "4D4D4D0000BC614E", "--trace"});
    // A good run first, so that the file to be damaged is one that dlms wrote itself.
    ASSERT_EQ(Read("pty", *meter, client).Status, 0);
    std::string text;
    {
        std::ifstream in(dir_ / "counters");
        std::getline(in, text);
    }
    // Puts an x before the last field, so "A B 120" becomes "A B x120"; getline dropped the
    // newline, so it is added again.
    const std::string damaged = text.substr(0, text.rfind(' ') + 1) + "x" + text.substr(text.rfind(' ') + 1) + "\n";
    // The temporary stream closes at the end of the statement, so the damaged text is on disk
    // before dlms starts.
    std::ofstream(dir_ / "counters", std::ios::trunc) << damaged;
    const RunResult run = Read("pty", *meter, client);
    EXPECT_EQ(run.Status, 5);
    EXPECT_NE(run.Err.find("damaged at line 1"), std::string::npos) << run.Err;
    // The trace marks outgoing frames with this arrow, so the check means something only because
    // client includes --trace.
    EXPECT_EQ(run.Err.find("-> "), std::string::npos) << "a frame left: " << run.Err;
    std::ifstream after(dir_ / "counters");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), damaged);
    // A counter file in a folder that does not exist is refused, and the folder is not created.
    const RunResult missing = RunProgram({DlmsPath(), "read", "--device", meter->FirstLine(), "--obis", "0.0.1.0.0.255",
                                          "--class", "8", "--counter-file", (dir_ / "none" / "counters").string(),
                                          "--ciphered", "--systitle", "4D4D4D0000BC614E", kMeterKeys[0], kMeterKeys[1],
                                          kMeterKeys[2], kMeterKeys[3]},
                                         "", 60);
    // This run bypasses Read, which would add its own --counter-file.
    EXPECT_EQ(missing.Status, 5);
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(ToolIntegrationTest, RefusedAssociationSaysWhy) {
    REQUIRE_CONVERTER_SERVICES();
    const auto meter = Meter({"--tcp", "0", "--auth", "low", "--password", "12345678"});
    const RunResult wrong = Read("tcp", *meter, {"--auth", "low", "--password", "secret99", "--trace"});
    EXPECT_EQ(wrong.Status, 3);
    EXPECT_NE(wrong.Err.find("the meter refused the association: result 01 (rejected-permanent)"),
              std::string::npos)
        << wrong.Err;
    EXPECT_NE(wrong.Err.find("authentication-failure"), std::string::npos) << wrong.Err;
    // These are the ASCII codes of secret99 in hex, the form in which a traced frame would show
    // it.
    EXPECT_EQ(wrong.Err.find("7365637265743939"), std::string::npos) << "the password shows in the trace";
    // The same meter accepts the right password next, so a refusal does not lock it.
    const RunResult right = Read("tcp", *meter, {"--auth", "low", "--password", "12345678"});
    EXPECT_EQ(right.Status, 0) << right.Err;
    const RunResult none = Read("tcp", *meter, {});
    EXPECT_NE(none.Err.find("authentication-mechanism-name-required"), std::string::npos) << none.Err;
}

TEST_F(ToolIntegrationTest, ExchangeSendsARequestGivenAsXml) {
    REQUIRE_CONVERTER_SERVICES();
    const auto meter = Meter({"--tcp", "0", "--wrapper"});
    // The invoke byte is C2 so that its return in the answer can be checked; the instance is
    // 1.0.1.8.0.255 in hex.
    const std::string request =
        "<GetRequest>\r\n  <GetRequestNormal>\r\n    <InvokeIdAndPriority Value=\"C2\" />\r\n"
        "    <AttributeDescriptor>\r\n      <ClassId Value=\"0003\" />\r\n"
        "      <InstanceId Value=\"0100010800FF\" />\r\n      <AttributeId Value=\"02\" />\r\n"
        "    </AttributeDescriptor>\r\n  </GetRequestNormal>\r\n</GetRequest>";
    // The "-" makes dlms take the request from standard input, which RunProgram fills from its
    // second argument.
    const RunResult run = RunProgram(
        {DlmsPath(), "exchange", "--tcp", "127.0.0.1:" + meter->FirstLine(), "--wrapper", "-"}, request);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("<InvokeIdAndPriority Value=\"C2\" />"), std::string::npos) << run.Out;
    // 00BC614E is 12345678, the register's value.
    EXPECT_NE(run.Out.find("<DoubleLongUnsigned Value=\"00BC614E\" />"), std::string::npos) << run.Out;
}

TEST_F(ToolIntegrationTest, SilentWrapperMeter) {
    REQUIRE_CONVERTER_SERVICES();
    const auto meter = Meter({"--tcp", "0", "--wrapper", "--misbehave", "silent"});
    const RunResult run = Read("wrapper", *meter, {"--timeout", "300"});
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.Status, 2);
    // The wrapper has no SNRM to go unanswered, so the silence is reported with this message
    // instead of the HDLC one.
    EXPECT_NE(run.Err.find("no answer within 300 ms"), std::string::npos) << run.Err;
}

} // namespace
} // namespace toolstest
