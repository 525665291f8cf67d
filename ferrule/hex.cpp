// SPDX-License-Identifier: MIT
#include "ferrule/hex.h"

#include <cstring>

#include "ferrule/exception.h"
#include "ferrule/wipe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace ferrule {
namespace {

// All-ones when c < limit, else 0 (compilers emit a flag-to-register move, not a branch).
inline std::uint32_t Below(std::uint32_t c, std::uint32_t limit) {
    return 0u - static_cast<std::uint32_t>(c < limit);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen characters at once (SSE2, part of every x86-64 CPU): when all sixteen are digits, writes their
// eight bytes to `bytes` (8 bytes of room) and returns true; otherwise (a space, the end of the text, an illegal
// character) returns false and the character loop takes over at the same place. The digit values are
// computed lane by lane with compares and masks, as in the loop.
[[gnu::always_inline]] inline bool SixteenDigits(const char *text, std::uint8_t bytes[8]) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    // Unsigned x <= limit as min(x, limit) == x.
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    if (_mm_movemask_epi8(_mm_or_si128(is_digit, is_letter)) != 0xFFFF) return false;
    const __m128i value = _mm_or_si128(_mm_and_si128(is_digit, digit),
                                       _mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds the first digit in its low byte, the second in its high byte.
    const __m128i first = _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4);
    const __m128i pairs = _mm_or_si128(first, _mm_srli_epi16(value, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(bytes), _mm_packus_epi16(pairs, pairs));
    return true;
}
#endif

} // namespace

std::size_t HexStrToByteStr(const char *text, std::uint8_t *out, std::size_t capacity) {
    std::size_t count = 0;
    const char *p = text;
#if defined(__x86_64__) || defined(__i386__)
    // Whole runs of sixteen digits (a key text without spaces is two of them) go through SIMD.
    const std::size_t length = std::strlen(text);
    // A key text of 32 digits: two runs, nothing more to scan (otherwise the loops below start over).
    if (length == 32 && capacity >= 16 && SixteenDigits(text, out) && SixteenDigits(text + 16, out + 8))
        return 16;
    std::uint8_t spill[8]; // for the bytes beyond the capacity, wiped when used
    bool spilled = false;
    while (static_cast<std::size_t>(p - text) + 16 <= length &&
           SixteenDigits(p, count + 8 <= capacity ? out + count : spill)) {
        if (count + 8 > capacity) {
            spilled = true;
            if (count < capacity) std::memcpy(out + count, spill, capacity - count);
        }
        p += 16;
        count += 8;
    }
    if (spilled) SecureWipe(spill, sizeof spill);
#endif
    std::uint32_t pending = 0; // the digits read so far, the last one in the low four bits
    bool half = false;         // whether a first digit waits for its partner
    for (; *p != '\0'; ++p) {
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
