// SPDX-License-Identifier: MIT
// dlms-meter: a simulated DLMS/COSEM meter on a pseudo-terminal or a loopback TCP port.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/meter/channel.h"

namespace {

using dlmstool::Options;
using dlmstool::ToolError;

// The defaults printed here are text only. Run passes its own fallbacks to Get and GetInt, so a
// changed default has to be changed in both places; the names in kMisbehaviours are repeated here
// as well.
constexpr char kUsage[] =
    "usage: dlms-meter (--pty [--mode-e] | --tcp PORT [--wrapper]) [options]\n"
    "  --mode-e                 pty: the IEC 62056-21 mode E opening before HDLC\n"
    "  --server UPPER[/LOWER]   HDLC server address (default 1)\n"
    "  --server-size 1|2|4      bytes of the server address (default: the smallest that fits)\n"
    "  --client N               accept only this client address (default: any)\n"
    "  --max-info N             HDLC information field length, both directions (default 128)\n"
    "  --window N               HDLC window size announced (default 1)\n"
    "  --max-pdu N              largest APDU the meter receives or sends (default 1024)\n"
    "  --conformance HEX        the conformance block it offers, 6 digits (default 001E1D)\n"
    "  --auth none|low|hls-gmac authentication the meter demands (default none)\n"
    "  --password TEXT          the low-level authentication secret\n"
    "  --ciphered               LN_WITH_CIPHERING: glo-ciphered xDLMS APDUs only\n"
    "  --systitle HEX           the meter's system title (default 4D4D4D0000000001)\n"
    "  --ek HEX --ak HEX        encryption and authentication keys (or DLMS_EK, DLMS_AK)\n"
    "  --first-counter N        the meter's first own invocation counter (default 1)\n"
    "  --profile-entries N      rows of the load profile 1.0.99.1.0.255 (default 240)\n"
    "  --deviation-sign standard|local-minus-utc  sign of the clock's deviation (default standard:\n"
    "                           UTC = local + deviation)\n"
    "  --misbehave KIND         for tests of clients: silent, garbage, trickle, drop-mid-response,\n"
    "                           slow-header, drop-oversize, endless-blocks, malformed, forged-tag\n";

struct NamedMisbehaviour {
    const char *Name;
    dlmsmeter::Misbehaviour Value;
};
// Run asks for "none" when the option is absent, so that entry must stay even though the usage
// text leaves it out. The order here is the order in the error message.
constexpr NamedMisbehaviour kMisbehaviours[] = {
    {"none", dlmsmeter::Misbehaviour::None},
    {"silent", dlmsmeter::Misbehaviour::Silent},
    {"garbage", dlmsmeter::Misbehaviour::Garbage},
    {"trickle", dlmsmeter::Misbehaviour::Trickle},
    {"drop-mid-response", dlmsmeter::Misbehaviour::DropMidResponse},
    {"slow-header", dlmsmeter::Misbehaviour::SlowHeader},
    {"drop-oversize", dlmsmeter::Misbehaviour::DropOversize},
    {"endless-blocks", dlmsmeter::Misbehaviour::EndlessBlocks},
    {"malformed", dlmsmeter::Misbehaviour::Malformed},
    {"forged-tag", dlmsmeter::Misbehaviour::ForgedTag},
};

// Matches the whole text, case included. The list of names grows while the search goes on, so it
// is complete by the time no entry has matched and the error needs it.
dlmsmeter::Misbehaviour ParseMisbehaviour(const std::string &text) {
    std::string names;
    for (const NamedMisbehaviour &m : kMisbehaviours) {
        if (text == m.Name) return m.Value;
        names += names.empty() ? m.Name : std::string(", ") + m.Name;
    }
    throw ToolError("--misbehave must be one of " + names + ", not " + text);
}

// A key from its option, else from the environment variable, else empty.
std::string Key(const Options &options, const std::string &option, const char *variable) {
    // An option that was given wins even when its value is empty; the environment is then not
    // consulted.
    if (const auto value = options.Get(option)) return *value;
    const char *value = std::getenv(variable);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // Empty stands for "no key", which Run tests for when keys are needed.
    return value ? value : "";
}

dlmsmeter::Authentication ParseAuth(const std::string &text) {
    if (text == "none") return dlmsmeter::Authentication::None;
    if (text == "low") return dlmsmeter::Authentication::Low;
    if (text == "hls-gmac") return dlmsmeter::Authentication::HighGmac;
    throw ToolError("--auth must be none, low or hls-gmac, not " + text);
}

// Turns the command line into a MeterConfig and a ServeOptions, and calls Serve only when the
// checks have passed; a refused value leaves by a ToolError, which main turns into the exit
// status.
int Run(const std::vector<std::string> &args) {
    // The flag beside each name tells whether a value follows the option: "tcp" takes its port,
    // "pty" stands alone.
    const Options options(args, {{"pty", false},
                                 {"tcp", true},
                                 {"wrapper", false},
                                 {"mode-e", false},
                                 {"server", true},
                                 {"server-size", true},
                                 {"client", true},
                                 {"max-info", true},
                                 {"window", true},
                                 {"max-pdu", true},
                                 {"auth", true},
                                 {"password", true},
                                 {"ciphered", false},
                                 {"systitle", true},
                                 {"ek", true},
                                 {"ak", true},
                                 {"first-counter", true},
                                 {"profile-entries", true},
                                 {"misbehave", true},
                                 {"conformance", true},
                                 {"deviation-sign", true},
                                 {"help", false}});
    // Comes before the checks below, so that --help works without --pty or --tcp.
    if (options.Has("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.Has("pty") == options.Has("tcp")) throw ToolError("give exactly one of --pty and --tcp PORT");
    if (options.Has("pty") && options.Has("wrapper")) throw ToolError("--wrapper needs --tcp");
    if (options.Has("tcp") && options.Has("mode-e")) throw ToolError("--mode-e needs --pty");
    if (!options.Positional().empty()) throw ToolError("unexpected argument " + options.Positional().front());

    dlmsmeter::MeterConfig config;
    std::optional<int> size;
    // An unset size, not a zero, means that the option was not given; the usage text promises the
    // smallest size that fits in that case.
    if (options.Has("server-size")) size = static_cast<int>(options.GetInt("server-size", 1, 1, 4));
    config.Address = dlmstool::ParseServerAddress(options.Get("server", "1"), size);
    // Assigned only when given, so that without the option ClientAddress keeps the initial value
    // MeterConfig gives it; the fallback 0 is not used.
    if (options.Has("client"))
        config.ClientAddress = dlmstool::CheckClientAddress(options.GetInt("client", 0, 0, 127));
    config.MaxInfo = static_cast<unsigned>(options.GetInt("max-info", 128, 32, 2030));
    config.Window = static_cast<unsigned>(options.GetInt("window", 1, 1, 7));
    config.MaxPdu = static_cast<unsigned>(options.GetInt("max-pdu", 1024, 64, 65535));
    config.Auth = ParseAuth(options.Get("auth", "none"));
    config.Password = options.Get("password", "");
    // An explicit empty password is refused just as a missing one, as both arrive here as an empty
    // string.
    if (config.Auth == dlmsmeter::Authentication::Low && config.Password.empty())
        throw ToolError("--auth low needs --password");
    config.Ciphered = options.Has("ciphered");
    config.Security.SystemTitle =
        dlmstool::ParseHexOrThrow(options.Get("systitle", "4D4D4D0000000001"), "--systitle");
    // Sixteen hexadecimal digits. GCM ciphering in DLMS joins these 8 bytes and the 4-byte
    // invocation counter into the 12-byte initialization vector, so no other length works.
    if (config.Security.SystemTitle.size() != 8) throw ToolError("--systitle must be 8 bytes");
    // HLS-GMAC needs the keys even when the xDLMS APDUs are not ciphered, and either case needs
    // both keys.
    const bool needsKeys = config.Ciphered || config.Auth == dlmsmeter::Authentication::HighGmac;
    config.Security.EncryptionKey = Key(options, "ek", "DLMS_EK");
    config.Security.AuthenticationKey = Key(options, "ak", "DLMS_AK");
    if (needsKeys && (config.Security.EncryptionKey.empty() || config.Security.AuthenticationKey.empty()))
        throw ToolError("--ciphered and --auth hls-gmac need --ek and --ak (or DLMS_EK and DLMS_AK)");
    if (options.Has("conformance")) {
        const dlmstool::Bytes block = dlmstool::ParseHexOrThrow(options.Require("conformance"), "--conformance");
        if (block.size() != 3) throw ToolError("--conformance must be 3 bytes (6 hexadecimal digits)");
        // The first byte is the most significant: 001E1D gives 0x00 << 16 | 0x1E << 8 | 0x1D =
        // 0x1E1D.
        config.Conformance = static_cast<uint32_t>(block[0]) << 16 | block[1] << 8 | block[2];
    }
    const std::string sign = options.Get("deviation-sign", "standard");
    if (sign == "local-minus-utc")
        config.Deviation = dlmsmeter::DeviationSign::LocalMinusUtc;
    else if (sign != "standard")
        throw ToolError("--deviation-sign must be standard or local-minus-utc, not " + sign);
    config.FirstCounter = static_cast<uint32_t>(options.GetInt("first-counter", 1, 0, 0xFFFFFFFF));
    // 0 is allowed and gives a profile with an empty buffer.
    config.ProfileEntries = static_cast<unsigned>(options.GetInt("profile-entries", 240, 0, 3000));

    dlmsmeter::ServeOptions serve;
    serve.Pty = options.Has("pty");
    serve.TcpPort = static_cast<int>(options.GetInt("tcp", 0, 0, 65535));
    serve.Wrapper = options.Has("wrapper");
    serve.ModeE = options.Has("mode-e");
    config.Misbehave = ParseMisbehaviour(options.Get("misbehave", "none"));
    // Needs both the parsed kind and serve.Wrapper, hence its place after them. As --wrapper was
    // already tied to --tcp, this kind can only run over TCP.
    if (config.Misbehave == dlmsmeter::Misbehaviour::SlowHeader && !serve.Wrapper)
        throw ToolError("--misbehave slow-header needs --wrapper");
    dlmsmeter::Serve(config, serve);
    return 0;
}

} // namespace

// Handlers are tried in order, so ToolError has to come first: its own Status() becomes the exit
// code, while other standard exceptions end with 1. The program name in argv[0] is dropped before
// parsing.
int main(int argc, char **argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ToolError &error) {
        std::fprintf(stderr, "dlms-meter: %s\n", error.what());
        return error.Status();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "dlms-meter: unexpected failure: %s\n", error.what());
        return 1;
    }
}
