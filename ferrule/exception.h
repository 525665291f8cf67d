// SPDX-License-Identifier: MIT
// The library's single exception type: one fixed English text, thrown where a problem is found and
// caught only at the exported boundary, which copies the text into the caller's result record.
#pragma once

namespace ferrule {

class Exception {
public:
    explicit constexpr Exception(const char *text) noexcept : text_(text) {}
    constexpr const char *Text() const noexcept { return text_; }

private:
    const char *text_; // always a string literal: throwing never allocates a text
};

} // namespace ferrule
