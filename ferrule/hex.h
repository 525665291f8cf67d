// SPDX-License-Identifier: MIT
// HexStrToByteStr: the library's conversion of hexadecimal text to bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ferrule {

// Scans the NUL-terminated text: '0'-'9', 'A'-'F', 'a'-'f' are digits, each two digits one byte (first
// digit the high half), spaces are skipped anywhere (also inside a pair), a final single digit is
// dropped; any other character throws "HexStrToByteStr: Illegal character". Writes the first
// `capacity` bytes to `out` and returns how many bytes the whole text gives. The digit values are
// computed without branches or tables, as the text is usually a key.
std::size_t HexStrToByteStr(const char *text, std::uint8_t *out, std::size_t capacity);

} // namespace ferrule
