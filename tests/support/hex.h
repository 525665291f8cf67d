// SPDX-License-Identifier: MIT
// Hexadecimal text in the tests of every library: bytes written as digit pairs, and bytes shown as
// digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

namespace detail {
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
}
} // namespace detail

// Digit pairs into bytes, in any container of bytes or characters: upper or lower case, spaces
// anywhere ("C0 01 ff"). Any other character, or an odd number of digits, throws
// std::invalid_argument.
template <typename Bytes = std::vector<uint8_t>> Bytes FromHex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        const int d = detail::HexDigitValue(c);
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<typename Bytes::value_type>(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hexadecimal digits");
    return out;
}

// Bytes as upper-case digit pairs with `separator` between them ("C0 01 FF" by default).
inline std::string ToHex(const void *data, size_t size, std::string_view separator = " ") {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i != 0) out += separator;
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}
template <typename Bytes> std::string ToHex(const Bytes &bytes, std::string_view separator = " ") {
    return ToHex(bytes.data(), bytes.size(), separator);
}

} // namespace test_support
