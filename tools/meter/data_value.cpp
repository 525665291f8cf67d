// SPDX-License-Identifier: MIT
#include "tools/meter/data_value.h"

#include "tools/common/error.h"

namespace dlmsmeter {
namespace {

using dlmstool::ByteReader;
using dlmstool::ToolError;

// Measures, cuts out and builds encoded Data values without interpreting their contents. SkipData
// walks one value by its tag, recursing into arrays and structures, and TakeData uses that walk to
// learn how many bytes to take. IsOneDataValue turns the errors of the same walk into false. The
// builders write a tag, then a length or count where the type has one, then the contents.
constexpr int kMaxDepth = 32;

// Bytes after the tag of the fixed-size types; 0 for the types handled apart.
size_t FixedSize(uint8_t tag) {
    switch (tag) {
    case kBoolean:
    case 0x0D: // bcd
    case kInteger:
    case kUnsigned:
    case kEnum:
        return 1;
    case kLong:
    case kLongUnsigned:
        return 2;
    case kDoubleLong:
    case kDoubleLongUnsigned:
    case 0x17: // float32
    case 0x1B: // time
        return 4;
    case 0x1A: // date
        return 5;
    case 0x14: // long64
    case kLong64Unsigned:
    case 0x18: // float64
        return 8;
    case 0x19: // date-time
        return 12;
    default:
        return 0;
    }
}

void SkipData(ByteReader &reader, int depth) {
    // The outermost value has depth 0, so a value inside 32 nested arrays still passes and one
    // level more throws. This bounds the recursion whatever the input holds.
    if (depth > kMaxDepth) throw ToolError("Data value nested too deeply");
    const uint8_t tag = reader.U8();
    switch (tag) {
    case kNullData:
        return;
    case kArray:
    case kStructure:
        // The length counts elements here, not bytes.
        for (size_t n = reader.Length(); n > 0; --n)
            SkipData(reader, depth + 1);
        return;
    case kBitString:
        // The length counts bits, rounded up to whole bytes: 9 bits take (9 + 7) / 8 = 2.
        reader.Skip((reader.Length() + 7) / 8);
        return;
    case kOctetString:
    case kVisibleString:
    case kUtf8String:
        reader.Skip(reader.Length());
        return;
    default:
        if (const size_t size = FixedSize(tag)) {
            reader.Skip(size);
            return;
        }
        throw ToolError("Data type " + std::to_string(tag) + " not supported");
    }
}

} // namespace

Bytes TakeData(ByteReader &reader) {
    // The walk runs on a copy, so the caller's reader has not moved if it throws.
    ByteReader probe = reader;
    const size_t start = probe.Position();
    SkipData(probe, 0);
    return reader.Take(probe.Position() - start);
}

bool IsOneDataValue(const Bytes &bytes) {
    try {
        ByteReader reader(bytes, "Data");
        TakeData(reader);
        return reader.AtEnd();
    } catch (const ToolError &) {
        return false;
    }
}

Bytes OctetString(const uint8_t *data, size_t size) {
    Bytes out{kOctetString};
    dlmstool::AppendLength(out, size);
    out.insert(out.end(), data, data + size);
    return out;
}

Bytes DoubleLongUnsigned(uint32_t value) {
    Bytes out{kDoubleLongUnsigned};
    dlmstool::Append32(out, value);
    return out;
}

Bytes LongUnsigned(uint16_t value) {
    Bytes out{kLongUnsigned};
    dlmstool::Append16(out, value);
    return out;
}

Bytes Unsigned(uint8_t value) {
    return {kUnsigned, value};
}

Bytes Compound(uint8_t tag, const std::vector<Bytes> &items) {
    Bytes out{tag};
    // The count is of items, not bytes: a structure of Unsigned(5) and Unsigned(7) becomes 02 02
    // 11 05 11 07.
    dlmstool::AppendLength(out, items.size());
    for (const Bytes &item : items)
        out.insert(out.end(), item.begin(), item.end());
    return out;
}

} // namespace dlmsmeter
