// SPDX-License-Identifier: MIT
// Exception: the converter's single exception type, carrying one message text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessera {

class Exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const std::string &Text() const noexcept { return Message; }

private:
    std::string Message;
};

// One piece of a message: a text, or an integer written in decimal.
struct TTextPiece {
    TTextPiece(std::string_view text) : Text(text) {}
    TTextPiece(const char *text) : Text(text) {}
    template <typename I, typename = std::enable_if_t<std::is_integral_v<I>>>
    TTextPiece(I value) : IsNumber(true), Number(static_cast<int64_t>(value)) {}

    std::string_view Text;
    bool IsNumber = false;
    int64_t Number = 0;
};

// Appends a number in decimal: a minus sign in front of a negative value, no leading zeros.
void AppendDecimal(std::string &out, int64_t value);

// The pieces joined into one text.
std::string JoinText(std::initializer_list<TTextPiece> pieces);

// Throws an Exception whose text is the pieces joined: Throw("T_Data : illegal Tag ", tag).
[[noreturn]] void ThrowText(std::initializer_list<TTextPiece> pieces);

template <typename... P> [[noreturn]] void Throw(const P &...pieces) {
    ThrowText({TTextPiece(pieces)...});
}

} // namespace tessera
