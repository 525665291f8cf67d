// SPDX-License-Identifier: MIT
// Command-line options of the tools: "--name value", "--name=value" and "--flag", plus positional
// arguments. Every option must be declared; an unknown one, one missing its value, or one that takes a
// value given twice, is an error.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

struct OptionDecl {
    std::string Name; // without the leading "--"
    bool TakesValue;
};

class Options {
public:
    // Throws ToolError for an unknown option, a value-taking option at the end of the arguments or one
    // given twice.
    Options(const std::vector<std::string> &args, const std::vector<OptionDecl> &declared);

    bool Has(const std::string &name) const { return values_.count(name) != 0; }
    std::optional<std::string> Get(const std::string &name) const;
    std::string Get(const std::string &name, const std::string &fallback) const;
    // A number in decimal or, with a leading 0x, hexadecimal, within [min, max]; ToolError otherwise.
    int64_t GetInt(const std::string &name, int64_t fallback, int64_t min, int64_t max) const;
    // The value of an option that must be given.
    std::string Require(const std::string &name) const;
    const std::vector<std::string> &Positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// Reads a number as GetInt does; `what` names it in the error message.
int64_t ParseInt(const std::string &text, const std::string &what, int64_t min, int64_t max);

} // namespace dlmstool
