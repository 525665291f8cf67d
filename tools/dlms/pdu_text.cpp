// SPDX-License-Identifier: MIT
#include "tools/dlms/pdu_text.h"

#include <cctype>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/xml_fields.h"

namespace dlmstool {
namespace {

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The bytes of one dump line after its offset: hex groups up to the ASCII column.
std::optional<Bytes> DumpLineBytes(const std::string &line, size_t from) {
    const size_t bar = line.find('|', from); // hexdump -C: the ASCII column between bars
    const size_t end = bar != std::string::npos ? bar : line.find("  ", from); // xxd: after two blanks
    return ParseHex(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

} // namespace

bool IsText(const std::string &content) {
    for (unsigned char c : content)
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c > 0x7E) return false;
    return true;
}

std::optional<Bytes> ReadHexDump(const std::string &text) {
    Bytes bytes;
    bool any = false;
    for (const std::string &line : SplitLines(text)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos) continue;
        const size_t digits = i;
        while (i < line.size() && IsHexDigit(line[i]))
            ++i;
        if (i - digits < 4 || i - digits > 8) return std::nullopt; // an offset has 4 to 8 digits
        if (i == line.size()) { // an offset alone, as hexdump ends: the count of all bytes
            if (std::stoull(line.substr(digits), nullptr, 16) != bytes.size()) return std::nullopt;
            continue;
        }
        const bool colon = line[i] == ':';
        if (!colon && !(i - digits == 8 && line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' '))
            return std::nullopt; // hexdump -C: eight digits and two blanks
        const unsigned long long offset = std::stoull(line.substr(digits, i - digits), nullptr, 16);
        if (offset != bytes.size()) return std::nullopt; // an offset that does not count the bytes before
        const size_t from = line.find_first_not_of(" \t", i + 1);
        if (from == std::string::npos) continue;
        const auto row = DumpLineBytes(line, from);
        if (!row) return std::nullopt;
        bytes.insert(bytes.end(), row->begin(), row->end());
        any = true;
    }
    if (!any) return std::nullopt;
    return bytes;
}

namespace {

// True when every line starts with an offset: four or more hexadecimal digits and a colon.
bool OffsetLed(const std::string &text) {
    bool any = false;
    for (const std::string &line : SplitLines(text)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        size_t end = start;
        while (end < line.size() && IsHexDigit(line[end]))
            ++end;
        if (end - start < 4 || end >= line.size() || line[end] != ':') return false;
        any = true;
    }
    return any;
}

} // namespace

Bytes PduFromText(const std::string &text) {
    if (auto dump = ReadHexDump(text)) return *dump;
    if (OffsetLed(text))
        throw ToolError("the input looks like a dump with offsets, but the offsets do not count the bytes before "
                        "each line (give the bytes as hexadecimal digits, e.g. xxd -p, or a whole dump of xxd)");
    if (auto hex = ParseHex(text)) return *hex;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (IsHexDigit(c) || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' ||
            ((c == 'x' || c == 'X') && i > 0 && text[i - 1] == '0'))
            continue;
        throw ToolError("the input is text but not hexadecimal bytes: '" + std::string(1, c) + "' on line " +
                        std::to_string(line) +
                        " (give the bytes as hexadecimal digits, e.g. xxd -p, a dump of xxd or hexdump -C whose "
                        "offsets count the bytes, or raw bytes with --file)");
    }
    throw ToolError("the input holds an odd number of hexadecimal digits, or a blank inside a byte");
}

} // namespace dlmstool
