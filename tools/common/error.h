// SPDX-License-Identifier: MIT
// ToolError: the one exception type of the command-line tools. It carries a message meant for the
// user and the exit status; main prints the message and exits with the status.
#pragma once

#include <stdexcept>
#include <string>

namespace dlmstool {

// The exit statuses of dlms (docs/cli.md and every --help list them). dlms-meter uses the first two.
enum ExitStatus : int {
    kExitSuccess = 0,     // everything asked for succeeded
    kExitUsage = 1,       // usage or bad input: options, values, keys, files, PDUs or XML that do not convert
    kExitLink = 2,        // transport or link: cannot open, no answer in time, line dropped, HDLC failure
    kExitAssociation = 3, // the meter refused the association
    kExitAccess = 4,      // the meter refused an item (data-access-result or action-result not success)
    kExitSecurity = 5,    // a tag check, an invocation counter, the HLS answer, the counter store
    kExitReply = 6,       // a malformed or unexpected reply, an exception response
    kExitLimit = 7,       // a size limit: response too long, request too long for the meter
    kExitOutput = 8,      // the output could not be written (a full disk, a closed pipe)
    kExitInternal = 9     // an unexpected failure of the tool itself
};

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string &message, int status = kExitUsage)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

} // namespace dlmstool
