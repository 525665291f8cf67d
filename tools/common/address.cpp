// SPDX-License-Identifier: MIT
#include "tools/common/address.h"

#include "tools/common/error.h"
#include "tools/common/options.h"

namespace dlmstool {

// Converts HDLC addresses between text, checked values and wire bytes. ParseServerAddress settles
// the size first and then checks both parts against its limit; EncodeServerAddress and
// DescribeServerAddress just follow Size without checking ranges again, so they count on values
// that fit.
ServerAddress ParseServerAddress(const std::string &text, std::optional<int> size) {
    const auto slash = text.find('/');
    // Without a slash the position is npos, and substr then takes the whole text.
    const int64_t upper = ParseInt(text.substr(0, slash), "server upper address", 0, 0x3FFF);
    std::optional<int64_t> lower;
    if (slash != std::string::npos)
        lower = ParseInt(text.substr(slash + 1), "server lower address", 0, 0x3FFF);
    // A given size wins. Otherwise "1" takes 1 byte, "1/17" takes 2, and "1/200" takes 4 because
    // 200 exceeds 127.
    const int chosen = size ? *size : !lower ? 1 : (upper <= 0x7F && *lower <= 0x7F) ? 2 : 4;
    if (chosen != 1 && chosen != 2 && chosen != 4)
        throw ToolError("server address size must be 1, 2 or 4, not " + std::to_string(chosen));
    const int64_t limit = chosen == 4 ? 0x3FFF : 0x7F;
    if (upper > limit)
        throw ToolError("server upper address " + std::to_string(upper) + " does not fit " +
                        std::to_string(chosen) + "-byte addressing (at most " + std::to_string(limit) + ")");
    if (lower && chosen == 1) throw ToolError("a 1-byte server address has no lower address");
    if (lower && *lower > limit)
        throw ToolError("server lower address " + std::to_string(*lower) + " does not fit " +
                        std::to_string(chosen) + "-byte addressing (at most " + std::to_string(limit) + ")");
    // A missing lower address becomes 0, also when size 2 or 4 was asked for.
    return {static_cast<uint16_t>(upper), static_cast<uint16_t>(lower.value_or(0)), chosen};
}

std::vector<uint8_t> EncodeServerAddress(const ServerAddress &address) {
    std::vector<uint8_t> bytes;
    // Seven address bits go above bit 0, which stays clear to say that more bytes follow.
    auto seven = [](unsigned value) { return static_cast<uint8_t>((value & 0x7F) << 1); };
    if (address.Size == 1) {
        bytes = {seven(address.Upper)};
    } else if (address.Size == 2) {
        bytes = {seven(address.Upper), seven(address.Lower)};
    } else {
        // High seven bits first: upper 0x123 becomes 0x04 0x46.
        bytes = {seven(address.Upper >> 7), seven(address.Upper), seven(address.Lower >> 7),
                 seven(address.Lower)};
    }
    // Marks the end of the address; upper 1 in one byte is thus 0x03.
    bytes.back() |= 0x01;
    return bytes;
}

uint8_t CheckClientAddress(int64_t value) {
    // Checked at 64 bits, before narrowing could turn 256 into 0.
    if (value < 0 || value > 0x7F)
        throw ToolError("client address " + std::to_string(value) + " is out of range 0 to 127");
    return static_cast<uint8_t>(value);
}

std::string DescribeServerAddress(const ServerAddress &address) {
    std::string text = "upper " + std::to_string(address.Upper);
    if (address.Size != 1) text += ", lower " + std::to_string(address.Lower);
    return text + ", " + std::to_string(address.Size) + (address.Size == 1 ? " byte" : " bytes");
}

} // namespace dlmstool
