// SPDX-License-Identifier: MIT
// Byte strings, hexadecimal text and a bounds-checked reader of the meter's replies: every read past
// the end is a protocol failure naming what was being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace parley {

using Bytes = std::vector<uint8_t>;

// Upper-case hexadecimal, two digits per byte.
std::string Hex(const uint8_t *data, size_t size);
inline std::string Hex(const Bytes &bytes) {
    return Hex(bytes.data(), bytes.size());
}
// Pairs of hexadecimal digits, nothing else; false for any other text.
bool ParseHex(std::string_view text, Bytes &out);

// The A-XDR length: below 128 one byte, else 0x81, 0x82 or 0x84 and the value.
void AppendLength(Bytes &out, size_t length);
void Append16(Bytes &out, uint16_t value);
void Append32(Bytes &out, uint32_t value);
inline void Append(Bytes &out, const uint8_t *data, size_t size) {
    out.insert(out.end(), data, data + size);
}
inline void Append(Bytes &out, const Bytes &more) {
    out.insert(out.end(), more.begin(), more.end());
}
// A few bytes, one at a time (g++'s optimiser misjudges an inserted initializer list).
inline void Put(Bytes &out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        out.push_back(b);
}

class Reader {
public:
    Reader(const uint8_t *data, size_t size, const char *what) : data_(data), size_(size), what_(what) {}
    Reader(const Bytes &bytes, const char *what) : Reader(bytes.data(), bytes.size(), what) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    size_t Length(); // an A-XDR length
    const uint8_t *Take(size_t count);
    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ == size_; }

private:
    void Need(size_t count) const;
    const uint8_t *data_;
    size_t size_;
    size_t position_ = 0;
    const char *what_;
};

} // namespace parley
