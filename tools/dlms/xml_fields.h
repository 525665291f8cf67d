// SPDX-License-Identifier: MIT
// Reading single values out of the converter's XML: its fixed layout (one element per line, the
// value in one attribute) makes a line scan enough.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

// One line of the converter's XML, taken apart.
struct XmlLine {
    std::string Indent;
    std::string Name; // element name, without "/" for a stop tag
    bool StopTag = false;
    std::string Attribute; // name of the attribute, empty when there is none
    std::string Value;     // its text
};

// Splits a line; nothing when it is not a tag line.
std::optional<XmlLine> ParseXmlLine(const std::string &line);

// The lines of a text, line ends (CR LF or LF) removed.
std::vector<std::string> SplitLines(const std::string &text);

} // namespace dlmstool
