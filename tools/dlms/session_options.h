// The link and association options of read and exchange, turned into the settings of a libparley
// session; with --trace every frame in and out is printed in hexadecimal on standard error.
#pragma once

#include <string>
#include <vector>

#include "parley.h"
#include "tools/common/options.h"

namespace dlmstool {

const std::vector<OptionDecl> &SessionOptionDecls();

// "HOST:PORT", "[IPV6]:PORT"; the port 1 to 65535. ToolError otherwise.
void ParseHostPort(const std::string &text, std::string &host, int32_t &port);

class SessionOptions {
public:
    explicit SessionOptions(const Options &options);
    SessionOptions(const SessionOptions &) = delete;
    SessionOptions &operator=(const SessionOptions &) = delete;
    ~SessionOptions();
    const ParleySettings &Settings() const { return settings_; }

private:
    ParleySettings settings_{};
    std::string device_, format_, host_, password_, ek_, ak_, counterFile_;
};

} // namespace dlmstool
