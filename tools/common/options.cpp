// SPDX-License-Identifier: MIT
#include "tools/common/options.h"

#include <cerrno>
#include <cstdlib>

#include "tools/common/error.h"

namespace dlmstool {

Options::Options(const std::vector<std::string> &args, const std::vector<OptionDecl> &declared) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Anything shorter than three characters or without "--" is positional, so "-", "-5" and a
        // bare "--" all are; "--" does not end the options.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--a=b=c" gives the name a and the value "b=c". "--a=" gives
        // an empty value, which counts as given.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionDecl *option = nullptr;
        for (const auto &d : declared)
            if (d.Name == name) option = &d;
        if (!option) throw ToolError("unknown option --" + name);
        // Only options with a value are refused when repeated; a repeated flag just sets the same
        // entry again.
        if (option->TakesValue && values_.count(name))
            throw ToolError("option --" + name + " is given twice; it takes one value");
        if (!option->TakesValue) {
            if (inlineValue) throw ToolError("option --" + name + " takes no value");
            values_[name] = "";
        } else if (inlineValue) {
            values_[name] = *inlineValue;
        } else {
            if (i + 1 >= args.size()) throw ToolError("option --" + name + " needs a value");
            // The next argument is taken whatever it looks like, so "-5" works as a value, and so
            // would "--other". Advancing i keeps it from being read again as an argument.
            values_[name] = args[++i];
        }
    }
}

// nullopt means not given; a flag that was given yields an empty string.
std::optional<std::string> Options::Get(const std::string &name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::Get(const std::string &name, const std::string &fallback) const {
    return Get(name).value_or(fallback);
}

std::string Options::Require(const std::string &name) const {
    const auto value = Get(name);
    // Only absence fails; an empty value passes.
    if (!value) throw ToolError("option --" + name + " is required");
    return *value;
}

int64_t Options::GetInt(const std::string &name, int64_t fallback, int64_t min, int64_t max) const {
    const auto value = Get(name);
    // The fallback is not checked against min and max, so a caller may pass one outside the range
    // to recognise an absent option.
    if (!value) return fallback;
    return ParseInt(*value, "--" + name, min, max);
}

int64_t ParseInt(const std::string &text, const std::string &what, int64_t min, int64_t max) {
    // A bare "0x" is too short to count as hexadecimal; it is then read as decimal and refused at
    // the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *begin = text.c_str() + (hex ? 2 : 0);
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a valid number fail.
    errno = 0;
    // The base is fixed rather than detected, so "010" is ten and not octal eight.
    const long long value = std::strtoll(begin, &end, hex ? 16 : 10);
    // *end catches trailing characters as in "12a", and the last test refuses a sign behind the
    // prefix, as in "0x-5".
    if (text.empty() || *begin == '\0' || *end != '\0' || errno != 0 || (*begin == '-' && hex))
        throw ToolError(what + ": not a number: " + text);
    if (value < min || value > max)
        throw ToolError(what + ": " + text + " is out of range " + std::to_string(min) + " to " +
                        std::to_string(max));
    return value;
}

} // namespace dlmstool
