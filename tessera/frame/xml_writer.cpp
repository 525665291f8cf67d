// SPDX-License-Identifier: MIT
#include "tessera/frame/xml_writer.h"

#include <array>
#include <cstring>
#include <new>

namespace tessera {
namespace {

inline char *Put(char *p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Every keyword as "<Name" in a slot of its own, padded with spaces: a line copies the whole slot at
// once (a fixed-size copy the compiler inlines) and moves on by the name's true length. The copy
// runs past the line's end by up to the writer's slack.
constexpr size_t kSlot = TXmlWriter::kSlack;
struct TNameSlots {
    std::array<std::array<char, kSlot>, kKeywordCount> Text{};
};
constexpr TNameSlots kNames = [] {
    TNameSlots t;
    for (int k = 0; k < kKeywordCount; ++k) {
        std::string_view name = detail::kKeywordNames[k];
        if (name.size() + 1 > kSlot) throw "a keyword name fits its slot";
        auto &slot = t.Text[static_cast<size_t>(k)];
        for (auto &c : slot)
            c = ' ';
        slot[0] = '<';
        for (size_t i = 0; i < name.size(); ++i)
            slot[i + 1] = name[i];
    }
    return t;
}();

// The text a discarding writer holds before it starts again from its beginning.
constexpr size_t kDiscardRoom = 1024;

// Spaces for the indentation of the usual levels, copied whole.
constexpr size_t kSpaces = 32;
static_assert(kSpaces <= TXmlWriter::kSlack, "an indentation block stays within the slack");
constexpr std::array<char, kSpaces> kIndent = [] {
    std::array<char, kSpaces> t{};
    for (auto &c : t)
        c = ' ';
    return t;
}();

// "<Name" of the keyword at p; returns the position after the name. Writes kSlot characters.
inline char *PutOpen(char *p, TXmlKeyword k) {
    std::memcpy(p, kNames.Text[k].data(), kSlot);
    return p + 1 + XmlName(k).size();
}

} // namespace

inline char *TXmlWriter::BeginLine(size_t n) {
    size_t indent = Level > 0 ? 2 * static_cast<size_t>(Level) : 0;
    // The room of the line: the indentation, the line, its carriage return and line feed, and the
    // slack behind them that the whole-slot and whole-block copies write on.
    size_t room = indent + n + 2 + kSlack;
    if (room > Output.Room()) {
        Wanted = room;
        return nullptr;
    }
    char *p = reinterpret_cast<char *>(Output.Data() + Output.Size());
    std::memcpy(p, kIndent.data(), kSpaces);
    if (indent > kSpaces) {
        for (size_t i = kSpaces; i < indent; i += kSpaces)
            std::memcpy(p + i, kIndent.data(), kSpaces);
    }
    Output.Commit(indent + n + 2);
    return p + indent;
}

TXmlWriter::TXmlWriter(TDiscard) : Discarding(true) {
    Output.Reserve(kDiscardRoom);
}

template <auto Write, typename... A> [[gnu::noinline]] void TXmlWriter::GrowThen(A... args) {
    if (Discarding) Output.Truncate(0);
    Output.Reserve(Output.Size() + Wanted);
    (this->*Write)(args...);
}

// Ends a line begun by BeginLine(n) at q, which stands n characters after where it began.
inline void EndLine(char *q) {
    std::memcpy(q, "\r\n", 2);
}

void TXmlWriter::FailText(std::initializer_list<TTextPiece> pieces) {
    try {
        Failure = JoinText(pieces);
    } catch (const std::bad_alloc &) {
        FailureLost = true; // the conversion fails with "Out of memory" at position 0 as the text would
        throw;
    }
    Failed = true;
}

void TXmlWriter::WriteLine(std::string_view line) {
    char *p = BeginLine(line.size());
    if (p == nullptr) return GrowThen<&TXmlWriter::WriteLine>(line);
    EndLine(Put(p, line));
}

void TXmlWriter::WriteStartTag(TXmlKeyword k) {
    char *p = BeginLine(XmlName(k).size() + 2);
    if (p == nullptr) return GrowThen<&TXmlWriter::WriteStartTag>(k);
    p = PutOpen(p, k);
    *p++ = '>';
    EndLine(p);
}

void TXmlWriter::WriteStopTag(TXmlKeyword k) {
    char *line = BeginLine(XmlName(k).size() + 3);
    if (line == nullptr) return GrowThen<&TXmlWriter::WriteStopTag>(k);
    char *p = PutOpen(line + 1, k);
    std::memcpy(line, "</", 2);
    *p++ = '>';
    EndLine(p);
}

void TXmlWriter::WriteEmptyTag(TXmlKeyword k) {
    char *p = BeginLine(XmlName(k).size() + 4);
    if (p == nullptr) return GrowThen<&TXmlWriter::WriteEmptyTag>(k);
    p = PutOpen(p, k);
    std::memcpy(p, " />", 3);
    EndLine(p + 3);
}

// Writes the line of an attribute tag except the value, and says where the value goes (null as
// BeginLine); the tail after the value is written by WriteAttrTagTail.
inline char *TXmlWriter::WriteAttrTagHead(TXmlKeyword k, TXmlKeyword attribute, size_t valueLength,
                                                bool closed) {
    std::string_view attr = XmlName(attribute);
    size_t tail = closed ? 4 : 2; // "\" />" or "\">"
    char *p = BeginLine(1 + XmlName(k).size() + 1 + attr.size() + 2 + valueLength + tail);
    if (p == nullptr) return nullptr;
    p = PutOpen(p, k);
    *p++ = ' ';
    if (attribute == xmlValue) {
        std::memcpy(p, "Value=\"", 7);
        p += 7;
    } else {
        p = Put(p, attr);
        *p++ = '=';
        *p++ = '"';
    }
    return p;
}

inline void TXmlWriter::WriteAttrTagTail(char *p, bool closed) {
    if (closed) {
        std::memcpy(p, "\" />\r\n", 6);
    } else {
        std::memcpy(p, "\">\r\n", 4);
    }
}

void TXmlWriter::WriteAttrTag(TXmlKeyword k, TXmlKeyword attribute, std::string_view value, bool closed) {
    char *v = WriteAttrTagHead(k, attribute, value.size(), closed);
    if (v == nullptr) return GrowThen<&TXmlWriter::WriteAttrTag>(k, attribute, value, closed);
    WriteAttrTagTail(Put(v, value), closed);
}

void TXmlWriter::WriteHexValueTag(TXmlKeyword k, TBytes bytes) {
    char *v = WriteAttrTagHead(k, xmlValue, 2 * bytes.size(), true);
    if (v == nullptr) return GrowThen<&TXmlWriter::WriteHexValueTag>(k, bytes);
    ByteStrToHex(bytes.data(), bytes.size(), v);
    WriteAttrTagTail(v + 2 * bytes.size(), true);
}

void TXmlWriter::WriteQtyTag(TXmlKeyword k, size_t count) {
    int digits = count < 0x100 ? 2 : count < 0x10000 ? 4 : count < 0x1000000 ? 6 : 8;
    char *v = WriteAttrTagHead(k, xmlQty, static_cast<size_t>(digits), false);
    if (v == nullptr) return GrowThen<&TXmlWriter::WriteQtyTag>(k, count);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, count >>= 4)
        v[i] = kDigits[count & 15];
    WriteAttrTagTail(v + digits, false);
}

} // namespace tessera
