#include "tessera/frame/xml_writer.h"

#include <cstring>

namespace tessera {
namespace {

inline char *Put(char *p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

} // namespace

char *TXmlWriter::BeginLine(size_t n) {
    size_t indent = Level > 0 ? 2 * static_cast<size_t>(Level) : 0;
    char *p = reinterpret_cast<char *>(Output.Extend(indent + n + 2));
    std::memset(p, ' ', indent);
    Output.Commit(indent + n + 2);
    p[indent + n] = '\r';
    p[indent + n + 1] = '\n';
    return p + indent;
}

void TXmlWriter::WriteLine(std::string_view line) {
    Put(BeginLine(line.size()), line);
}

void TXmlWriter::WriteTag(std::string_view open, TXmlKeyword k, std::string_view close) {
    std::string_view name = XmlName(k);
    char *p = BeginLine(open.size() + name.size() + close.size());
    Put(Put(Put(p, open), name), close);
}

// Writes the line of an attribute tag except the value, and says where the value goes.
void TXmlWriter::WriteAttrTagHead(TXmlKeyword k, TXmlKeyword attribute, size_t valueLength, bool closed,
                                  char *&value) {
    std::string_view name = XmlName(k), attr = XmlName(attribute);
    std::string_view tail = closed ? "\" />" : "\">";
    char *p = BeginLine(1 + name.size() + 1 + attr.size() + 2 + valueLength + tail.size());
    *p++ = '<';
    p = Put(p, name);
    *p++ = ' ';
    p = Put(p, attr);
    *p++ = '=';
    *p++ = '"';
    value = p;
    Put(p + valueLength, tail);
}

void TXmlWriter::WriteAttrTag(TXmlKeyword k, TXmlKeyword attribute, std::string_view value, bool closed) {
    char *v;
    WriteAttrTagHead(k, attribute, value.size(), closed, v);
    Put(v, value);
}

void TXmlWriter::WriteHexValueTag(TXmlKeyword k, TBytes bytes) {
    char *v;
    WriteAttrTagHead(k, xmlValue, 2 * bytes.size(), true, v);
    ByteStrToHex(bytes.data(), bytes.size(), v);
}

void TXmlWriter::WriteQtyTag(TXmlKeyword k, size_t count) {
    int digits = count < 0x100 ? 2 : count < 0x10000 ? 4 : count < 0x1000000 ? 6 : 8;
    char *v;
    WriteAttrTagHead(k, xmlQty, static_cast<size_t>(digits), false, v);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, count >>= 4)
        v[i] = kDigits[count & 15];
}

} // namespace tessera
