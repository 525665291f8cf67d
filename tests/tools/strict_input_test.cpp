// SPDX-License-Identifier: MIT
// Input dlms refuses, each with a message naming what is wrong; bytes after an APDU; hex dumps; an XML
// prologue; the caret under the value that failed and the excerpt of a long line.
#include <gtest/gtest.h>

#include "process.h"

namespace toolstest {
namespace {

// Puts the program path before the arguments and passes `input` to standard input, which is empty
// unless a test gives some.
RunResult Dlms(std::vector<std::string> args, const std::string &input = "") {
    args.insert(args.begin(), DlmsPath());
    return RunProgram(args, input);
}

const std::string kEk = "000102030405060708090A0B0C0D0E0F", kAk = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
// A Get request of 13 bytes for attribute 2 of the clock, class 8. The offsets and byte counts
// expected in the tests below follow from this length.
const std::string kGet = "C001C100080000010000FF0200";

TEST(StrictInputTest, RefusalsNameTheProblem) {
    struct Case {
        std::vector<std::string> Args;
        const char *Message;
    };
    const std::vector<std::string> cipher = {"cipher", "--systitle", "4D4D4D0000BC614E", "--ic", "1"};
    // Takes the common arguments by value, so each case extends its own copy and `cipher` stays as
    // it is.
    auto with = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
        a.insert(a.end(), b);
        return a;
    };
    // The lengths in the messages count digits: a 32-digit key plus "0" is 33, plus "00" is 34,
    // and without its first byte it is 30. A key of the right length with a G in it is refused as
    // well. The cases that name port 1 fail on another argument, so that argument must be checked
    // before any connection is tried.
    const Case cases[] = {
        {with(cipher, {"--ek", kEk + "0", "--ak", kAk, "C0"}), "--ek: a key is 32 hexadecimal digits (16 bytes), not 33"},
        {with(cipher, {"--ek", "0011", "--ak", kAk, "C0"}), "--ek: a key is 32 hexadecimal digits (16 bytes), not 4"},
        {with(cipher, {"--ek", kEk, "--ak", kAk.substr(2), "C0"}), "--ak: a key is 32 hexadecimal digits (16 bytes), not 30"},
        {with(cipher, {"--ek", kEk, "--ak", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDG", "C0"}), "--ak: a key is 32 hexadecimal digits"},
        {with(cipher, {"--ek", kEk, "--ak", kAk, "--sc", "99", "C0"}), "--sc must be 10 (authenticated), 20"},
        {with(cipher, {"--ek", kEk, "--ak", kAk}), "cipher needs the APDU"},
        {{"wrapkey", "--kek", kEk + "00", "--key", kEk}, "--kek: a key is 32 hexadecimal digits (16 bytes), not 34"},
        {{"read", "--tcp", "127.0.0.1:99999", "0-0:1.0.0.255:8:2"}, "TCP port: 99999 is out of range 1 to 65535"},
        {{"read", "--tcp", "127.0.0.1:0", "0-0:1.0.0.255:8:2"}, "TCP port: 0 is out of range 1 to 65535"},
        {{"read", "--tcp", "127.0.0.1:1", "--obis", "0.0.1.0.0.255", "--obis", "1.0.1.8.0.255", "--class", "3"},
         "option --obis is given twice"},
        {{"pdu2xml", "--file", "-", "--file", "-"}, "option --file is given twice"},
        {{"read", "--tcp", "127.0.0.1:1", "0-0:1.0.0.255:8"}, "an item is OBIS:CLASS:ATTRIBUTE"},
        {{"read", "--tcp", "127.0.0.1:1", "0-0:1.0.0.255:8:2", "--entries", "0-3"}, "--entries: 0 is out of range"},
        {{"read", "--tcp", "127.0.0.1:1", "0-0:1.0.0.255:8:2", "--entries", "1-3"}, "select rows of a profile"},
        {{"read", "--tcp", "127.0.0.1:1", "1-0:99.1.0.255:7:2", "--from", "2026-13-01T00:00"}, "--from: a date-time is"},
        {{"read", "--tcp", "127.0.0.1:1", "0-0:1.0.0.255:8:2", "--format", "yaml"}, "--format must be one of"},
        {{"set", "--tcp", "127.0.0.1:1", "1-0:1.8.0.255:3:2", "--value", "u8:256"}, "--value u8: 256 is out of range"},
        {{"set", "--tcp", "127.0.0.1:1", "1-0:1.8.0.255:3:2", "--value", "float:1"}, "--value: unknown type float"},
        {{"read", "--bogus"}, "unknown option --bogus"},
    };
    for (const Case &c : cases) {
        const RunResult run = Dlms(c.Args);
        // Status 1 stands for refused input. A failed connection would show as another status and
        // another message.
        EXPECT_EQ(run.Status, 1) << c.Message << ": " << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        // No message may repeat the key. The cases with a digit or two too many still contain all
        // of kEk, so an echoed argument would be found here.
        EXPECT_EQ(run.Err.find(kEk), std::string::npos) << "a key shows: " << run.Err;
    }
}

TEST(StrictInputTest, KeysAndPdusAcceptTheSameSeparators) {
    // Spaces, colons with small letters and a 0x prefix all stand for the same 16 bytes.
    for (const std::string key : {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
                                  "00:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:0f", "0x000102030405060708090A0B0C0D0E0F"}) {
        const RunResult run = Dlms({"cipher", "--systitle", "4D4D4D0000BC614E", "--ek", key, "--ak", kAk, "--ic", "1",
                                    "0xC0 0x01"});
        EXPECT_EQ(run.Status, 0) << key << ": " << run.Err;
        // Two digits per byte and a line end: 5 bytes of security control and counter, 2 of APDU
        // and 12 of authentication tag make 19 bytes, so 39 characters.
        EXPECT_EQ(run.Out.size(), 2 * (5 + 2 + 12) + 1u) << run.Out;
    }
}

TEST(StrictInputTest, BytesAfterTheApdu) {
    // By default the extra bytes only cause a warning: the APDU is converted and the status stays
    // 0.
    const RunResult warned = Dlms({"pdu2xml", kGet + "AABB"});
    EXPECT_EQ(warned.Status, 0);
    EXPECT_NE(warned.Out.find("<GetRequestNormal>"), std::string::npos);
    EXPECT_NE(warned.Err.find("warning: 2 bytes after the APDU were not converted"), std::string::npos) << warned.Err;
    // With --strict the same input is an error. Offsets count from 0, so the first byte after the
    // 13-byte APDU is at 13.
    const RunResult strict = Dlms({"pdu2xml", "--strict", kGet + "AABB"});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_NE(strict.Err.find("2 bytes follow the APDU (the first at offset 13)"), std::string::npos) << strict.Err;
    // --all: two APDUs one after the other, then a Data value; explain likewise.
    const RunResult all = Dlms({"pdu2xml", "--all", kGet + kGet + "C4"});
    // Two complete APDUs do not make up for the third, of which there is only the tag C4: the
    // whole run fails.
    EXPECT_EQ(all.Status, 1) << "the third is cut: " << all.Err;
    EXPECT_NE(all.Err.find("the PDU ends early: 1 byte read"), std::string::npos) << all.Err;
    // The requests differ in one byte, C1 against C2, whose low four bits are the invoke id.
    // Finding both ids proves that both were explained.
    const RunResult two = Dlms({"explain", "--all", kGet + "C001C200080000010000FF0200"});
    EXPECT_EQ(two.Status, 0) << two.Err;
    EXPECT_NE(two.Out.find("invoke id 1,"), std::string::npos) << two.Out;
    EXPECT_NE(two.Out.find("invoke id 2,"), std::string::npos) << two.Out;
    EXPECT_EQ(two.Err, "");
}

TEST(StrictInputTest, DumpsAreReadOrRefusedWithAHint) {
    // The same bytes given as an argument are the reference: each dump format must lead to
    // identical XML.
    const std::string xml = Dlms({"pdu2xml", kGet}).Out;
    const std::string xxd = "00000000: c001 c100 0800 0001 0000 ff02 00    .............\n";
    EXPECT_EQ(Dlms({"pdu2xml"}, xxd).Out, xml);
    // The last line holds only an offset, 0d = 13, the total length. It must be taken as the end
    // of the dump and not as data.
    const std::string hexdump = "00000000  c0 01 c1 00 08 00 00 01  00 00 ff 02 00           |.............|\n0000000d\n";
    EXPECT_EQ(Dlms({"pdu2xml"}, hexdump).Out, xml);
    // No text column here. The second offset is 8 because the first line holds eight bytes, which
    // is what makes this a dump.
    const std::string log = "0000: C0 01 C1 00 08 00 00 01\n0008: 00 00 FF 02 00\n";
    EXPECT_EQ(Dlms({"pdu2xml"}, log).Out, xml);
    // Offsets that do not count the bytes are no dump; text is never taken as raw bytes.
    const RunResult wrongOffsets = Dlms({"pdu2xml"}, "0000: C0 01\n0010: C1 00\n");
    EXPECT_EQ(wrongOffsets.Status, 1);
    // The second line claims offset 0010, which is 16, after only two bytes.
    EXPECT_NE(wrongOffsets.Err.find("the offsets do not count the bytes"), std::string::npos) << wrongOffsets.Err;
    EXPECT_NE(wrongOffsets.Err.find("xxd -p"), std::string::npos) << wrongOffsets.Err;
    // Plain hexadecimal in a file is no dump, however long its first group.
    EXPECT_EQ(Dlms({"pdu2xml"}, kGet + "\n").Out, xml);
    // A line break between bytes is just a separator, so both lines form one APDU.
    EXPECT_EQ(Dlms({"pdu2xml"}, "C001C100\n080000010000FF0200\n").Out, xml);
    const RunResult prose = Dlms({"pdu2xml"}, "the clock request\n");
    EXPECT_EQ(prose.Status, 1);
    // The message names the first character that is no hexadecimal digit and its line.
    EXPECT_NE(prose.Err.find("the input is text but not hexadecimal bytes: 't' on line 1"), std::string::npos)
        << prose.Err;
    const RunResult empty = Dlms({"pdu2xml"}, "");
    EXPECT_EQ(empty.Status, 1);
    EXPECT_NE(empty.Err.find("no PDU given: standard input is empty"), std::string::npos) << empty.Err;
}

TEST(StrictInputTest, MessagesInTheUsersTerms) {
    struct Case {
        std::string Pdu;
        const char *Message;
    };
    // Each message gives a plain statement first and the converter's own words in brackets. The
    // converter counts tags in decimal, so 7B appears there as 123. In FF08 the FF is read first,
    // and so the unknown tag is the second byte.
    const Case cases[] = {
        {"C001C1000800", "the PDU ends early: 6 bytes read, more expected (TStringWrapper: No more bytes"},
        {"7B01", "unknown tag 7B after 1 byte (T_COSEMpdu : illegal Tag 123)"},
        {"FF08", "unknown tag 08 after 2 bytes (T_Data : illegal Tag 8)"},
        {"\"\"", ""},
    };
    for (const Case &c : cases) {
        if (!*c.Message) continue;
        const RunResult run = Dlms({"pdu2xml", c.Pdu});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

TEST(StrictInputTest, PrologueCaretAndExcerpt) {
    const RunResult prologue =
        Dlms({"xml2pdu"}, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data><Unsigned Value=\"05\" /></Data>");
    // The byte order mark and the XML declaration are skipped. FF introduces a Data value, 11 is
    // the tag of Unsigned and 05 its value.
    EXPECT_EQ(prologue.Out, "FF1105\n") << prologue.Err;
    // The caret stands under the value that failed, not after the element.
    const RunResult bad = Dlms({"xml2pdu"}, "<Data>\n    <Unsigned Value=\"0005\" />\n</Data>");
    EXPECT_EQ(bad.Status, 1);
    // The caret follows 23 characters: two of indent, four spaces of the line and the 17 of the
    // element up to the opening quote. It therefore stands under the first 0.
    EXPECT_NE(bad.Err.find("\n      <Unsigned Value=\"0005\" />\n                       ^\n"), std::string::npos) << bad.Err;
    // A long line is shown as an excerpt around the caret; control bytes are escaped.
    const std::string padding(400, ' ');
    const RunResult longLine =
        Dlms({"xml2pdu"}, "<Data>" + padding + "<Unsigned Value=\"0005\" />\x01" + padding + "</Data>");
    EXPECT_EQ(longLine.Status, 1);
    // Skips the line break and the two spaces of indent, so `shown` begins with the excerpt
    // itself.
    const std::string shown = longLine.Err.substr(longLine.Err.find("\n  ") + 3);
    // The input line has more than 800 characters, and less than 90 of them may be printed.
    EXPECT_LT(shown.find('\n'), 90u) << longLine.Err;
    EXPECT_NE(shown.find("..."), std::string::npos) << longLine.Err;
    EXPECT_NE(shown.find("<Unsigned Value=\"0005\" />\\x01"), std::string::npos) << longLine.Err;
    // The distance from the last line break to the caret is the number of characters before it,
    // the indent of two included. Those two are taken off below, because `shown` starts after the
    // indent.
    const size_t caret = longLine.Err.rfind('^') - longLine.Err.rfind('\n', longLine.Err.rfind('^')) - 1;
    EXPECT_EQ(shown.substr(caret - 2, 4), "0005") << longLine.Err;
}

} // namespace
} // namespace toolstest
