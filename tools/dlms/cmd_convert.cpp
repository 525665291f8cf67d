// SPDX-License-Identifier: MIT
// xml2pdu, pdu2xml and explain.
#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/options.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"
#include "tools/dlms/frame_explain.h"
#include "tools/dlms/io.h"

namespace dlmstool {
namespace {

// Converts XML to APDU bytes, and APDU bytes to XML or to an explanation. Pdu2Xml and
// ExplainCommand differ only in their options and the converter they pass to PrintConverted, which
// reads the input, feeds it to ConvertOne and deals with bytes left over. A converter returns the
// text and the number of bytes it used, and that number moves the loop forward. Xml2Pdu takes the
// opposite direction on its own.
void PrintText(const std::string &text) {
    WriteOut(text + "\r\n");
}

// Converts the APDU at the start of `pdu` and prints it; returns the bytes it took.
size_t ConvertOne(const Bytes &pdu, bool data, const Converter &convert) {
    Bytes input = pdu;
    if (data) input.insert(input.begin(), 0xFF); // a bare Data value goes to the converter behind FF
    try {
        const Converted converted = convert(input);
        PrintText(converted.Text);
        // Length includes the FF put in front, so it is taken off again: a 3-byte value is
        // converted as 4 bytes and counts as 3.
        return converted.Length - (data ? 1 : 0);
    } catch (const ConversionError &error) {
        throw ToolError(DescribeFailure(error, ""));
    }
}

// Reads the PDU argument and prints what `convert` makes of it; bytes after the APDU are a warning,
// an error with --strict, further APDUs with --all.
const std::vector<OptionDecl> kPduOptions = {{"file", true}, {"data", false}, {"all", false}, {"strict", false}};

int PrintConverted(const Options &options, const Converter &convert) {
    if (options.Has("all") && options.Has("strict")) throw ToolError("give --all or --strict, not both");
    const Bytes pdu = ReadPdu(options.Positional(), options.Get("file", ""));
    size_t at = 0;
    // The body runs at least once, so even empty input reaches the converter.
    do {
        // With 10 bytes and a first APDU of 6, the second round under --all gets the last 4.
        const Bytes rest(pdu.begin() + static_cast<std::ptrdiff_t>(at), pdu.end());
        at += ConvertOne(rest, options.Has("data"), convert);
    } while (options.Has("all") && at < pdu.size());
    // The converted APDU has already been printed here, so --strict adds an error after the output
    // instead of suppressing it.
    if (at < pdu.size()) {
        const std::string count = std::to_string(pdu.size() - at);
        if (options.Has("strict"))
            throw ToolError(count + " bytes follow the APDU (the first at offset " + std::to_string(at) +
                            "); without --strict they are only a warning, --all converts them");
        std::fprintf(stderr,
                     "dlms: warning: %s bytes after the APDU were not converted (--all converts them as "
                     "further APDUs, --strict refuses them)\n",
                     count.c_str());
    }
    return kExitSuccess;
}

} // namespace

int Xml2Pdu(const Args &args) {
    const Options options(args, {{"binary", false}});
    if (options.Positional().size() > 1) throw ToolError("xml2pdu takes one file (or - for standard input)");
    const std::string xml = ReadFileOrStdin(options.Positional().empty() ? "-" : options.Positional()[0]);
    try {
        WriteBytes(XmlToBytes(xml), options.Has("binary"));
    } catch (const ConversionError &error) {
        // The conversion gets the XML as it was read. The copy with blanked comments serves only
        // to describe the failure.
        throw ToolError(DescribeFailure(error, BlankComments(xml)));
    }
    return kExitSuccess;
}

int Pdu2Xml(const Args &args) {
    return PrintConverted(Options(args, kPduOptions), [](const Bytes &pdu) {
        const std::string xml = BytesToXml(pdu);
        // BytesToXml returns only the text, so the number of bytes used is worked out separately
        // for the loop in PrintConverted.
        return Converted{xml, ConvertedLength(pdu, xml)};
    });
}

int ExplainCommand(const Args &args) {
    std::vector<OptionDecl> declared = kPduOptions;
    // The options are added to a copy, since Pdu2Xml uses kPduOptions without them.
    declared.insert(declared.end(), {{"systitle", true}, {"ek", true}, {"ak", true}});
    const Options options(args, declared);
    // This is empty when no encryption key was given, and ExplainAny receives it either way.
    const Decipherer decipher = DecipherWith(options);
    return PrintConverted(options, [&](const Bytes &pdu) { return ExplainAny(pdu, decipher); });
}

} // namespace dlmstool
