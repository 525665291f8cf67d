// SPDX-License-Identifier: MIT
#include "one_line.h"

#include <initializer_list>

namespace tex {

namespace {

// The pieces appended one after the other (no chain of temporaries).
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out.append(p);
    return out;
}

} // namespace

// Name and value go in as given, without escaping, so callers must pass text free of quotes and
// angle brackets.
std::string Leaf(std::string_view name, std::string_view value) {
    return Join({"<", name, " Value=\"", value, "\" />"});
}
std::string Empty(std::string_view name) {
    return Join({"<", name, " />"});
}
std::string Node(std::string_view name, std::string_view inner) {
    return Join({"<", name, ">", inner, "</", name, ">"});
}
// The children in inner are not counted; qty is the caller's text, such as "01", and has to agree
// with them.
std::string List(std::string_view name, std::string_view qty, std::string_view inner) {
    return Join({"<", name, " Qty=\"", qty, "\">", inner, "</", name, ">"});
}
std::string Times(std::string_view unit, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}
std::string NoSpaces(std::string hex) {
    std::erase(hex, ' ');
    return hex;
}
std::string AttributeDescriptor() {
    return Node("AttributeDescriptor",
                Leaf("ClassId", "0008") + Leaf("InstanceId", "0000010000FF") + Leaf("AttributeId", "02"));
}
std::string MethodDescriptor(std::string_view name) {
    return Node(name, Leaf("ClassId", "0046") + Leaf("InstanceId", "000060030AFF") + Leaf("MethodId", "01"));
}
// Each pair is followed by a space, the last one too: Counting(3) gives "00 01 02 ". Only the low
// byte of i is written, so the values start again at 00 after FF.
std::string Counting(size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[(i >> 4) & 15]);
        out.push_back(kDigits[i & 15]);
        out.push_back(' ');
    }
    return out;
}

std::string Layout(std::string_view oneLine) {
    std::string out;
    int level = 0;
    size_t at = 0;
    // Only tags are copied, so any text between them is lost; the values have to sit in
    // attributes. A '>' inside a value would end its tag early.
    while ((at = oneLine.find('<', at)) != std::string_view::npos) {
        const size_t end = oneLine.find('>', at);
        const std::string_view tag = oneLine.substr(at, end - at + 1);
        const bool closing = tag.size() > 1 && tag[1] == '/';
        const bool empty = tag.size() > 2 && tag[tag.size() - 2] == '/';
        // An end tag steps back before it is written, so it lines up with its start tag, while a
        // start tag steps in only after it is written. The tags must balance, as level may not
        // drop below zero.
        if (closing) --level;
        if (!out.empty()) out += "\r\n";
        out += std::string(2 * static_cast<size_t>(level), ' ');
        out += tag;
        if (!closing && !empty) ++level;
        at = end + 1;
    }
    return out;
}

std::string OneLine(std::string_view written) {
    std::string out;
    for (size_t at = 0; at < written.size();) {
        size_t end = written.find("\r\n", at);
        // The last line has no CR LF, so it runs to the end of the text, and at then lands past
        // the size and ends the loop.
        if (end == std::string_view::npos) end = written.size();
        std::string_view line = written.substr(at, end - at);
        // For an empty or all-space line find_first_not_of gives npos, and substr would throw on
        // that; the line's own size gives an empty piece instead.
        out +=
            line.substr(line.find_first_not_of(' ') == std::string_view::npos ? line.size()
                                                                              : line.find_first_not_of(' '));
        at = end + 2;
    }
    return out;
}

} // namespace tex
