// SPDX-License-Identifier: MIT
// Byte-level pieces of APDUs that both tool sides need: A-XDR lengths, a bounds-checked reader and
// the tags of the ciphered APDU forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// The A-XDR (and BER definite) length: below 128 one byte, else 0x81/0x82/0x84 and the value.
void AppendLength(Bytes &out, size_t length);
void Append16(Bytes &out, uint16_t value);
void Append32(Bytes &out, uint32_t value);

// Reads an APDU front to back; every read past the end throws ToolError("<what>: truncated").
class ByteReader {
public:
    ByteReader(const uint8_t *data, size_t size, std::string what = "APDU")
        : data_(data), size_(size), what_(std::move(what)) {}
    explicit ByteReader(const Bytes &bytes, std::string what = "APDU")
        : ByteReader(bytes.data(), bytes.size(), std::move(what)) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    size_t Length(); // an A-XDR length
    Bytes Take(size_t count);
    void Skip(size_t count) { (void)Take(count); }
    bool AtEnd() const { return position_ >= size_; }
    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }

private:
    void Need(size_t count) const;
    const uint8_t *data_;
    size_t size_;
    size_t position_ = 0;
    std::string what_;
};

// The glo- and ded-ciphered tags of a plain xDLMS APDU tag (nothing for a tag without such a form),
// and the plain tag of a ciphered one.
std::optional<uint8_t> GloTag(uint8_t plainTag);
std::optional<uint8_t> DedTag(uint8_t plainTag);
std::optional<uint8_t> PlainTagOf(uint8_t cipheredTag);

inline constexpr uint8_t kGeneralGloCipheringTag = 0xDB;

// tag, A-XDR length, frame.
Bytes WrapCiphered(uint8_t tag, const Bytes &frame);
// 0xDB, length 08 and the system title, A-XDR length, frame.
Bytes WrapGeneralGlo(const Bytes &systemTitle, const Bytes &frame);

// A wrapped ciphered APDU (glo, ded or general-glo) yields its frame, and the system title a
// general-glo APDU carries; anything else is taken as a bare frame. ToolError for empty input.
struct Unwrapped {
    Bytes Frame;
    Bytes SystemTitle; // from a general-glo-ciphering APDU
};
Unwrapped UnwrapCiphered(const Bytes &input);

} // namespace dlmstool
