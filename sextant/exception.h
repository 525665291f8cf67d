// SPDX-License-Identifier: MIT
// The library's single exception type: every failure inside sextant is raised as a SextantException
// carrying a fixed English text; the exports catch it and copy the text into the HDLCResult.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace sextant {

class SextantException : public std::exception {
public:
    explicit SextantException(std::string text) : text_(std::move(text)) {}
    const char *what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

} // namespace sextant
