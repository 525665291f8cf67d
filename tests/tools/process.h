// SPDX-License-Identifier: MIT
// Running the tools as child processes in tests: one run with its output and exit status, or a
// background meter whose first output line (the device path or the port) is read and which is
// stopped by its process id.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace toolstest {

struct RunResult {
    int Status = -1; // exit status; -1 when killed or not started
    bool TimedOut = false;
    std::string Out, Err;
};

// Runs argv[0] with the arguments, feeding `input`; kills it after timeoutSeconds.
RunResult RunProgram(const std::vector<std::string> &argv, const std::string &input = "",
                     int timeoutSeconds = 60);

class Background {
public:
    // Starts the program and waits (at most 10 s) for its first line of standard output.
    explicit Background(const std::vector<std::string> &argv);
    ~Background();
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    const std::string &FirstLine() const { return firstLine_; }
    bool Started() const { return !firstLine_.empty(); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string firstLine_;
};

// The program paths, set by the build.
inline const char *DlmsPath() {
    return DLMS_TOOL;
}
inline const char *MeterPath() {
    return DLMS_METER;
}

// Nothing when the converter knows the LN services and association APDUs; otherwise why a test that
// needs them cannot run.
std::optional<std::string> MissingConverterServices();

} // namespace toolstest

#define REQUIRE_CONVERTER_SERVICES()                                                                         \
    do {                                                                                                     \
        if (const auto reason = ::toolstest::MissingConverterServices()) FAIL() << *reason;                  \
    } while (0)
