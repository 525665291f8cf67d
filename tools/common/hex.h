// SPDX-License-Identifier: MIT
// Hexadecimal text and byte strings as the tools read and print them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// Upper-case hexadecimal, two digits per byte, no separators.
std::string ToHex(const uint8_t *data, size_t size);
inline std::string ToHex(const Bytes &bytes) {
    return ToHex(bytes.data(), bytes.size());
}

// Reads hexadecimal text: digits in either case; blanks, colons and line ends between bytes are
// skipped; "0x" is allowed in front of each group of digits ("0x0102", "0x01 0x02"). Nothing (nullopt)
// for any other character or an odd digit count.
std::optional<Bytes> ParseHex(std::string_view text);

// As ParseHex, failing with a ToolError that names what was being read ("system title", ...).
Bytes ParseHexOrThrow(std::string_view text, std::string_view what);

// A key: exactly 32 hexadecimal digits, read as ParseHex reads (blanks, colons, "0x"); returned as 32
// upper-case digits. ToolError naming `what` (the option) and the length otherwise; never the key.
std::string ParseKey(std::string_view text, std::string_view what);

// True when a key text rather looks like the key typed as ASCII characters than as hexadecimal
// digits: it holds letters beyond F, or it is exactly 16 characters long (the length of a 16-byte key
// typed as text, half of its hexadecimal form).
bool LooksLikeAsciiKey(std::string_view text);

// True when every byte is a printable ASCII character (space to tilde) and there is at least one.
bool IsPrintable(const uint8_t *data, size_t size);

} // namespace dlmstool
