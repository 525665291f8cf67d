// SPDX-License-Identifier: MIT
// Conversions through the C interface, with their outcome as plain values for assertions.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tessera.h"
#include "tessera/frame/element_base.h"
#include "tessera/frame/exception.h"
#include "tests/support/hex.h"

namespace tessera_test {

using Bytes = std::vector<uint8_t>;

// "C0 01 FF" -> bytes, and back.
inline Bytes Hex(std::string_view text) {
    return test_support::FromHex(text);
}
inline std::string HexOf(const Bytes &bytes) {
    return test_support::ToHex(bytes);
}

// The library's pieces as the tests look at them: the hexadecimal decoder over a whole text into
// the arena, as the octet strings use it; bytes as their digits; a number in decimal.
tessera::TBytes HexStrToByteStr(std::string_view text, tessera::TArena &arena);
std::string ByteStrToHexStr(tessera::TBytes bytes);
std::string IntToStr(int64_t value);

struct Outcome {
    int32_t Code = 0;
    std::string Message;
    int32_t Position = 0;
    std::string Output; // PDU bytes or XML text on success
    bool Ok() const { return Code == 0; }
    Bytes Pdu() const { return Bytes(Output.begin(), Output.end()); }
};

Outcome ToPdu(const std::string &xml);
Outcome ToXml(const Bytes &pdu);

// Runs f and returns the text of the Exception it failed with, or "" when it did not fail.
template <typename F> std::string FailureOf(F &&f) {
    try {
        f();
    } catch (const tessera::Exception &e) {
        return e.Text();
    }
    return "";
}

// PduToXml of the bytes ("FF 09 81 00") succeeds, and XmlToPdu of its XML gives `canonical`: the value
// in its shortest form.
void ExpectCanonicalForm(const char *raw, const char *canonical);

// PduToXml of the bytes fails with code 3, the text and the position.
void ExpectPduFailure(const char *pdu, const char *message, int32_t position);

// One element class on its own: built from XML and encoded, or built from the PDU and written as XML
// (every line ended by CR LF). On failure, the text and the reader's position.
struct Converted {
    std::string Failure;
    int32_t Pos = 0;
    std::string Text; // XML, or the PDU in hex
};
Converted FromXml(const tessera::TElementClass &cls, tessera::TXmlKeyword keyword, const std::string &xml);
Converted FromPdu(const tessera::TElementClass &cls, tessera::TXmlKeyword keyword, const std::string &hex);

// Lines joined by CR LF, without a line end after the last one.
std::string Lines(std::initializer_list<const char *> lines);

} // namespace tessera_test
