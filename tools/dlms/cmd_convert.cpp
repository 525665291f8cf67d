// xml2pdu, pdu2xml and explain.
#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/options.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"
#include "tools/dlms/io.h"

namespace dlmstool {
namespace {

// A bare Data value (--data) is handed to the converter behind the byte FF.
Bytes PduArgument(const Options &options) {
    Bytes pdu = ReadPdu(options.Positional(), options.Get("file", ""));
    if (options.Has("data")) pdu.insert(pdu.begin(), 0xFF);
    return pdu;
}

void PrintText(const std::string &text) {
    std::fputs(text.c_str(), stdout);
    std::fputs("\r\n", stdout);
}

// Reads the PDU argument and prints what `convert` makes of it.
int PrintConverted(const Args &args, std::string (*convert)(const Bytes &)) {
    const Options options(args, {{"file", true}, {"data", false}});
    const Bytes pdu = PduArgument(options);
    try {
        PrintText(convert(pdu));
    } catch (const ConversionError &error) {
        throw ToolError(DescribeFailure(error, ""));
    }
    return 0;
}

} // namespace

int Xml2Pdu(const Args &args) {
    const Options options(args, {{"binary", false}});
    if (options.Positional().size() > 1) throw ToolError("xml2pdu takes one file (or - for standard input)");
    const std::string xml = ReadFileOrStdin(options.Positional().empty() ? "-" : options.Positional()[0]);
    try {
        WriteBytes(XmlToBytes(xml), options.Has("binary"));
    } catch (const ConversionError &error) {
        throw ToolError(DescribeFailure(error, BlankComments(xml)));
    }
    return 0;
}

int Pdu2Xml(const Args &args) {
    return PrintConverted(args, BytesToXml);
}

int ExplainCommand(const Args &args) {
    return PrintConverted(args, Explain);
}

} // namespace dlmstool
