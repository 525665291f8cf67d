// SPDX-License-Identifier: MIT
#include "tools/dlms/help.h"

#include <cstring>

namespace dlmstool {
namespace {

// Builds the help texts from one constant table with a row per subcommand. CommandHelp looks a
// name up there and joins its usage, the shared link options where they apply, and the exit
// statuses; OverviewHelp walks the same rows for their summaries. The texts are joined without
// separators, so each block has to bring its own line end. A new subcommand needs a row in the
// table and, if it talks to a meter, also its name in TakesLink.
struct Page {
    // The name as typed by the user: the search key of CommandHelp and the first column of the
    // overview.
    const char *Command;
    // One line without a line end, since OverviewHelp adds that itself.
    const char *Summary;
    // Follows directly after "usage: ", so it starts with the command line, and it must end with a
    // line end because another block comes next.
    const char *Usage;
};

// What LINK and [ASSOCIATION] stand for in the usage lines. It is kept once and added to the page
// of each command that TakesLink accepts, so those pages cannot drift apart.
constexpr char kLink[] =
    "link: --device PATH [--baud 9600] [--format 8N1] [--mode-e] | --tcp HOST:PORT [--wrapper]\n"
    "      --client N (16)  --server UPPER[/LOWER] (1)  --server-size 1|2|4\n"
    "      --timeout MS (3000)  --gap MS (500)  --retries N (1)  --max-time S (120)\n"
    "      --trace  --progress | --no-progress\n"
    "association: --auth none|low|hls-gmac  --password TEXT (or DLMS_PASSWORD)  --ciphered\n"
    "      --systitle HEX  --ek HEX (or DLMS_EK)  --ak HEX (or DLMS_AK)  --counter-file PATH\n"
    "      --ic-floor N  --max-pdu N\n";

// The order of the rows is the order of the overview. Neighbouring string literals join into one
// Usage, so a missing \n inside a row runs two lines of help together.
constexpr Page kPages[] = {
    {"xml2pdu", "XML (file or -) to PDU bytes: hex, or raw with --binary",
     "dlms xml2pdu [FILE | -] [--binary]\n"
     "  The XML may start with an XML declaration and a UTF-8 byte-order mark; comments are ignored.\n"},
    {"pdu2xml", "PDU (hex arguments, --file or standard input) to XML",
     "dlms pdu2xml [HEX ... | --file FILE | (standard input)] [--data] [--all | --strict]\n"
     "  --data    the input is a bare Data value\n"
     "  --all     convert APDUs that follow one another, each in turn\n"
     "  --strict  bytes after the APDU are an error (else a warning with their count)\n"
     "  Hexadecimal with blanks, colons or 0x; dumps of xxd and lines with offsets are read too.\n"},
    {"explain", "the XML of a PDU, an HDLC frame or a wrapper message with explanations as comments",
     "dlms explain [HEX ... | --file FILE | (standard input)] [--data] [--all | --strict]\n"
     "             [--systitle HEX --ek HEX --ak HEX]\n"
     "  HDLC frames (7E ... 7E, as --trace prints them) and wrapper messages (0001 ...) are taken\n"
     "  apart: addresses, control field, check sequences, LLC header; a ciphered APDU is deciphered\n"
     "  when the keys are given.\n"},
    {"cipher", "protect an APDU with suite 0 (AES-128-GCM)",
     "dlms cipher --systitle HEX --ek HEX --ak HEX (--ic N | --clock) [--sc 10|20|30]\n"
     "            [--wrap glo|ded|general-glo] [--binary] (HEX | --file FILE | -)\n"
     "  An empty APDU is given as the argument \"\".\n"},
    {"decipher", "unprotect a ciphered APDU or frame",
     "dlms decipher [--systitle HEX] --ek HEX --ak HEX [--xml] [--binary] [HEX ... | --file FILE]\n"},
    {"wrapkey", "RFC 3394 key wrap",
     "dlms wrapkey --kek HEX --key HEX [--binary]   (or DLMS_KEK, DLMS_KEY)\n"},
    {"read", "read attributes of a meter in one association",
     "dlms read LINK [ASSOCIATION] ITEM ... [--format text|xml|json|csv] [--from T --to T | --entries N-M]\n"
     "dlms read LINK [ASSOCIATION] --obis A-B:C.D.E*F --class N [--attr 2] [...]\n"
     "  ITEM is OBIS:CLASS:ATTRIBUTE, e.g. 0-0:1.0.0.255:8:2 (several items: one Get-Request-With-List)\n"
     "  --format      text on a terminal, xml otherwise; json; csv for a profile's buffer\n"
     "  --from, --to  a profile's rows by capture time, both included: 2026-01-01T00:00 (meter's local\n"
     "                time) or 2026-01-01T00:00+01:00 (sent with that deviation)\n"
     "  --entries     a profile's rows by number, from 1: N-M, N- or N\n"
     "  --deviation-sign standard|local-minus-utc   the meter's sign of the clock's deviation\n"},
    {"set", "write one attribute",
     "dlms set LINK [ASSOCIATION] ITEM (--value TYPE:VALUE | --xml FILE) [--format text|xml|json]\n"
     "         [--deviation-sign standard|local-minus-utc]\n"
     "  TYPE: bool, i8, u8, i16, u16, i32, u32, i64, u64, enum, octets (hex), text, null,\n"
     "        datetime (2026-01-01T12:00:00[+01:00])\n"},
    {"action", "invoke one method",
     "dlms action LINK [ASSOCIATION] OBIS:CLASS:METHOD [--value TYPE:VALUE | --xml FILE] [--format text|xml|json]\n"
     "  the value as for set; the method's return value, when there is one, is printed\n"},
    {"objects", "list the meter's objects (association 0.0.40.0.0.255, attribute 2)",
     "dlms objects LINK [ASSOCIATION] [--format text|xml|json]\n"},
    {"exchange", "send a request given as XML and print the response",
     "dlms exchange LINK [ASSOCIATION] (--xml FILE | FILE | -)\n"},
};

// Ends each command page as well as the overview, so a changed status has to be edited only here
// as far as the help goes.
constexpr char kExitTable[] = "exit status:\n"
                              "  0 success             1 usage or bad input      2 transport or link\n"
                              "  3 association refused 4 access refused (an item) 5 security (tag, counter)\n"
                              "  6 malformed reply     7 size limit              8 output not written\n"
                              "  9 internal failure\n";

// The names repeat those of the table by hand; one left out here still gets its page, but without
// the link and association options. strcmp is needed because == on two char pointers would compare
// addresses.
bool TakesLink(const char *command) {
    for (const char *c : {"read", "set", "action", "objects", "exchange"})
        if (std::strcmp(command, c) == 0) return true;
    return false;
}

} // namespace

// The match is exact, case included. "read" yields usage, link options and exit statuses; "cipher"
// yields usage and exit statuses only.
std::string CommandHelp(const std::string &command) {
    for (const Page &page : kPages)
        if (command == page.Command)
            return std::string("usage: ") + page.Usage + (TakesLink(page.Command) ? kLink : "") + kExitTable;
    return "";
}

std::string OverviewHelp() {
    std::string text = "usage: dlms COMMAND [options]   (dlms COMMAND --help, man dlms)\n";
    for (const Page &page : kPages) {
        std::string name = page.Command;
        // Pads the name to nine columns so that the summaries line up: "set" gets six blanks. It
        // would also cut a longer name; the longest now, "decipher" and "exchange", have eight
        // letters.
        name.resize(9, ' ');
        text += "  " + name + " " + page.Summary + "\n";
    }
    // Written by hand because it is an option and has no row in the table. "--version" is exactly
    // nine characters wide, so its text falls into the summary column.
    return text + "  --version print the version\n" + kExitTable;
}

} // namespace dlmstool
