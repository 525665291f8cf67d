// SPDX-License-Identifier: MIT
#include "parley/bytes.h"

#include "parley/failure.h"

namespace parley {

// Converts bytes to and from hex text, appends lengths and big-endian integers, and reads them
// back through Reader. Each read first passes Need, which raises ProtocolFault when too few bytes
// are left, and then moves the position on, so reads must follow the order of the encoding.
std::string Hex(const uint8_t *data, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 15];
    }
    return text;
}

namespace {
int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

// An odd length is refused before out is touched. At a bad digit, out keeps the bytes parsed so
// far, so use it only after true.
bool ParseHex(std::string_view text, Bytes &out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = Digit(text[i]), low = Digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// Picks the shortest of its forms: 127 is 7F, 128 is 81 80, 260 is 82 01 04 and 65536 is 84 00 01
// 00 00.
void AppendLength(Bytes &out, size_t length) {
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length <= 0xFF) {
        Put(out, {0x81, static_cast<uint8_t>(length)});
    } else if (length <= 0xFFFF) {
        out.push_back(0x82);
        Append16(out, static_cast<uint16_t>(length));
    } else {
        out.push_back(0x84);
        Append32(out, static_cast<uint32_t>(length));
    }
}

void Append16(Bytes &out, uint16_t value) {
    Put(out, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void Append32(Bytes &out, uint32_t value) {
    Put(out, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value)});
}

void Reader::Need(size_t count) const {
    // Compares with the bytes left instead of adding to the position, so a huge count cannot
    // overflow the sum.
    if (count > size_ - position_)
        ProtocolFault(std::string("the meter's ") + what_ + " ends early (" + std::to_string(size_) +
                      " bytes)");
}

uint8_t Reader::U8() {
    Need(1);
    return data_[position_++];
}

uint16_t Reader::U16() {
    Need(2);
    const uint16_t value = static_cast<uint16_t>(data_[position_] << 8 | data_[position_ + 1]);
    position_ += 2;
    return value;
}

uint32_t Reader::U32() {
    Need(4);
    const uint8_t *p = data_ + position_;
    position_ += 4;
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

size_t Reader::Length() {
    const uint8_t first = U8();
    if (first < 0x80) return first;
    // The low seven bits say how many length bytes follow, 1 to 4. This accepts 83 and 84, and
    // also longer forms than needed: 82 00 05 gives 5.
    const unsigned count = first & 0x7F;
    if (count == 0 || count > 4)
        ProtocolFault(std::string("the meter's ") + what_ + " holds a length form " + Hex(&first, 1) +
                      " that is not used");
    size_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 8 | U8();
    return value;
}

// Returns a pointer into the reader's data, not a copy, so it is valid only as long as that data.
const uint8_t *Reader::Take(size_t count) {
    Need(count);
    const uint8_t *p = data_ + position_;
    position_ += count;
    return p;
}

} // namespace parley
