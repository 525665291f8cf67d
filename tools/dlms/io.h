// SPDX-License-Identifier: MIT
// Reading the tool's inputs: a file, standard input ("-") or text given on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// The whole content of a file, or of standard input for "-"; ToolError when it cannot be read.
std::string ReadFileOrStdin(const std::string &path);

// PDU bytes from the positional arguments: hex digits given directly (one or more arguments), or
// "--file PATH" content (text is read as hexadecimal or a hex dump, see pdu_text.h; anything else
// as raw bytes), or standard input when no argument is given. Empty content is refused; an empty PDU
// is given as the argument "".
Bytes ReadPdu(const std::vector<std::string> &positional, const std::string &file);

// Writes bytes as upper-case hexadecimal and a line end, or raw.
void WriteBytes(const Bytes &bytes, bool binary);

// Everything dlms prints on standard output goes through here, so that the first failure to write is
// remembered with its reason.
void WriteOut(const std::string &text);
// The errno of the first failed write to standard output, or 0.
int OutputErrno();

} // namespace dlmstool
