// ToolError: the one exception type of the command-line tools. It carries a message meant for the
// user; main prints it and exits with the given status.
#pragma once

#include <stdexcept>
#include <string>

namespace dlmstool {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string &message, int status = 1)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

} // namespace dlmstool
