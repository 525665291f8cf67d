// SPDX-License-Identifier: MIT
// The HDLC server address: upper address (logical device), lower address (physical device) and the
// number of bytes it takes on the wire. Size 1 carries the upper address only, 7 bits; size 2 both
// addresses with 7 bits each; size 4 both with 14 bits each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

struct ServerAddress {
    uint16_t Upper = 1;
    uint16_t Lower = 0;
    int Size = 1;
    bool operator==(const ServerAddress &) const = default;
};

// Parses "UPPER" or "UPPER/LOWER" (decimal or 0x hexadecimal) and checks it against the size. Without
// a size the smallest that holds the addresses is taken: 1 without a lower address, else 2 when both
// fit 7 bits, else 4. Throws ToolError naming the limit that was exceeded.
ServerAddress ParseServerAddress(const std::string &text, std::optional<int> size);

// The address bytes on the wire, extension bit in the last byte.
std::vector<uint8_t> EncodeServerAddress(const ServerAddress &address);

// A client address (one byte on the wire): 0 to 127, else ToolError.
uint8_t CheckClientAddress(int64_t value);

// "upper 1, lower 17, 2 bytes" for messages.
std::string DescribeServerAddress(const ServerAddress &address);

} // namespace dlmstool
