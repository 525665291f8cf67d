// The reviewer's table of converter cases: each row is one behaviour of one APDU family, given as the
// bytes on the wire and the XML text, or as an input with the failure it must produce. Rows are checked
// through the C interface only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rev {

enum class Kind {
    Both,     // the bytes convert to the XML and the XML back to the same bytes
    ToXml,    // the bytes convert to the XML; the XML converts to `back` (bytes written in canonical form)
    ToPdu,    // the XML (possibly not in written form) converts to the bytes
    XmlFails, // XmlToPdu fails with `message` at the '@' in `xml` (position 0 without a mark)
    PduFails, // PduToXml fails with `message` at the '|' in `pdu` (position 0 without a mark)
};

struct Case {
    std::string name;
    Kind kind;
    std::string xml;     // one line without layout; the written form is derived by Layout()
    std::string pdu;     // hexadecimal pairs, spaces ignored
    std::string message{}; // failures: the exact text
    std::string back{};    // ToXml: the bytes the XML converts back to
    std::string known{};   // a deviation of the converter left standing: what it does instead
};

// Rows are shown by name in test reports.
inline void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

// XML pieces in the converter's written spelling.
std::string Leaf(std::string_view name, std::string_view value);     // <Name Value="value" />
std::string Empty(std::string_view name);                            // <Name />
std::string Node(std::string_view name, std::string_view inner);     // <Name>inner</Name>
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

// One-line XML laid out as the converter writes it: one tag per line, two spaces per level, CR LF between
// lines, none after the last.
std::string Layout(std::string_view oneLine);

// The rows, grouped by topic.
std::vector<Case> LnServiceCases();
std::vector<Case> AssociationCases();
std::vector<Case> ProtectedCases();

} // namespace rev
