#include "tools/dlms/convert.h"

#include <cstring>

#include "tessera.h"

namespace dlmstool {
namespace {

std::string MessageOf(const TConversionResult &result) {
    return std::string(result.Message, strnlen(result.Message, sizeof result.Message));
}

} // namespace

std::string BlankComments(const std::string &xml) {
    std::string text = xml;
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        size_t end = text.find("-->", start + 4);
        end = end == std::string::npos ? text.size() : end + 3;
        for (size_t i = start; i < end; ++i)
            if (text[i] != '\n' && text[i] != '\r') text[i] = ' ';
        start = end;
    }
    return text;
}

Bytes XmlToBytes(const std::string &xml) {
    const std::string text = BlankComments(xml);
    TOutputBuffer buffer = nullptr;
    TConversionResult result{};
    XmlToPdu(text.c_str(), &buffer, &result);
    if (result.Code != 0) throw ConversionError(MessageOf(result), result.Position, true);
    const uint8_t *data = TesseraBufferData(buffer);
    Bytes bytes(data, data + TesseraBufferSize(buffer));
    TesseraReleaseBuffer(&buffer);
    return bytes;
}

std::string BytesToXml(const Bytes &pdu) {
    TOutputBuffer buffer = nullptr;
    TConversionResult result{};
    PduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &buffer, &result);
    if (result.Code != 0) throw ConversionError(MessageOf(result), result.Position, false);
    std::string xml(reinterpret_cast<const char *>(TesseraBufferData(buffer)),
                    static_cast<size_t>(TesseraBufferSize(buffer)));
    TesseraReleaseBuffer(&buffer);
    return xml;
}

std::string CaretDisplay(const std::string &text, int32_t position) {
    const size_t offset = std::min<size_t>(position < 0 ? 0 : static_cast<size_t>(position), text.size());
    size_t lineStart = 0, line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string shown = text.substr(lineStart, lineEnd - lineStart);
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    const size_t column = offset - lineStart + 1;
    std::string caret;
    for (size_t i = 0; i + 1 < column && i < shown.size(); ++i)
        caret.push_back(shown[i] == '\t' ? '\t' : ' ');
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + "\n  " + shown + "\n  " +
           caret + "^";
}

std::string DescribeFailure(const ConversionError &error, const std::string &xml) {
    if (!error.FromXml())
        return std::string(error.what()) + " (after " + std::to_string(error.Position()) + " bytes)";
    return std::string(error.what()) + "\nat " + CaretDisplay(xml, error.Position());
}

} // namespace dlmstool
