// SPDX-License-Identifier: MIT
// PDU bytes from what a user pastes or saves: plain hexadecimal (blanks, colons, 0x), a dump of xxd
// ("00000010: 0102 0304  ..") or hexdump -C ("00000010  01 02 03  |...|"), log lines led by their
// offset ("0010: 01 02 03"). Text that is none of these is refused with a hint rather than read as
// raw bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// True when the content is text (printable ASCII, tabs and line ends), not raw bytes.
bool IsText(const std::string &content);

// The bytes of a hex dump whose offsets count the bytes before each line; nothing when the text is not
// such a dump.
std::optional<Bytes> ReadHexDump(const std::string &text);

// The bytes of hexadecimal text or of a dump; ToolError with a hint for other text.
Bytes PduFromText(const std::string &text);

} // namespace dlmstool
