// SPDX-License-Identifier: MIT
#include "tools/dlms/convert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tessera.h"

namespace dlmstool {
namespace {

// The length is capped at the size of the Message array, so a message that fills it without a
// terminating NUL is still read within bounds.
std::string MessageOf(const TConversionResult &result) {
    return std::string(result.Message, strnlen(result.Message, sizeof result.Message));
}

} // namespace

// Every blanked byte becomes exactly one space, so the text keeps its length and a position the
// converter reports in the blanked text is also valid in the caller's original.
std::string BlankComments(const std::string &xml) {
    std::string text = xml;
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        // The search for the end starts behind the four characters of the opening, so in "<!-->"
        // the opening's own dashes are not taken for the end of the comment.
        size_t end = text.find("-->", start + 4);
        // A comment that is never closed runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 3;
        for (size_t i = start; i < end; ++i)
            if (text[i] != '\n' && text[i] != '\r') text[i] = ' ';
        start = end;
    }
    return text;
}

std::string BlankPrologue(const std::string &xml) {
    std::string text = xml;
    size_t at = 0;
    // The three bytes of the mark become three spaces rather than being erased, again to keep
    // offsets.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.replace(0, 3, "   ");
        at = 3;
    }
    // Only white space may stand before the declaration. XmlToBytes blanks comments first, so a
    // comment ahead of "<?xml" has already become spaces here and does not hide it.
    at = text.find_first_not_of(" \t\r\n", at);
    if (at != std::string::npos && text.compare(at, 5, "<?xml") == 0) {
        const size_t end = text.find("?>", at);
        for (size_t i = at; i < (end == std::string::npos ? text.size() : end + 2); ++i)
            if (text[i] != '\n' && text[i] != '\r') text[i] = ' ';
    }
    return text;
}

Bytes XmlToBytes(const std::string &xml) {
    const std::string text = BlankPrologue(BlankComments(xml));
    TOutputBuffer buffer = nullptr;
    TConversionResult result{};
    XmlToPdu(text.c_str(), &buffer, &result);
    // The flag true marks the failure as coming from XML, which makes DescribeFailure show the
    // position as a line and column instead of a count of bytes read.
    if (result.Code != 0) throw ConversionError(MessageOf(result), result.Position, true);
    const uint8_t *data = TesseraBufferData(buffer);
    // The bytes are copied out before the buffer is released; nothing returned refers to the
    // library's memory.
    Bytes bytes(data, data + TesseraBufferSize(buffer));
    TesseraReleaseBuffer(&buffer);
    return bytes;
}

std::string BytesToXml(const Bytes &pdu) {
    TOutputBuffer buffer = nullptr;
    TConversionResult result{};
    PduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &buffer, &result);
    if (result.Code != 0) throw ConversionError(MessageOf(result), result.Position, false);
    // The XML is taken by the buffer's size, without relying on a terminating NUL.
    std::string xml(reinterpret_cast<const char *>(TesseraBufferData(buffer)),
                    static_cast<size_t>(TesseraBufferSize(buffer)));
    TesseraReleaseBuffer(&buffer);
    return xml;
}

// When ten bytes give XML that converts back to the first eight of them, the result is 8 and the
// last two are trailing data. If the XML fails to convert, or gives other bytes, the length cannot
// be told and the whole size is returned.
size_t ConvertedLength(const Bytes &pdu, const std::string &xml) {
    try {
        const Bytes again = XmlToBytes(xml);
        // The size is compared first because std::equal with three iterators would otherwise read
        // past the end of the PDU.
        if (again.size() <= pdu.size() && std::equal(again.begin(), again.end(), pdu.begin())) return again.size();
    } catch (const ConversionError &) {}
    return pdu.size();
}

namespace {

constexpr size_t kExcerpt = 72; // longest line shown whole; beyond it an excerpt around the caret

// The line as shown: control characters and bytes beyond ASCII as \xNN, tabs kept.
std::string Escaped(const std::string &text) {
    std::string shown;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

// Where the caret goes: under the value of the element that failed when reading stopped after it.
size_t CaretOffset(const std::string &text, size_t offset) {
    // With offset 0 the subtraction below would wrap to the largest size_t and search the whole
    // text.
    if (offset == 0) return 0;
    const size_t open = text.rfind('<', offset - 1);
    if (open == std::string::npos) return offset;
    const size_t close = text.find('>', open);
    // Only an offset inside the tag or directly after its ">" is moved; one further on stays where
    // it is.
    if (close == std::string::npos || close + 1 < offset) return offset;
    const size_t value = text.find("Value=\"", open);
    if (value == std::string::npos || value > close || offset <= value + 7) return offset;
    // The 7 is the length of Value=" including the quote. In <Enum Value="05" /> the attribute
    // starts at 6 and the tag ends at 18, so an offset of 19 moves back to 13, the first digit.
    return value + 7;
}

} // namespace

std::string CaretDisplay(const std::string &text, int32_t position) {
    // A negative position counts as 0 and one beyond the text as its end.
    const size_t reached = std::min<size_t>(position < 0 ? 0 : static_cast<size_t>(position), text.size());
    const size_t offset = CaretOffset(text, reached);
    size_t lineStart = 0, line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string raw = text.substr(lineStart, lineEnd - lineStart);
    // The "\r" of a CRLF line end is dropped so that it does not show up as \x0D.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t column = offset - lineStart + 1;
    // The offset may stand on the line end, past the shortened line, so both halves are limited;
    // substr throws when its start lies beyond the string.
    std::string before = Escaped(raw.substr(0, std::min(column - 1, raw.size())));
    std::string after = column - 1 < raw.size() ? Escaped(raw.substr(column - 1)) : "";
    if (before.size() + after.size() > kExcerpt) {
        // The part before the caret keeps its last 33 characters plus "...", 36 in all, and the
        // part after it fills what remains of the 72. Halves of 50 and 40 characters thus become
        // 36 and 36.
        if (before.size() > kExcerpt / 2) before = "..." + before.substr(before.size() - kExcerpt / 2 + 3);
        if (after.size() > kExcerpt - before.size()) after = after.substr(0, kExcerpt - before.size() - 3) + "...";
    }
    // Tabs are repeated and everything else becomes a space, so the caret lines up whatever the
    // terminal's tab width. It is built from the escaped text, where one byte may take four
    // columns.
    std::string caret;
    for (char c : before)
        caret.push_back(c == '\t' ? '\t' : ' ');
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + "\n  " + before + after +
           "\n  " + caret + "^";
}

std::string DescribeFailure(const ConversionError &error, const std::string &xml) {
    const std::string text = error.what();
    if (!error.FromXml()) return DescribePduFailure(text, error.Position());
    // The prologue is blanked as it was for the conversion, which keeps a byte-order mark from
    // showing as \xEF\xBB\xBF; comments stay visible in the line shown.
    return "the XML does not convert: " + text + "\nat " + CaretDisplay(BlankPrologue(xml), error.Position());
}

std::string DescribePduFailure(const std::string &text, int32_t position) {
    const std::string read = std::to_string(position) + (position == 1 ? " byte" : " bytes");
    if (text.find("No more bytes") != std::string::npos)
        return position == 0 ? "the PDU is empty (" + text + ")"
                             : "the PDU ends early: " + read + " read, more expected (" + text + ")";
    if (const size_t tag = text.find("illegal Tag "); tag != std::string::npos) {
        // The library's text gives the tag in decimal after these 12 characters. The mask keeps
        // the low byte, so both 216 and -40 print as D8.
        const long value = std::strtol(text.c_str() + tag + 12, nullptr, 10);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02lX", value & 0xFF);
        return std::string("unknown tag ") + hex + " after " + read + " (" + text + ")";
    }
    if (text.find("not implemented") != std::string::npos)
        return "a form the converter does not read, after " + read + " (" + text + ")";
    if (text.find("illegal choice") != std::string::npos)
        return "a choice the converter does not know, after " + read + " (" + text + ")";
    return "the PDU does not convert after " + read + ": " + text;
}

} // namespace dlmstool
