// SPDX-License-Identifier: MIT
#include "tools/common/apdu_bytes.h"

#include <array>
#include <utility>

#include "tools/common/error.h"

namespace dlmstool {
namespace {

// plain tag, glo tag, ded tag (0 where the standard has no such form)
constexpr std::array<std::array<uint8_t, 3>, 16> kCipheredTags = {{
    {0x01, 0x21, 0x41}, // InitiateRequest
    {0x05, 0x25, 0x45}, // ReadRequest
    {0x06, 0x26, 0x46}, // WriteRequest
    {0x08, 0x28, 0x48}, // InitiateResponse
    {0x0C, 0x2C, 0x4C}, // ReadResponse
    {0x0D, 0x2D, 0x4D}, // WriteResponse
    {0x0E, 0x2E, 0x4E}, // ConfirmedServiceError
    {0x16, 0x36, 0x56}, // UnconfirmedWriteRequest
    {0x18, 0x38, 0x58}, // InformationReportRequest
    {0xC0, 0xC8, 0xD0}, // GetRequest
    {0xC1, 0xC9, 0xD1}, // SetRequest
    {0xC2, 0x00, 0xD2}, // EventNotificationRequest
    {0xC3, 0xCB, 0xD3}, // ActionRequest
    {0xC4, 0xCC, 0xD4}, // GetResponse
    {0xC5, 0xCD, 0xD5}, // SetResponse
    {0xC7, 0xCF, 0xD7}, // ActionResponse
}};

// Writes and reads the big-endian, length-prefixed layout of ciphered APDUs. The append functions
// produce what ByteReader takes back, the wrap functions put tag and lengths in front of a frame,
// and UnwrapCiphered reverses them. One table links plain and ciphered tags for lookups both ways.
std::optional<uint8_t> Column(uint8_t plainTag, size_t column) {
    // A zero cell counts as no entry, so 0xC2 has a ded tag but no glo tag.
    for (const auto &row : kCipheredTags)
        if (row[0] == plainTag && row[column] != 0) return row[column];
    return std::nullopt;
}

} // namespace

void AppendLength(Bytes &out, size_t length) {
    // The shortest form is chosen: 127 gives 7F, 200 gives 81 C8, 300 gives 82 01 2C.
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length <= 0xFF) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(length));
    } else if (length <= 0xFFFF) {
        out.push_back(0x82);
        Append16(out, static_cast<uint16_t>(length));
    } else {
        out.push_back(0x84);
        Append32(out, static_cast<uint32_t>(length));
    }
}

void Append16(Bytes &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Append32(Bytes &out, uint32_t value) {
    Append16(out, static_cast<uint16_t>(value >> 16));
    Append16(out, static_cast<uint16_t>(value));
}

void ByteReader::Need(size_t count) const {
    // Compares with what is left instead of adding to the position, where a huge count could wrap
    // around. The position never passes the size, so the subtraction cannot underflow.
    if (count > size_ - position_) throw ToolError(what_ + ": truncated");
}

uint8_t ByteReader::U8() {
    Need(1);
    return data_[position_++];
}

uint16_t ByteReader::U16() {
    // Read in its own statement, because C++ leaves open which operand of | is evaluated first.
    const uint16_t high = U8();
    return static_cast<uint16_t>(high << 8 | U8());
}

uint32_t ByteReader::U32() {
    const uint32_t high = U16();
    return high << 16 | U16();
}

size_t ByteReader::Length() {
    const uint8_t first = U8();
    if (first < 0x80) return first;
    // Accepts just the forms AppendLength writes; others, such as 0x83, throw. A longer form than
    // needed, such as 81 05, is still read as 5.
    switch (first) {
    case 0x81:
        return U8();
    case 0x82:
        return U16();
    case 0x84:
        return U32();
    default:
        throw ToolError(what_ + ": unsupported length form " + std::to_string(first));
    }
}

Bytes ByteReader::Take(size_t count) {
    // Checked before anything is copied, so a failed Take leaves the position where it was.
    Need(count);
    Bytes bytes(data_ + position_, data_ + position_ + count);
    position_ += count;
    return bytes;
}

std::optional<uint8_t> GloTag(uint8_t plainTag) {
    return Column(plainTag, 1);
}
std::optional<uint8_t> DedTag(uint8_t plainTag) {
    return Column(plainTag, 2);
}

std::optional<uint8_t> PlainTagOf(uint8_t cipheredTag) {
    for (const auto &row : kCipheredTags)
        if (row[1] == cipheredTag || row[2] == cipheredTag) return row[0];
    return std::nullopt;
}

Bytes WrapCiphered(uint8_t tag, const Bytes &frame) {
    Bytes out{tag};
    AppendLength(out, frame.size());
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

Bytes WrapGeneralGlo(const Bytes &systemTitle, const Bytes &frame) {
    Bytes out{kGeneralGloCipheringTag};
    AppendLength(out, systemTitle.size());
    out.insert(out.end(), systemTitle.begin(), systemTitle.end());
    AppendLength(out, frame.size());
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

Unwrapped UnwrapCiphered(const Bytes &input) {
    // Stands before the try block so that this error reaches the caller; those thrown inside are
    // swallowed.
    if (input.empty()) throw ToolError("empty input");
    try {
        ByteReader reader(input, "ciphered APDU");
        const uint8_t tag = reader.U8();
        Unwrapped out;
        // The system title comes first, with its own length, and the frame follows as in the other
        // forms.
        if (tag == kGeneralGloCipheringTag)
            out.SystemTitle = reader.Take(reader.Length());
        else if (!PlainTagOf(tag))
            return {input, {}};
        out.Frame = reader.Take(reader.Length());
        // The lengths must use up the input exactly. C8 02 AA BB yields the frame AA BB, while C8
        // 02 AA BB CC has a byte too many and is returned whole as a bare frame.
        if (reader.AtEnd()) return out;
    } catch (const ToolError &) {}
    // Also reached after a truncated read; a title already taken is dropped with the local result.
    return {input, {}};
}

} // namespace dlmstool
