// SPDX-License-Identifier: MIT
#include "tessera/frame/exception.h"

namespace tessera {

void AppendDecimal(std::string &out, int64_t v) {
    // Twenty characters are the longest result: a sign and 19 digits.
    char buffer[24];
    char *end = buffer + sizeof buffer;
    char *p = end;
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude 2^63 has
    // no int64_t form.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // Digits emerge last first, so they fill the buffer backwards; testing after the body gives 0
    // its one digit.
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

std::string JoinText(std::initializer_list<TTextPiece> pieces) {
    std::string text;
    for (const TTextPiece &p : pieces) {
        if (p.IsNumber)
            AppendDecimal(text, p.Number);
        else
            text.append(p.Text);
    }
    return text;
}

void ThrowText(std::initializer_list<TTextPiece> pieces) {
    throw Exception(JoinText(pieces));
}

} // namespace tessera
