// SPDX-License-Identifier: MIT
#include "tools/dlms/requests.h"

#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/dlms/obis.h"

namespace dlmstool {
namespace {

constexpr char kEnd[] = "\r\n";

std::string Indent(int level) {
    return std::string(static_cast<size_t>(level) * 2, ' ');
}
std::string Open(int level, const std::string &name) {
    return Indent(level) + "<" + name + ">" + kEnd;
}
std::string Close(int level, const std::string &name) {
    return Indent(level) + "</" + name + ">" + kEnd;
}

// Pads with zeros to at least `digits` places and does not shorten a longer value: 8 with 4 digits
// gives 0008. The buffer holds the 16 digits of a full 64-bit value and the terminator.
std::string Hex(uint64_t value, int digits) {
    char text[20];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// The value goes between the quotes unescaped, so it must not contain characters that XML
// reserves. The callers here pass hexadecimal digits.
std::string ValueElement(int level, const std::string &name, const std::string &value) {
    return Indent(level) + "<" + name + " Value=\"" + value + "\" />" + kEnd;
}

// Widths follow the field sizes: four digits for the 16-bit class, twelve for the six-byte name
// and two for the id.
std::string Descriptor(int level, const std::string &element, uint16_t classId, const LogicalName &name,
                       const char *idElement, uint8_t id) {
    return Open(level, element) + ValueElement(level + 1, "ClassId", Hex(classId, 4)) +
           ValueElement(level + 1, "InstanceId", ToHex(name.data(), name.size())) +
           ValueElement(level + 1, idElement, Hex(id, 2)) + Close(level, element);
}

} // namespace

LogicalName ParseLogicalName(const std::string &text) {
    LogicalName name{};
    if (!ParseObis(text, name))
        throw ToolError("a logical name is six numbers 0 to 255, A-B:C.D.E*F or A.B.C.D.E.F, not " + text);
    return name;
}

// Levels 0 to 2 nest the elements and must match between Open and Close. Invoke 0xC1, class 8 and
// attribute 2 are written as C1, 0008 and 02.
std::string GetRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t attribute) {
    return Open(0, "GetRequest") + Open(1, "GetRequestNormal") +
           ValueElement(2, "InvokeIdAndPriority", Hex(invoke, 2)) +
           Descriptor(2, "AttributeDescriptor", classId, name, "AttributeId", attribute) +
           Close(1, "GetRequestNormal") + Close(0, "GetRequest");
}

} // namespace dlmstool
