// SPDX-License-Identifier: MIT
// The link and association options of read and exchange, turned into the settings of a libparley
// session; with --trace every frame in and out is printed in hexadecimal on standard error.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parley.h"
#include "tools/common/capture.h"
#include "tools/common/options.h"

namespace dlmstool {

class ModeESignOn;

const std::vector<OptionDecl> &SessionOptionDecls();

// True for a serial character format such as 8N1 (data bits 7|8, parity N|E|O, stop bits 1|2).
bool IsLineFormat(const std::string &text);

// "HOST:PORT", "[IPV6]:PORT"; the port 1 to 65535. ToolError otherwise.
void ParseHostPort(const std::string &text, std::string &host, int32_t &port);

class SessionOptions {
public:
    explicit SessionOptions(const Options &options);
    SessionOptions(const SessionOptions &) = delete;
    SessionOptions &operator=(const SessionOptions &) = delete;
    ~SessionOptions();
    const ParleySettings &Settings() const { return settings_; }
    // Ends the progress line on standard error, when one is shown.
    void EndProgress();
    // Closes the capture of --pcap, if any; ToolError when it could not be written whole.
    void CloseCapture();

    // What --trace, --pcap and the progress line need between callbacks.
    struct Observer {
        bool Trace = false, Progress = false, ProgressShown = false;
        int64_t StartNs = -1;
        CaptureWriter *Capture = nullptr;
        std::string CaptureFailure; // the first failure of writing the capture, reported at its close
    };

private:
    ParleySettings settings_{};
    Observer observer_;
    std::unique_ptr<ModeESignOn> modeE_; // held open while the session runs
    std::unique_ptr<CaptureWriter> capture_;
    std::string capturePath_;
    std::string device_, format_, host_, password_, ek_, ak_, counterFile_;
};

} // namespace dlmstool
