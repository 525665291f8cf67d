// SPDX-License-Identifier: MIT
// The one exception type inside parley: a failure with its category, refinement and a text for a
// person. Thrown where a problem is found, caught only by the exports, which copy it into the
// caller's result record.
#pragma once

#include <cstdint>
#include <string>

#include "parley.h"

namespace parley {

struct Failure {
    int32_t Code;
    int32_t Detail;
    uint32_t Value;
    std::string Text;
};

[[noreturn]] inline void Fail(int32_t code, std::string text, int32_t detail = 0, uint32_t value = 0) {
    throw Failure{code, detail, value, std::move(text)};
}

[[noreturn]] inline void BadArgument(std::string text) {
    Fail(PARLEY_BAD_ARGUMENT, std::move(text));
}

[[noreturn]] inline void ProtocolFault(std::string text) {
    Fail(PARLEY_PROTOCOL, std::move(text));
}

} // namespace parley
