// SPDX-License-Identifier: MIT
// dlms-meter's command line: keys from the environment, the conformance it offers, and the refusal
// of options it cannot honour.
#include <cstdlib>

#include "meter_apdus.h"
#include "meter_socket.h"

namespace toolstest {
namespace {

// Runs the real dlms-meter program with various options and judges it from outside. Two tests
// associate over the TCP wrapper and compare fields of the AARE; the third expects the program to
// exit with status 1 and a message on its error output. DLMS_EK and DLMS_AK belong to the whole
// test process, so each test that depends on them sets or clears them before starting the meter.
constexpr int kWait = 10000; // ms; a bound on waits that end much sooner

// The AARE's fields for an AARQ over the wrapper.
std::map<uint8_t, Bytes> Associate(const std::string &port, const Bytes &aarq) {
    MeterPeer peer(port);
    peer.Send(Wrapped(16, 1, aarq));
    const Bytes header = peer.Read(8, kWait);
    EXPECT_EQ(header.size(), 8u);
    // EXPECT does not stop the function, and a short header has no length bytes to read. The empty
    // map then makes the caller's at() throw.
    if (header.size() != 8) return {};
    return Fields(peer.Read(size_t(header[6] << 8 | header[7]), kWait));
}

TEST(MeterOptionsTest, KeysFromTheEnvironment) {
    setenv("DLMS_EK", kEkText, 1);
    setenv("DLMS_AK", kAkText, 1);
    const auto meter = StartMeter({"--tcp", "0", "--wrapper", "--ciphered"});
    // The running meter has its own copy of the environment; clearing ours keeps the keys from
    // programs started later.
    unsetenv("DLMS_EK");
    unsetenv("DLMS_AK");
    ASSERT_TRUE(meter->Started());
    const Bytes aarq = Aarq(Concat({Context(3), Tlv(0xA6, Tlv(0x04, kClientTitle)),
                                    UserInformation(Tlv(0x21, Seal(kClientTitle, 1, InitiateRequest(0x007E1F, 1200))))}));
    const auto fields = Associate(meter->FirstLine(), aarq);
    EXPECT_EQ(fields.at(0xA2), Hex("020100"));
    const Bytes user = fields.at(0xBE);
    ASSERT_GE(user.size(), 2u);
    // The first two bytes are the octet string's tag and length. The rest opens only if the meter
    // sealed it with the keys from the environment.
    EXPECT_EQ(Open(Unwrap(Bytes(user.begin() + 2, user.end()), 0x28), kMeterTitle), Hex("0800065F1F0400001E1D04000007"));
}

TEST(MeterOptionsTest, OfferedConformance) {
    const auto meter = StartMeter({"--tcp", "0", "--wrapper", "--conformance", "00001D", "--max-pdu", "512"});
    ASSERT_TRUE(meter->Started());
    // Get, set, selective access and action only; 512-byte PDUs.
    EXPECT_EQ(Associate(meter->FirstLine(), PlainAarq()).at(0xBE), Hex("040E 0800065F1F04000000 1D 0200 0007"));
}

TEST(MeterOptionsTest, RefusedOptions) {
    // Keys left in the caller's environment would let the --ciphered case start.
    unsetenv("DLMS_EK");
    unsetenv("DLMS_AK");
    struct Case {
        std::vector<std::string> Args;
        const char *Message;
    };
    const Case cases[] = {
        {{"--pty", "--misbehave", "sometimes"}, "--misbehave must be one of none, silent, garbage, trickle, "},
        {{"--pty", "--misbehave", "slow-header"}, "--misbehave slow-header needs --wrapper"},
        {{"--pty", "--conformance", "1E1D"}, "--conformance must be 3 bytes"},
        {{"--pty", "--deviation-sign", "minus"}, "--deviation-sign must be standard or local-minus-utc"},
        {{"--pty", "--ciphered"}, "need --ek and --ak (or DLMS_EK and DLMS_AK)"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> argv = {MeterPath()};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        const RunResult run = RunProgram(argv, "", 20);
        EXPECT_EQ(run.Status, 1) << c.Message;
        // A substring is enough, so the first message can stop partway through the list of
        // misbehaviours.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

} // namespace
} // namespace toolstest
