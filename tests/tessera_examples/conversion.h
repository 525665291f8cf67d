// SPDX-License-Identifier: MIT
// Thin C++ access to the converter's C interface for the example tables: one call per conversion, the
// outcome copied out, and the calling contract of the boundary checked on every call.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "tessera.h"

namespace tex {

struct Outcome {
    int32_t code = -1;
    std::string message;   // meaningful when code != 0
    int32_t position = -1; // meaningful when code != 0
    std::string output;    // PDU bytes (XmlToPdu) or XML text (PduToXml) when code == 0
    bool ok() const { return code == 0; }
};

std::ostream &operator<<(std::ostream &os, const Outcome &o);

// Each call checks, with non-fatal GoogleTest failures: the handle is null on failure and non-null on
// success; Message is NUL-terminated within its 256 characters; Message and Position are untouched on
// success; the failure code is the one of the direction; a PduToXml buffer has a NUL after its last byte.
Outcome ToPdu(const char *xml);
inline Outcome ToPdu(const std::string &xml) {
    return ToPdu(xml.c_str());
}
Outcome ToXml(const uint8_t *pdu, int32_t length);
inline Outcome ToXml(std::string_view pdu) {
    return ToXml(reinterpret_cast<const uint8_t *>(pdu.data()), static_cast<int32_t>(pdu.size()));
}

// Bytes written as hexadecimal pairs ("FF 11 05"); spaces are ignored. A '|' marks an offset: it is
// removed and its byte offset stored in *mark (-1 without a mark).
std::string Bytes(std::string_view hex, int32_t *mark = nullptr);
// Text with a '@' marking an offset: the mark is removed and its character offset stored in *mark
// (-1 without a mark).
std::string Unmark(std::string_view text, int32_t *mark);
// Bytes as upper-case hexadecimal pairs: "FF 11 05" by default, "FF1105" with an empty separator.
std::string Hex(std::string_view bytes, std::string_view separator = " ");
// The shortest length form on the wire: one byte below 128, then 81 nn, then 82 nn nn (below 65536).
std::string Length(size_t n);
// n bytes of a fixed, varied pattern.
std::string Pattern(size_t n);
// Lines written one per source line, as in a raw literal: a single leading line feed is dropped and
// every other line feed becomes CR LF, so the last line has no line end.
std::string Crlf(std::string_view lines);
// Every line of a CR LF text indented by two spaces per level.
std::string Indent(std::string_view xml, int levels);
std::string Repeat(std::string_view unit, size_t count);
// A name usable as a GoogleTest parameter name (letters, digits, underscores).
std::string TestName(std::string_view name);

} // namespace tex
