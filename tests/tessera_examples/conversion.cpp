// SPDX-License-Identifier: MIT
#include "conversion.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/hex.h"

namespace tex {
namespace {

// Collect compares against these two values to prove that a successful conversion left both fields
// alone.
constexpr char kSentinelMessage[] = "left by the caller";
constexpr int32_t kSentinelPosition = 0x5EED;

TConversionResult FreshResult() {
    TConversionResult r;
    // Bytes beyond the sentinel text stay non-zero, so a long message written without its own
    // terminator is not hidden by zeros that happened to be there.
    std::memset(&r, 0x5A, sizeof r);
    // Neither success nor a failure code used in this file, so a conversion that never sets Code
    // fails the check in Collect.
    r.Code = 77;
    // The size includes the terminating NUL, which the string comparison in Collect relies on.
    std::memcpy(r.Message, kSentinelMessage, sizeof kSentinelMessage);
    r.Position = kSentinelPosition;
    return r;
}

// Copies the outcome and checks what every conversion promises at the boundary.
Outcome Collect(const TConversionResult &r, TOutputBuffer &buffer, int32_t failureCode, bool textOutput) {
    // The handle is taken by reference so that the release can clear the caller's variable and the
    // result can be checked. The expectations do not stop the function, hence the plain tests that
    // guard each pointer before it is used.
    Outcome o;
    o.code = r.Code;
    if (r.Code == 0) {
        EXPECT_NE(buffer, nullptr) << "success without a buffer";
        EXPECT_STREQ(r.Message, kSentinelMessage) << "Message written on success";
        EXPECT_EQ(r.Position, kSentinelPosition) << "Position written on success";
        if (buffer != nullptr) {
            const uint8_t *data = TesseraBufferData(buffer);
            const int32_t size = TesseraBufferSize(buffer);
            EXPECT_GE(size, 0);
            if (data != nullptr && size >= 0) {
                // Copied by size, because a PDU may contain zero bytes.
                o.output.assign(reinterpret_cast<const char *>(data), static_cast<size_t>(size));
                if (textOutput) {
                    // Reads one byte past the reported size, which only the text direction
                    // promises to exist.
                    EXPECT_EQ(data[size], 0) << "XML text without a NUL after it";
                }
            } else {
                EXPECT_NE(data, nullptr);
            }
        }
        // Comes after the copy, as the data belongs to the buffer.
        TesseraReleaseBuffer(&buffer);
        EXPECT_EQ(buffer, nullptr) << "release left the handle set";
        return o;
    }
    EXPECT_EQ(r.Code, failureCode);
    EXPECT_EQ(buffer, nullptr) << "failure left a handle";
    const void *nul = std::memchr(r.Message, 0, sizeof r.Message);
    EXPECT_NE(nul, nullptr) << "Message not NUL-terminated";
    // Without a terminator the whole array is taken, so the copy never runs past it.
    o.message.assign(r.Message, nul ? static_cast<const char *>(nul) - r.Message : sizeof r.Message);
    o.position = r.Position;
    // A non-null handle here may still be the stale value, which must not reach the release
    // function.
    if (buffer == nullptr) {
        TesseraReleaseBuffer(&buffer); // a null handle: accepted, stays null
        EXPECT_EQ(buffer, nullptr);
    }
    return o;
}

// A value that is not a handle the library handed out: the conversion must overwrite it at entry.
TOutputBuffer StaleHandle() {
    return reinterpret_cast<TOutputBuffer>(static_cast<uintptr_t>(0xDEAD0));
}

} // namespace

std::ostream &operator<<(std::ostream &os, const Outcome &o) {
    if (o.ok()) return os << "success, " << o.output.size() << " bytes";
    return os << "code " << o.code << ", \"" << o.message << "\", position " << o.position;
}

Outcome ToPdu(const char *xml) {
    TConversionResult r = FreshResult();
    TOutputBuffer buffer = StaleHandle();
    XmlToPdu(xml, &buffer, &r);
    return Collect(r, buffer, 1, false);
}

Outcome ToXml(const uint8_t *pdu, int32_t length) {
    TConversionResult r = FreshResult();
    TOutputBuffer buffer = StaleHandle();
    PduToXml(pdu, length, &buffer, &r);
    return Collect(r, buffer, 3, true);
}

std::string Bytes(std::string_view hex, int32_t *mark) {
    if (mark) *mark = -1;
    const size_t at = hex.find('|');
    if (at == std::string_view::npos) return test_support::FromHex<std::string>(hex);
    // The offset is the number of decoded bytes, not of characters: "FF 11|05" gives 2. The mark
    // must stand between whole pairs, since each side is decoded separately.
    std::string before = test_support::FromHex<std::string>(hex.substr(0, at));
    if (mark) *mark = static_cast<int32_t>(before.size());
    return before + test_support::FromHex<std::string>(hex.substr(at + 1));
}

std::string Unmark(std::string_view text, int32_t *mark) {
    *mark = -1;
    // Only the first '@' is a mark; later ones stay in the text. "ab@c" becomes "abc" with offset
    // 2.
    const size_t at = text.find('@');
    if (at == std::string_view::npos) return std::string(text);
    *mark = static_cast<int32_t>(at);
    std::string out(text.substr(0, at));
    out += text.substr(at + 1);
    return out;
}

std::string Hex(std::string_view bytes, std::string_view separator) {
    return test_support::ToHex(bytes, separator);
}

std::string Length(size_t n) {
    if (n < 0x80) return std::string(1, static_cast<char>(n));
    // For example 127 gives 7F, 128 gives 81 80 and 300 gives 82 01 2C.
    if (n < 0x100) return std::string{'\x81', static_cast<char>(n)};
    return std::string{'\x82', static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
}

std::string Pattern(size_t n) {
    std::string out(n, '\0');
    // Seven is odd, so any 256 consecutive bytes hold each byte value once, zero included. The
    // start is 03 0A 11.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return out;
}

std::string Crlf(std::string_view lines) {
    if (!lines.empty() && lines.front() == '\n') lines.remove_prefix(1);
    std::string out;
    for (char c : lines) {
        // Expects bare line feeds; a CR already present would be doubled.
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string Indent(std::string_view xml, int levels) {
    const std::string pad(2 * static_cast<size_t>(levels), ' ');
    std::string out = pad;
    for (char c : xml) {
        out.push_back(c);
        if (c == '\n') out += pad;
    }
    return out;
}

std::string Repeat(std::string_view unit, size_t count) {
    std::string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::string TestName(std::string_view name) {
    std::string out;
    for (char c : name)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    // The cast matters: isalnum is undefined for negative char values.
    return out;
}

} // namespace tex
