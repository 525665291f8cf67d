// SPDX-License-Identifier: MIT
// The conventions of the installed tool: --help for every subcommand, --version, the installed tree
// starting with no environment, the man page and the bash completion.
#include <filesystem>
#include <gtest/gtest.h>

#include "process.h"
#include "temp_dir.h"

namespace toolstest {
namespace {

// Checks what a user of the installed tool meets first: help and version texts, an installation
// started without environment variables, the man page and the bash completion. The array holds the
// subcommand names and drives both the help of each command and the search of the general help, so
// a name added here is checked in both places. The remaining tests run outside programs (cmake,
// env, man, bash) on the build or source tree and judge them by status and output.
const char *const kCommands[] = {"xml2pdu", "pdu2xml", "explain", "cipher", "decipher", "wrapkey",
                                 "read",    "set",     "action",  "objects", "exchange"};

TEST(ConventionsTest, HelpForEverySubcommand) {
    for (const char *command : kCommands) {
        const RunResult run = RunProgram({DlmsPath(), command, "--help"});
        EXPECT_EQ(run.Status, 0) << command << ": " << run.Err;
        // rfind with start position 0 can match at the beginning alone, so the usage line has to
        // come first in the output.
        EXPECT_EQ(run.Out.rfind(std::string("usage: dlms ") + command, 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find("4 access refused"), std::string::npos) << command;
    }
    const RunResult overview = RunProgram({DlmsPath(), "--help"});
    EXPECT_EQ(overview.Status, 0);
    // The blanks on both sides keep a short name such as set from matching inside another word.
    for (const char *command : kCommands) EXPECT_NE(overview.Out.find(std::string("  ") + command + " "), std::string::npos);
    EXPECT_EQ(RunProgram({DlmsPath(), "--version"}).Out, "dlms " DLMS_VERSION_TEXT "\n");
}

// The installed programs find their libraries through their run path, under any prefix, with no
// environment at all.
TEST(ConventionsTest, InstalledTreeStartsWithNoEnvironment) {
    TempDir dir;
    const std::string prefix = (dir.Path() / "prefix with space").string();
    const RunResult install = RunProgram({DLMS_CMAKE, "--install", DLMS_BUILD_DIR, "--prefix", prefix}, "", 120);
    ASSERT_EQ(install.Status, 0) << install.Err;
    const RunResult version = RunProgram({"/usr/bin/env", "-i", prefix + "/bin/dlms", "--version"});
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, "dlms " DLMS_VERSION_TEXT "\n");
    // The meter's own complaint about the option proves that it got past the loading of its
    // libraries; a loader error would carry a different text.
    const RunResult meter = RunProgram({"/usr/bin/env", "-i", prefix + "/bin/dlms-meter", "--bogus"});
    EXPECT_EQ(meter.Status, 1) << meter.Err;
    EXPECT_NE(meter.Err.find("unknown option --bogus"), std::string::npos) << meter.Err;
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/dlms.1"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/bash-completion/completions/dlms"));
}

TEST(ConventionsTest, ManPageRenders) {
    if (RunProgram({"/bin/sh", "-c", "command -v man"}).Status != 0) GTEST_SKIP() << "man is not installed";
    // man -l reads the page from the source tree, not an installed one, and MANWIDTH fixes the
    // line width. The empty standard error below means that man had no complaint about the markup.
    const RunResult run = RunProgram({"/bin/sh", "-c", "MANWIDTH=80 man -l " DLMS_SOURCE_DIR "/tools/dlms/dlms.1"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("EXIT STATUS"), std::string::npos) << run.Out;
}

TEST(ConventionsTest, CompletionLoadsInBash) {
    // Calls the completion function directly, with the words and the cursor index that bash would
    // set on a Tab. The parts are joined by &&, so the first one that fails ends the script with
    // its status.
    const RunResult run = RunProgram(
        {"/bin/bash", "-c",
         "source " DLMS_SOURCE_DIR "/tools/dlms/dlms.bash-completion && complete -p dlms && "
         "COMP_WORDS=(dlms re); COMP_CWORD=1; _dlms && echo \"${COMPREPLY[*]}\" && "
         "COMP_WORDS=(dlms read --for); COMP_CWORD=2; _dlms && echo \"${COMPREPLY[*]}\" && "
         "COMP_WORDS=(dlms read --format j); COMP_CWORD=3; _dlms && echo \"${COMPREPLY[*]}\""});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "complete -F _dlms dlms\nread\n--format\njson\n") << run.Err;
}

} // namespace
} // namespace toolstest
