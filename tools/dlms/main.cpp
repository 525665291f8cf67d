// dlms: the command-line tool of the DLMS/COSEM toolkit.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/common/error.h"
#include "tools/dlms/commands.h"

namespace {

struct Command {
    const char *Name;
    int (*Run)(const dlmstool::Args &);
    const char *Summary;
};

constexpr Command kCommands[] = {
    {"xml2pdu", dlmstool::Xml2Pdu, "XML (file or -) to PDU bytes: hex, or raw with --binary"},
    {"pdu2xml", dlmstool::Pdu2Xml,
     "PDU (hex arguments, --file or standard input) to XML; --data for a bare Data value"},
    {"explain", dlmstool::ExplainCommand, "the XML of a PDU with explanations as XML comments"},
    {"cipher", dlmstool::CipherCommand,
     "protect an APDU: --sc --systitle --ek --ak (--ic N | --clock) [--wrap glo|ded|general-glo]"},
    {"decipher", dlmstool::DecipherCommand,
     "unprotect a ciphered APDU or frame: --systitle --ek --ak [--xml]"},
    {"wrapkey", dlmstool::WrapKeyCommand, "RFC 3394 key wrap: --kek --key"},
    {"read", dlmstool::ReadCommand,
     "read an attribute: --obis A.B.C.D.E.F --class N --attr N and the link options"},
    {"exchange", dlmstool::ExchangeCommand,
     "send a request given as XML (--xml FILE) and print the response"},
};

void Usage(FILE *to) {
    std::fputs("usage: dlms COMMAND [options]   (docs/cli.md describes every option)\n", to);
    for (const Command &c : kCommands)
        std::fprintf(to, "  %-9s %s\n", c.Name, c.Summary);
    std::fputs("link options of read and exchange:\n"
               "  --device PATH [--baud 9600] [--format 8N1] | --tcp HOST:PORT [--wrapper]\n"
               "  --client N (16)  --server UPPER[/LOWER] (1)  --server-size 1|2|4\n"
               "  --timeout MS (3000)  --gap MS (500)  --retries N (1)  --max-time S (120)  --trace\n"
               "  --auth none|low|hls-gmac  --password TEXT  --ciphered  --systitle HEX  --ek HEX  --ak HEX\n"
               "  --counter-file PATH  --ic-floor N  --max-pdu N\n",
               to);
}

} // namespace

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN); // a peer that hung up is an error message, not a silent death
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    try {
        for (const Command &c : kCommands)
            if (std::strcmp(argv[1], c.Name) == 0) return c.Run(dlmstool::Args(argv + 2, argv + argc));
        std::fprintf(stderr, "dlms: unknown command %s\n", argv[1]);
        Usage(stderr);
        return 2;
    } catch (const dlmstool::ToolError &error) {
        std::fprintf(stderr, "dlms: %s\n", error.what());
        return error.Status();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "dlms: unexpected failure: %s\n", error.what());
        return 1;
    }
}
