// SPDX-License-Identifier: MIT
// The subcommands run as processes: cipher, decipher and wrapkey against the vector files, the
// conversions with their failure display, explain, and the handling of key texts.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "process.h"

namespace toolstest {
namespace {

using Vector = std::map<std::string, std::string>;

// Runs the dlms program as a child process and compares its exit status, standard output and
// standard error with expected text. ReadVectors turns a file of name = value lines, with blank
// lines between records, into one map per record, and Dlms puts the program path before the
// arguments and passes on the text for standard input. The tests mostly go both ways: what one
// subcommand prints is handed to its opposite, which has to return the starting value. Results end
// in a newline, so expected texts carry one too.
std::vector<Vector> ReadVectors(const std::string &name) {
    std::ifstream in(std::string(DLMS_VECTOR_DIR) + "/" + name);
    // The list starts with one empty record, so vectors.back() is valid for the first line read.
    std::vector<Vector> vectors(1);
    std::string line;
    // A string of blanks alone becomes empty: the first erase removes everything, and in the
    // second npos + 1 wraps to 0, which is a valid position in an empty string.
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t\r"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    while (std::getline(in, line)) {
        // Comment lines go before the blank-line test, so a comment inside a record does not split
        // it.
        if (!line.empty() && line[0] == '#') continue;
        const auto eq = line.find('=');
        if (trim(line).empty()) {
            // A run of blank lines opens one new record, not several.
            if (!vectors.back().empty()) vectors.emplace_back();
        } else if (eq != std::string::npos) {
            // The split is at the first equals sign. A name with nothing after it is stored with
            // an empty value, which is how an empty APDU reaches the tests.
            vectors.back()[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    // Removes the record opened by a trailing blank line. A file that cannot be opened also ends
    // here and gives an empty list, so callers must check how much they got.
    if (vectors.back().empty()) vectors.pop_back();
    return vectors;
}

RunResult Dlms(std::vector<std::string> args, const std::string &input = "") {
    args.insert(args.begin(), DlmsPath());
    return RunProgram(args, input);
}

TEST(CipherCommandTest, FramesOfTheSuiteZeroVectors) {
    const auto vectors = ReadVectors("suite0.txt");
    // Without this bound an unreadable vector file would give no loop rounds and a passing test.
    ASSERT_GE(vectors.size(), 10u);
    for (const Vector &v : vectors) {
        std::vector<std::string> args = {
            "cipher",   "--sc", v.at("SC"), "--systitle", v.at("SystemTitle"), "--ek",
            v.at("EK"), "--ak", v.at("AK"), "--ic",       "0x" + v.at("IC")};
        args.push_back(v.at("APDU")); // an empty APDU is given as the argument ""
        const RunResult ciphered = Dlms(args);
        ASSERT_EQ(ciphered.Status, 0) << ciphered.Err;
        EXPECT_EQ(ciphered.Out, v.at("Frame") + "\n");
        EXPECT_EQ(ciphered.Err, "");
        // Neither --sc nor --ic is passed: the frame carries the security control in its first
        // byte and the counter in the next four.
        const RunResult plain = Dlms({"decipher", "--systitle", v.at("SystemTitle"), "--ek", v.at("EK"),
                                      "--ak", v.at("AK"), v.at("Frame")});
        ASSERT_EQ(plain.Status, 0) << plain.Err;
        EXPECT_EQ(plain.Out, v.at("APDU") + "\n");
    }
}

TEST(CipherCommandTest, WrappedForms) {
    // The calls below pick from this list by index: 0 and 1 are the system title, 2 to 5 the two
    // keys, 6 and 7 the counter. A change of order has to be carried through to them.
    const std::vector<std::string> keys = {"--systitle", "4D4D4D0000BC614E",
                                           "--ek",       "000102030405060708090A0B0C0D0E0F",
                                           "--ak",       "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF",
                                           "--ic",       "1"};
    auto cipher = [&](const std::string &wrap) {
        std::vector<std::string> args = {"cipher", "--wrap", wrap, "C001C100080000010000FF0200"};
        args.insert(args.begin() + 1, keys.begin(), keys.end());
        return Dlms(args);
    };
    const RunResult frame = cipher("none");
    ASSERT_EQ(frame.Status, 0) << frame.Err;
    const std::string bare = frame.Out.substr(0, frame.Out.size() - 1); // 5 + 13 + 12 = 30 bytes
    ASSERT_EQ(bare.size(), 60u);
    // The prefix is a tag and a length: C8 replaces the C0 of a get request, and 1E is the 30
    // bytes of the bare frame. The general form adds the length 08 and the system title in
    // between.
    EXPECT_EQ(cipher("glo").Out, "C81E" + bare + "\n");
    EXPECT_EQ(cipher("ded").Out, "D01E" + bare + "\n");
    EXPECT_EQ(cipher("general-glo").Out, "DB084D4D4D0000BC614E1E" + bare + "\n");
    // Each wrapped form deciphers back; general-glo brings its own system title.
    for (const std::string wrap : {"glo", "ded"}) {
        // The newline at the end of Out stays in the argument, so decipher has to accept it.
        const std::string wrapped = cipher(wrap).Out;
        const RunResult plain =
            Dlms({"decipher", keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], wrapped});
        EXPECT_EQ(plain.Out, "C001C100080000010000FF0200\n") << plain.Err;
    }
    const RunResult general =
        Dlms({"decipher", keys[2], keys[3], keys[4], keys[5], cipher("general-glo").Out});
    EXPECT_EQ(general.Out, "C001C100080000010000FF0200\n") << general.Err;
    // A changed byte fails the tag check with ferrule's text.
    std::string forged = bare;
    // Digit 20 is the upper half of byte 10, which lies in the ciphertext (bytes 5 to 17), not in
    // the header or tag. The swap yields a different digit whatever stood there.
    forged[20] = forged[20] == '0' ? '1' : '0';
    const RunResult failed = Dlms({"decipher", keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], forged});
    EXPECT_EQ(failed.Status, 5); // a security failure
    EXPECT_NE(failed.Err.find("Deciphering FAILED"), std::string::npos) << failed.Err;
    // A tag without a glo form.
    const RunResult noForm = Dlms({"cipher", keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6],
                                   keys[7], "--wrap", "glo", "C2"});
    EXPECT_EQ(noForm.Status, 1);
}

TEST(CipherCommandTest, KeyTextsAreCheckedAndNeverShown) {
    // Sixteen characters would fill a 16-byte key, but the option wants 32 hexadecimal digits. The
    // message must say so without repeating the text, hence the searches of both streams.
    const std::string asciiKey = "MySecretKey12345";
    const RunResult typed = Dlms({"cipher", "--systitle", "4D4D4D0000BC614E", "--ek", asciiKey, "--ak",
                                  "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF", "--ic", "1", "C0"});
    EXPECT_EQ(typed.Status, 1);
    EXPECT_NE(typed.Err.find("looks like ASCII text"), std::string::npos) << typed.Err;
    EXPECT_EQ(typed.Err.find(asciiKey), std::string::npos) << typed.Err;
    EXPECT_EQ(typed.Out.find(asciiKey), std::string::npos);
    const std::string shortKey = "000102030405060708090A0B0C0D0E";
    const RunResult wrongLength = Dlms({"cipher", "--systitle", "4D4D4D0000BC614E", "--ek", shortKey, "--ak",
                                        "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF", "--ic", "1", "C0"});
    EXPECT_EQ(wrongLength.Status, 1);
    EXPECT_NE(wrongLength.Err.find("--ek: a key is 32 hexadecimal digits (16 bytes), not 30"), std::string::npos)
        << wrongLength.Err;
    EXPECT_EQ(wrongLength.Err.find(shortKey), std::string::npos);
    // Keys may come from the environment instead of the command line.
    const RunResult fromEnvironment =
        RunProgram({"/usr/bin/env", "DLMS_EK=000102030405060708090A0B0C0D0E0F",
                    "DLMS_AK=D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF", DlmsPath(), "cipher", "--sc", "10",
                    "--systitle", "4D4D4D0000BC614E", "--ic", "0x01234567", ""});
    EXPECT_EQ(fromEnvironment.Out, "1001234567375816E2564A563D8934EE5A\n") << fromEnvironment.Err;
}

TEST(WrapKeyCommandTest, KeyWrapVectors) {
    size_t checked = 0;
    for (const Vector &v : ReadVectors("keywrap.txt")) {
        // Keeps records with a 16-byte key on both sides. The test for Result comes first, so such
        // a record may lack the other fields without at() throwing.
        if (v.count("Result") || v.at("KEK").size() != 32 || v.at("KeyData").size() != 32) continue;
        const RunResult wrapped = Dlms({"wrapkey", "--kek", v.at("KEK"), "--key", v.at("KeyData")});
        EXPECT_EQ(wrapped.Out, v.at("Wrapped") + "\n") << wrapped.Err;
        ++checked;
    }
    // Guards against a filter or a missing file that leaves nothing to compare.
    EXPECT_GE(checked, 2u);
}

TEST(ConvertCommandTest, RoundTripFromStandardInputFilesAndArguments) {
    const std::string xml = "<Data>\r\n  <Structure Qty=\"02\">\r\n    <Unsigned Value=\"05\" />\r\n"
                            "    <OctetString Value=\"0102\" />\r\n  </Structure>\r\n</Data>";
    const RunResult pdu = Dlms({"xml2pdu"}, xml);
    ASSERT_EQ(pdu.Status, 0) << pdu.Err;
    // FF stands for the Data element, 02 02 is a structure of two, 11 05 the unsigned value 5, and
    // 09 02 an octet string of two bytes. With --data, as below, the leading FF is left out.
    EXPECT_EQ(pdu.Out, "FF0202110509020102\n");
    EXPECT_EQ(Dlms({"pdu2xml", "FF0202110509020102"}).Out, xml + "\r\n");
    EXPECT_EQ(Dlms({"pdu2xml", "--data", "0202110509020102"}).Out, xml + "\r\n");
    EXPECT_EQ(Dlms({"pdu2xml"}, "FF02 0211 0509 020102\n").Out, xml + "\r\n");
    EXPECT_EQ(Dlms({"pdu2xml", "--file", "-"}, std::string("\xFF\x11\x05", 3)).Out,
              "<Data>\r\n  <Unsigned Value=\"05\" />\r\n</Data>\r\n");
    // With --binary the nine bytes come out raw and without a closing newline, so the comparison
    // gives the length explicitly.
    const RunResult binary = Dlms({"xml2pdu", "--binary", "-"}, xml);
    EXPECT_EQ(binary.Out, std::string("\xFF\x02\x02\x11\x05\x09\x02\x01\x02", 9));
}

TEST(ConvertCommandTest, FailuresShowTheTextAndWhere) {
    // The value has two bytes where the type holds one. It stands on the third line, which the
    // position in the message has to match although the lines end in CR LF.
    const std::string xml = "<Data>\r\n  <Structure Qty=\"01\">\r\n    <Unsigned Value=\"0005\" />\r\n"
                            "  </Structure>\r\n</Data>";
    const RunResult failed = Dlms({"xml2pdu"}, xml);
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Out, "");
    EXPECT_NE(failed.Err.find("T_Unsigned8: Illegal data size"), std::string::npos) << failed.Err;
    EXPECT_NE(failed.Err.find("at line 3, column "), std::string::npos) << failed.Err;
    // The source line is shown behind two extra blanks, six instead of four, and without its
    // carriage return, which would spoil the place of the caret below it.
    EXPECT_NE(failed.Err.find("\n      <Unsigned Value=\"0005\" />\n  "), std::string::npos) << failed.Err;
    EXPECT_EQ(failed.Err.back(), '\n');
    EXPECT_NE(failed.Err.find("^\n"), std::string::npos);
    const RunResult badPdu = Dlms({"pdu2xml", "FF08"});
    EXPECT_EQ(badPdu.Status, 1);
    EXPECT_NE(badPdu.Err.find("T_Data : illegal Tag 8"), std::string::npos) << badPdu.Err;
    EXPECT_EQ(Dlms({"pdu2xml", "FG"}).Status, 1);
    EXPECT_EQ(Dlms({"nosuchcommand"}).Status, 1);
    const RunResult unknownOption = Dlms({"pdu2xml", "--bogus"});
    EXPECT_EQ(unknownOption.Status, 1);
    EXPECT_NE(unknownOption.Err.find("unknown option --bogus"), std::string::npos);
}

TEST(ExplainCommandTest, AnnotatedDataConvertsBack) {
    // A structure of two: 09 0C opens a 12-byte date-time, where 07EA is the year 2026 and 8000 an
    // unspecified deviation, and 06 opens the 32-bit value 7B, which is 123.
    const std::string row = "0202090C07EA010104000F0000800000060000007B";
    const RunResult explained = Dlms({"explain", "--data", row});
    ASSERT_EQ(explained.Status, 0) << explained.Err;
    EXPECT_NE(explained.Out.find("<!-- date-time 2026-01-01, Thursday 00:15:00.00, deviation not specified"),
              std::string::npos)
        << explained.Out;
    EXPECT_NE(explained.Out.find("<!-- 123 -->"), std::string::npos);
    // The notes are XML comments, so the annotated text is still valid input. The FF that --data
    // left out comes back in front.
    const RunResult back = Dlms({"xml2pdu"}, explained.Out);
    EXPECT_EQ(back.Out, "FF" + row + "\n") << back.Err;
    const RunResult name = Dlms({"explain", "--data", "09060100630100FF"});
    EXPECT_NE(name.Out.find("<!-- as a logical name 1-0:99.1.0*255 load profile 1 -->"), std::string::npos) << name.Out;
    const RunResult counter = Dlms({"explain", "D801060000002A"});
    EXPECT_EQ(counter.Status, 0) << counter.Err;
    EXPECT_NE(counter.Out.find("invocation-counter-error); the meter expects invocation counter 42"),
              std::string::npos)
        << counter.Out;
}

} // namespace
} // namespace toolstest
