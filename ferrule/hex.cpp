#include "ferrule/hex.h"

#include "ferrule/exception.h"

namespace ferrule {
namespace {

// All-ones when c < limit, else 0 (compilers emit a flag-to-register move, not a branch).
inline std::uint32_t Below(std::uint32_t c, std::uint32_t limit) {
    return 0u - static_cast<std::uint32_t>(c < limit);
}

} // namespace

std::size_t HexStrToByteStr(const char *text, std::uint8_t *out, std::size_t capacity) {
    std::size_t count = 0;
    std::uint32_t pending = 0; // the digits read so far, the last one in the low four bits
    bool half = false;         // whether a first digit waits for its partner
    for (const char *p = text; *p != '\0'; ++p) {
        const std::uint32_t c = static_cast<unsigned char>(*p);
        if (c == ' ') continue;
        const std::uint32_t digit = c - '0', letter = (c | 0x20) - 'a'; // bit 5 set folds case
        const std::uint32_t is_digit = Below(digit, 10), is_letter = Below(letter, 6);
        if ((is_digit | is_letter) == 0) throw Exception("HexStrToByteStr: Illegal character");
        pending = pending << 4 | (is_digit & digit) | (is_letter & (letter + 10));
        half = !half;
        if (half) continue;
        if (count < capacity) out[count] = static_cast<std::uint8_t>(pending);
        ++count;
    }
    return count;
}

} // namespace ferrule
