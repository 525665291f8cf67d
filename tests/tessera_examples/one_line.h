// SPDX-License-Identifier: MIT
// XML written in one line, in the converter's spelling, and laid out as the converter writes it: the
// form of the behaviour cases (cases_<group>_behaviours.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tex {

std::string Leaf(std::string_view name, std::string_view value); // <Name Value="value" />
std::string Empty(std::string_view name);                        // <Name />
std::string Node(std::string_view name, std::string_view inner); // <Name>inner</Name>
std::string List(std::string_view name, std::string_view qty, std::string_view inner); // <Name Qty="qty">...
std::string Times(std::string_view unit, size_t count);
// Bytes as hexadecimal pairs without the spaces.
std::string NoSpaces(std::string hex);
// The descriptors of the examples: class 8, logical name 0.0.1.0.0.255, attribute 2; class 70, logical
// name 0.0.96.3.10.255, method 1 (the method descriptor under the holder's name).
inline const std::string kAdBytes = " 00 08 00 00 01 00 00 FF 02 ";
inline const std::string kMdBytes = " 00 46 00 00 60 03 0A FF 01 ";
std::string AttributeDescriptor();
std::string MethodDescriptor(std::string_view name);
// n bytes 00 01 02 ... as hexadecimal pairs.
std::string Counting(size_t n);

// One-line XML laid out as the converter writes it: one tag per line, two spaces per level, CR LF
// between lines, none after the last.
std::string Layout(std::string_view oneLine);
// The written form back in one line: the line ends and the indentation dropped.
std::string OneLine(std::string_view written);

} // namespace tex
