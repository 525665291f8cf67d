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
// "--file PATH" content (hexadecimal text when it is nothing but hex digits and blanks, else raw
// bytes), or standard input when no argument is given.
Bytes ReadPdu(const std::vector<std::string> &positional, const std::string &file);

// Writes bytes as upper-case hexadecimal and a line end, or raw.
void WriteBytes(const Bytes &bytes, bool binary);

} // namespace dlmstool
