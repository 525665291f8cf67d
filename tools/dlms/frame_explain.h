// SPDX-License-Identifier: MIT
// explain of what travels on the line, as --trace prints it: an HDLC frame (flags, format, addresses,
// control field, HCS and FCS checked, the LLC header), a wrapper message (version, wPorts, length),
// or a bare APDU; the APDU inside is explained as explain.h does, and deciphered first when the
// caller can.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// The text made of the bytes at the start of an input and how many of them it took.
struct Converted {
    std::string Text;
    size_t Length = 0;
};
using Converter = std::function<Converted(const Bytes &)>;

// Turns a ciphered APDU into the plain one; nothing when it cannot (no keys, or it fails).
using Decipherer = std::function<std::optional<Bytes>(const Bytes &apdu)>;

// Explains the frame, message or APDU at the start of `input`. ConversionError as Explain.
Converted ExplainAny(const Bytes &input, const Decipherer &decipher);

// The comment lines of an HDLC frame's header (empty when `frame` is no frame: no flags, a wrong
// format or length); `info` receives the information field without its LLC header.
std::string DescribeHdlcFrame(const Bytes &frame, Bytes &info);

// The kind of a frame as --trace names it: "SNRM", "I", "RR", "UA", ... for HDLC (with "+" when
// segmented), "wrapper" for a wrapper message, "?" for anything else.
std::string FrameKind(const Bytes &frame);

} // namespace dlmstool
