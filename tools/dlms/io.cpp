// SPDX-License-Identifier: MIT
#include "tools/dlms/io.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/pdu_text.h"

namespace dlmstool {

// Brings a PDU in from arguments, a file or standard input, and sends results to standard output.
// ReadPdu settles the source first and then whether the content is text or raw bytes. Writers
// share one remembered errno, which OutputErrno reports after the printing is done.
std::string ReadFileOrStdin(const std::string &path) {
    if (path == "-") {
        std::ostringstream content;
        content << std::cin.rdbuf();
        return content.str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadPdu(const std::vector<std::string> &positional, const std::string &file) {
    if (!positional.empty() && !file.empty())
        throw ToolError("give the PDU either as hex or with --file, not both");
    if (!positional.empty()) {
        std::string joined;
        for (const auto &part : positional)
            joined += part;
        // The arguments are joined before parsing, so a dump split by the shell is read as one
        // PDU.
        return ParseHexOrThrow(joined, "PDU");
    }
    const std::string content = ReadFileOrStdin(file.empty() ? "-" : file);
    // Content of nothing but blanks counts as empty too.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ToolError(std::string("no PDU given: ") + (file.empty() || file == "-" ? "standard input" : file) +
                        " is empty");
    if (IsText(content)) return PduFromText(content);
    return Bytes(content.begin(), content.end());
}

namespace {

int outputErrno = 0;

} // namespace

void WriteOut(const std::string &text) {
    // Cleared first so that an old error is not taken for this one; EIO stands in when the failed
    // write sets none.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && outputErrno == 0)
        outputErrno = errno ? errno : EIO;
}

int OutputErrno() {
    return outputErrno;
}

void WriteBytes(const Bytes &bytes, bool binary) {
    WriteOut(binary ? std::string(bytes.begin(), bytes.end()) : ToHex(bytes) + "\n");
}

} // namespace dlmstool
