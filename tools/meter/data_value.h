// SPDX-License-Identifier: MIT
// A-XDR Data values at byte level: reading past one value (for selective access parameters, value
// lists and values arriving in blocks) and building the few kinds the object model answers with.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/common/apdu_bytes.h"

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

// Data type tags.
inline constexpr uint8_t kNullData = 0x00, kArray = 0x01, kStructure = 0x02, kBoolean = 0x03,
                         kBitString = 0x04, kDoubleLong = 0x05, kDoubleLongUnsigned = 0x06,
                         kOctetString = 0x09, kVisibleString = 0x0A, kUtf8String = 0x0C, kInteger = 0x0F,
                         kLong = 0x10, kUnsigned = 0x11, kLongUnsigned = 0x12, kLong64Unsigned = 0x15,
                         kEnum = 0x16;

// The bytes of the Data value at the reader's position; the reader moves past it. ToolError when the
// value is truncated, of an unknown type (compact arrays included) or nested deeper than 32 levels.
Bytes TakeData(dlmstool::ByteReader &reader);
// True when `bytes` is exactly one Data value.
bool IsOneDataValue(const Bytes &bytes);

Bytes OctetString(const uint8_t *data, size_t size);
inline Bytes OctetString(const Bytes &bytes) {
    return OctetString(bytes.data(), bytes.size());
}
Bytes DoubleLongUnsigned(uint32_t value);
Bytes LongUnsigned(uint16_t value);
Bytes Unsigned(uint8_t value);
// A structure or array head followed by the items' encodings.
Bytes Compound(uint8_t tag, const std::vector<Bytes> &items);

} // namespace dlmsmeter
