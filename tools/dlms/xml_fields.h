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

// The Value attribute of the first element with this name, if any.
std::optional<std::string> FindValue(const std::string &xml, const std::string &element);

// True when an element with this name appears.
bool HasElement(const std::string &xml, const std::string &element);

} // namespace dlmstool
