// SPDX-License-Identifier: MIT
#include "tools/dlms/xml_fields.h"

namespace dlmstool {

// Takes the XML text apart with plain string searches: SplitLines cuts it into lines, and
// ParseXmlLine cuts a line into indent, name and attribute. Values are returned as written,
// without decoding entities.
std::optional<XmlLine> ParseXmlLine(const std::string &line) {
    XmlLine parsed;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    parsed.Indent = line.substr(0, i);
    if (i >= line.size() || line[i] != '<') return std::nullopt;
    ++i;
    if (i < line.size() && line[i] == '/') {
        parsed.StopTag = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '>' && line[i] != '/')
        ++i;
    parsed.Name = line.substr(nameStart, i - nameStart);
    if (parsed.Name.empty() || parsed.Name[0] == '!') return std::nullopt;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const size_t eq = line.find('=', i);
    // An equals sign counts only before the next '>'. On a line without '>' the search gives npos,
    // which is larger than any position, so the attribute is still read.
    if (eq != std::string::npos && line.find('>', i) > eq) {
        parsed.Attribute = line.substr(i, eq - i);
        const size_t open = line.find('"', eq);
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) return std::nullopt;
        parsed.Value = line.substr(open + 1, close - open - 1);
    }
    return parsed;
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <= a final line end yields one more, empty line: "a\r\n" gives "a" and "", and an empty
    // text gives one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace dlmstool
