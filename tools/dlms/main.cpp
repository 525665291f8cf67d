// SPDX-License-Identifier: MIT
// dlms: the command-line tool of the DLMS/COSEM toolkit.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/common/error.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/help.h"
#include "tools/dlms/io.h"

#ifndef DLMS_VERSION
// Must be a string literal, since --version joins it to its neighbours at compile time.
#define DLMS_VERSION "unknown"
#endif

namespace {

struct Command {
    const char *Name;
    int (*Run)(const dlmstool::Args &);
};

constexpr Command kCommands[] = {
    {"xml2pdu", dlmstool::Xml2Pdu},        {"pdu2xml", dlmstool::Pdu2Xml},
    {"explain", dlmstool::ExplainCommand}, {"cipher", dlmstool::CipherCommand},
    {"decipher", dlmstool::DecipherCommand}, {"wrapkey", dlmstool::WrapKeyCommand},
    {"read", dlmstool::ReadCommand},       {"set", dlmstool::SetCommand},
    {"action", dlmstool::ActionCommand},   {"objects", dlmstool::ObjectsCommand},
    {"exchange", dlmstool::ExchangeCommand},
};

bool AsksForHelp(const dlmstool::Args &args) {
    for (const std::string &arg : args) {
        // Whatever follows "--" is an operand, so a later "--help" is not a request for help.
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

int RunCommand(const Command &command, const dlmstool::Args &args) {
    // Checked before the command sees its arguments, so help works even when required options are
    // absent.
    if (AsksForHelp(args)) {
        dlmstool::WriteOut(dlmstool::CommandHelp(command.Name));
        return dlmstool::kExitSuccess;
    }
    try {
        // The command's return value becomes the exit status; a ToolError brings its own, and
        // other standard exceptions count as internal failures.
        return command.Run(args);
    } catch (const dlmstool::ToolError &error) {
        std::fprintf(stderr, "dlms: %s\n", error.what());
        return error.Status();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "dlms: unexpected failure: %s\n", error.what());
        return dlmstool::kExitInternal;
    }
}

int Dispatch(int argc, char **argv) {
    if (argc < 2) {
        // Missing arguments are a usage error, so the help goes to standard error; help that was
        // asked for goes to standard output with success.
        std::fputs(dlmstool::OverviewHelp().c_str(), stderr);
        return dlmstool::kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        // An empty page, or no command named after help, falls back to the overview.
        const std::string page = argc > 2 ? dlmstool::CommandHelp(argv[2]) : "";
        dlmstool::WriteOut(page.empty() ? dlmstool::OverviewHelp() : page);
        return dlmstool::kExitSuccess;
    }
    if (name == "--version") {
        dlmstool::WriteOut("dlms " DLMS_VERSION "\n");
        return dlmstool::kExitSuccess;
    }
    for (const Command &c : kCommands)
        if (name == c.Name) return RunCommand(c, dlmstool::Args(argv + 2, argv + argc));
    std::fprintf(stderr, "dlms: unknown command %s (dlms --help lists them)\n", name.c_str());
    return dlmstool::kExitUsage;
}

// Everything printed must have reached its destination: a full disk or a closed pipe is a failure.
int CloseOutput(int status) {
    // An error recorded by earlier output takes precedence over those found while flushing and
    // closing.
    int error = dlmstool::OutputErrno();
    errno = 0;
    // The stream's error flag can be set without a fresh errno, hence the reset beforehand and EIO
    // as the substitute.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && error == 0) error = errno ? errno : EIO;
    errno = 0;
    if (std::fclose(stdout) != 0 && error == 0) error = errno ? errno : EIO;
    if (error == 0) return status;
    std::fprintf(stderr, "dlms: the output could not be written: %s\n", std::strerror(error));
    // A command that already failed keeps its own status; the output status replaces only success.
    return status != dlmstool::kExitSuccess ? status : dlmstool::kExitOutput;
}

} // namespace

int main(int argc, char **argv) {
    // Writing to a closed pipe then fails with EPIPE, which CloseOutput can report.
    std::signal(SIGPIPE, SIG_IGN); // a peer or reader that hung up is an error message, not a silent death
    return CloseOutput(Dispatch(argc, argv));
}
