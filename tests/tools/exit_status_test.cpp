// SPDX-License-Identifier: MIT
// Each exit status of dlms from a real failure: bad input, a silent line, a refused association, an
// unknown object, a forged tag, a malformed reply, output to a full disk.
#include <gtest/gtest.h>

#include "dlms_session.h"

namespace toolstest {
namespace {

// Provokes each kind of failure for real and checks the exit status that dlms reports for it. A
// meter process is started, prints its port as its first line, and DlmsAt runs a subcommand
// against that port with a counter file in the test's directory. The first test walks a table of
// meter and client arguments, the second covers refused writes and actions, and the third sends
// the output of many subcommands to a full device.
const std::vector<std::string> kClock = {"0-0:1.0.0.255:8:2"};
const std::vector<std::string> kCiphered = Join({"--ciphered", "--systitle", "4D4D4D0000BC614E"}, kDemoKeys);

TEST(ExitStatusTest, EachFailureKindHasItsStatus) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    // Meter and Client are the extra arguments of the two processes, and Message is a part of the
    // expected error text. An empty Message is found in any text, so the success case checks the
    // status alone.
    struct Case {
        const char *What;
        std::vector<std::string> Meter, Client;
        int Status;
        const char *Message;
    };
    // Bad input uses 256, one more than a field of an OBIS code can hold. The silent case sets the
    // retries to 0, so it ends after the first unanswered try. In the list case one item can be
    // read and the other cannot, and the refused one decides the status.
    const Case cases[] = {
        {"success", {"--tcp", "0"}, kClock, 0, ""},
        {"bad input", {"--tcp", "0"}, {"0-0:1.0.0.256:8:2"}, 1, "an item is OBIS:CLASS:ATTRIBUTE"},
        {"silent line", {"--tcp", "0", "--misbehave", "silent"}, Join(kClock, {"--retries", "0"}), 2,
         "No response to SNRM"},
        {"association refused", {"--tcp", "0", "--auth", "low", "--password", "12345678"},
         Join(kClock, {"--auth", "low", "--password", "wrong"}), 3, "refused the association"},
        {"unknown object", {"--tcp", "0"}, {"0-0:99.0.0.255:1:2"}, 4, "object-undefined"},
        {"one item of a list refused", {"--tcp", "0"}, {"0-0:1.0.0.255:8:2", "0-0:99.0.0.255:1:2"}, 4,
         "object-undefined"},
        {"forged tag", Join({"--tcp", "0", "--ciphered", "--misbehave", "forged-tag"}, kDemoKeys),
         Join(kClock, kCiphered), 5, "tag check"},
        {"malformed reply", {"--tcp", "0", "--misbehave", "malformed"}, kClock, 6, "malformed"},
    };
    for (const Case &c : cases) {
        // A fresh meter for each case, since the misbehaviour is chosen at its start. Port 0 lets
        // the system pick a free port, which the first line then tells.
        const auto meter = StartMeter(c.Meter);
        ASSERT_TRUE(meter->Started()) << c.What;
        const RunResult run = DlmsAt("read", meter->FirstLine(), dir, Join(c.Client, {"--format", "xml"}));
        // Checked apart from the status, so a client that hangs is not mistaken for one that
        // failed.
        EXPECT_FALSE(run.TimedOut) << c.What;
        EXPECT_EQ(run.Status, c.Status) << c.What << ": " << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.What << ": " << run.Err;
    }
}

TEST(ExitStatusTest, RefusedSetAndActionAreNotSuccess) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    const auto meter = StartMeter({"--tcp", "0"});
    const RunResult set = DlmsAt("set", meter->FirstLine(), dir, {"0-0:99.0.0.255:1:2", "--value", "u8:1"});
    EXPECT_EQ(set.Status, 4) << set.Err;
    // Unlike the object in the call before, this refusal concerns writing to a register value;
    // both have to end with the same status 4.
    const RunResult readOnly = DlmsAt("set", meter->FirstLine(), dir, {"1-0:32.7.0.255:3:2", "--value", "u16:1"});
    EXPECT_EQ(readOnly.Status, 4) << readOnly.Err;
    const RunResult action = DlmsAt("action", meter->FirstLine(), dir, {"0-0:99.0.0.255:1:1", "--value", "i8:0"});
    EXPECT_EQ(action.Status, 4) << action.Err;
}

// Output that cannot be written is a failure of its own, for every subcommand that prints.
TEST(ExitStatusTest, OutputToAFullDisk) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    const auto meter = StartMeter({"--tcp", "0"});
    const std::string port = meter->FirstLine();
    // Plain text instead of kDemoKeys, because these commands go through a shell as one string.
    // For the same reason the paths put into them must not contain blanks.
    const std::string keys = "--ek 000102030405060708090A0B0C0D0E0F --ak D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
    const std::string dlms = DlmsPath();
    const std::string link = " --tcp 127.0.0.1:" + port + " --counter-file " + (dir.Path() / "c").string();
    const std::vector<std::string> commands = {
        dlms + " read" + link + " 1-0:99.1.0.255:7:2 --format xml",
        dlms + " read" + link + " 0-0:1.0.0.255:8:2 --format json",
        dlms + " objects" + link + " --format text",
        dlms + " exchange" + link + " -",
        "printf '<Data><Unsigned Value=\"05\" /></Data>' | " + dlms + " xml2pdu",
        dlms + " pdu2xml C001C100080000010000FF0200",
        dlms + " pdu2xml --file " + (dir.Path() / "pdu").string(),
        dlms + " explain C001C100080000010000FF0200",
        dlms + " cipher --systitle 4D4D4D0000BC614E " + keys + " --ic 1 C0",
        dlms + " decipher --systitle 4D4D4D0000BC614E " + keys +
            " 3000000001119FC9FDBBE617C185B1B7A2D9",
        dlms + " wrapkey --kek 000102030405060708090A0B0C0D0E0F --key 00112233445566778899AABBCCDDEEFF",
        dlms + " --help",
    };
    {
        // The command list merely names this file; it has to exist before the loop runs pdu2xml on
        // it.
        std::FILE *pdu = std::fopen((dir.Path() / "pdu").c_str(), "w");
        std::fputs("C001C100080000010000FF0200\n", pdu);
        std::fclose(pdu);
    }
    // Standard input for the loop below, read by exchange through its argument "-". xml2pdu gets
    // its own input from printf instead.
    const std::string request = "<GetRequest><GetRequestNormal><InvokeIdAndPriority Value=\"C1\" />"
                                "<AttributeDescriptor><ClassId Value=\"0008\" /><InstanceId Value=\"0000010000FF\" />"
                                "<AttributeId Value=\"02\" /></AttributeDescriptor></GetRequestNormal></GetRequest>";
    for (const std::string &command : commands) {
        // Opening /dev/full works, but writing to it fails with "No space left on device".
        // Buffered output may meet that error as late as the flush, so a command has to check
        // there before it reports success. In the printf pipeline the redirection and the status
        // belong to dlms, the last program.
        const RunResult run = RunProgram({"/bin/sh", "-c", command + " > /dev/full"}, request, 60);
        EXPECT_EQ(run.Status, 8) << command << ": " << run.Err;
        EXPECT_NE(run.Err.find("dlms: the output could not be written: No space left on device"), std::string::npos)
            << command << ": " << run.Err;
    }
}

} // namespace
} // namespace toolstest
