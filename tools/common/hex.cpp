// SPDX-License-Identifier: MIT
#include "tools/common/hex.h"

#include <cctype>

#include "tools/common/error.h"

namespace dlmstool {
namespace {

// Returns -1 for anything but a digit, which callers test for before they use the value.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':';
}

} // namespace

std::string ToHex(const uint8_t *data, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0F]);
    }
    return text;
}

std::optional<Bytes> ParseHex(std::string_view text) {
    Bytes bytes;
    // Holds the first digit of a byte until the second arrives, and is -1 between bytes.
    int high = -1;
    bool groupStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (high >= 0) return std::nullopt; // a separator between the two digits of a byte
            groupStart = true;
            continue;
        }
        // Only the start of a group may carry the prefix: "0x01 0x02" reads as 01 02, while in
        // "010x02" the x is refused as no digit.
        if (groupStart && c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            ++i; // "0x" in front of a group of digits
            groupStart = false;
            continue;
        }
        groupStart = false;
        const int value = DigitValue(c);
        if (value < 0) return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            // For "2F", high is 2 and value 15, which gives 0x2F.
            bytes.push_back(static_cast<uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    // A digit is left over, as in "ABC". Empty text gets past this and gives an empty result, not
    // nullopt.
    if (high >= 0) return std::nullopt;
    return bytes;
}

Bytes ParseHexOrThrow(std::string_view text, std::string_view what) {
    auto bytes = ParseHex(text);
    // The message names what was read but does not repeat the text, which may be secret.
    if (!bytes) throw ToolError(std::string(what) + ": not hexadecimal text (two digits per byte)");
    return *bytes;
}

std::string ParseKey(std::string_view text, std::string_view what) {
    const std::string rule = std::string(what) + ": a key is 32 hexadecimal digits (16 bytes)";
    if (const auto bytes = ParseHex(text)) {
        if (bytes->size() != 16) throw ToolError(rule + ", not " + std::to_string(bytes->size() * 2));
        // Writing the bytes out again drops separators and prefixes, so different spellings of one
        // key come back as the same string.
        return ToHex(*bytes);
    }
    // ParseHex refused the text, so it is scanned once more just to say why, without quoting it.
    // 31 digits end in "not 31"; a "0x" is skipped so that its zero is not counted.
    size_t digits = 0;
    bool other = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) ++i;
        else if (DigitValue(text[i]) >= 0) ++digits;
        else if (!IsSeparator(text[i])) other = true;
    }
    if (other) throw ToolError(rule + "; this one holds other characters (typed as text?)");
    throw ToolError(rule + ", not " + std::to_string(digits));
}

bool LooksLikeAsciiKey(std::string_view text) {
    // The length is that of the text as typed, separators included.
    if (text.size() == 16) return true;
    // The cast matters: isalpha is undefined for a negative char, which bytes above 127 can be.
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)) && DigitValue(c) < 0) return true;
    return false;
}

bool IsPrintable(const uint8_t *data, size_t size) {
    // Without this the loop would pass an empty string as printable.
    if (size == 0) return false;
    for (size_t i = 0; i < size; ++i)
        if (data[i] < 0x20 || data[i] > 0x7E) return false;
    return true;
}

} // namespace dlmstool
