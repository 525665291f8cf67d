// SPDX-License-Identifier: MIT
// The converter (libtessera) as the tool uses it: XML text to APDU bytes and back, failures as
// ConversionError with the library's text and reading position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/error.h"

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

class ConversionError : public ToolError {
public:
    ConversionError(const std::string &message, int32_t position, bool fromXml)
        : ToolError(message), position_(position), fromXml_(fromXml) {}
    int32_t Position() const { return position_; }
    bool FromXml() const { return fromXml_; }

private:
    int32_t position_;
    bool fromXml_;
};

// XML comments (<!-- ... -->) are blanked out first, keeping every other character at its offset,
// so that the annotated text of `explain` converts back.
Bytes XmlToBytes(const std::string &xml);
std::string BytesToXml(const Bytes &pdu);

// How many of the bytes the converter read to write `xml` (its XML of them): the length of the XML
// converted back when that is the start of the bytes, else all of them.
size_t ConvertedLength(const Bytes &pdu, const std::string &xml);

// The XML text with its comments replaced by spaces (line ends kept).
std::string BlankComments(const std::string &xml);

// The XML text with a UTF-8 byte-order mark and an XML declaration before the root replaced by spaces.
std::string BlankPrologue(const std::string &xml);

// "line L, column C" of a character offset, then the line itself and a caret under the column: under
// the value of the element when the offset stands just after it; a long line as an excerpt around
// the caret; control characters and bytes beyond ASCII as \xNN.
std::string CaretDisplay(const std::string &text, int32_t position);

// The text a failed conversion reports to the user: what went wrong in the user's terms with the
// library's text as detail, and for XML the position display.
std::string DescribeFailure(const ConversionError &error, const std::string &xml);

// The same for a PDU: "the PDU ends early: 13 bytes read, more expected (...)", tags in hexadecimal.
std::string DescribePduFailure(const std::string &text, int32_t position);

} // namespace dlmstool
