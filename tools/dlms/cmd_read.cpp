// read and exchange: one association with a meter, one request, the response as XML.
#include <cstdio>
#include <cstdlib>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/io.h"
#include "tools/dlms/session.h"

namespace dlmstool {
namespace {

const std::vector<OptionDecl> kSessionOptions = {
    {"device", true},    {"baud", true},     {"format", true},      {"tcp", true},     {"wrapper", false},
    {"client", true},    {"server", true},   {"server-size", true}, {"timeout", true}, {"gap", true},
    {"retries", true},   {"max-time", true}, {"trace", false},      {"auth", true},    {"password", true},
    {"ciphered", false}, {"systitle", true}, {"ek", true},          {"ak", true},      {"counter-file", true},
    {"ic-floor", true},  {"max-pdu", true}};

std::vector<OptionDecl> With(std::initializer_list<OptionDecl> extra) {
    std::vector<OptionDecl> options = kSessionOptions;
    options.insert(options.end(), extra);
    return options;
}

LinkSettings LinkFrom(const Options &o) {
    LinkSettings s;
    s.Device = o.Get("device", "");
    s.Baud = o.GetInt("baud", 9600, 300, 230400);
    s.Format = o.Get("format", "8N1");
    s.Tcp = o.Get("tcp", "");
    s.Wrapper = o.Has("wrapper");
    s.Client = CheckClientAddress(o.GetInt("client", 16, 0, 127));
    std::optional<int> size;
    if (o.Has("server-size")) size = static_cast<int>(o.GetInt("server-size", 1, 1, 4));
    s.Server = ParseServerAddress(o.Get("server", "1"), size);
    s.TimeoutMs = static_cast<int>(o.GetInt("timeout", 3000, 10, 600000));
    s.GapMs = static_cast<int>(o.GetInt("gap", 500, 1, 600000));
    s.Retries = static_cast<int>(o.GetInt("retries", 1, 0, 20));
    s.MaxSeconds = static_cast<int>(o.GetInt("max-time", 120, 1, 86400));
    s.Trace = o.Has("trace");
    return s;
}

SessionSettings SessionFrom(const Options &o) {
    SessionSettings s;
    const std::string auth = o.Get("auth", "none");
    if (auth == "none")
        s.Auth = ClientAuthentication::None;
    else if (auth == "low")
        s.Auth = ClientAuthentication::Low;
    else if (auth == "hls-gmac")
        s.Auth = ClientAuthentication::HighGmac;
    else
        throw ToolError("--auth must be none, low or hls-gmac, not " + auth);
    s.Password = o.Get("password", "");
    if (s.Password.empty())
        if (const char *password = std::getenv("DLMS_PASSWORD")) s.Password = password;
    if (s.Auth == ClientAuthentication::Low && s.Password.empty())
        throw ToolError("--auth low needs --password");
    s.Ciphered = o.Has("ciphered");
    if (s.Ciphered || s.Auth == ClientAuthentication::HighGmac) {
        s.Own.SystemTitle = ParseHexOrThrow(o.Require("systitle"), "--systitle");
        if (s.Own.SystemTitle.size() != 8) throw ToolError("--systitle must be 8 bytes");
        s.Own.EncryptionKey = KeyArgument(o.Get("ek", ""), "DLMS_EK", "--ek");
        s.Own.AuthenticationKey = KeyArgument(o.Get("ak", ""), "DLMS_AK", "--ak");
    }
    s.CounterFile = o.Get("counter-file", "");
    s.CounterFloor = static_cast<uint32_t>(o.GetInt("ic-floor", 0, 0, 0xFFFFFFFF));
    s.MaxPdu = static_cast<uint16_t>(o.GetInt("max-pdu", 0xFFFF, 64, 0xFFFF));
    return s;
}

// Connects, associates, sends the request, prints the response, releases and disconnects.
int RunSession(const Options &options, const std::string &requestXml) {
    LinkSettings link = LinkFrom(options);
    SessionSettings session = SessionFrom(options);
    if (!session.Password.empty())
        link.Secrets.emplace_back(session.Password.begin(), session.Password.end());
    const auto apduLink = OpenLink(link);
    Session association(*apduLink, session);
    association.Associate();
    std::string response;
    try {
        response = association.Request(requestXml);
    } catch (...) {
        association.Release();
        throw;
    }
    association.Release();
    apduLink->Close();
    std::fputs((response + "\r\n").c_str(), stdout);
    return 0;
}

} // namespace

int ReadCommand(const Args &args) {
    const Options options(args, With({{"obis", true}, {"class", true}, {"attr", true}}));
    const LogicalName name = ParseLogicalName(options.Require("obis"));
    const auto classId = static_cast<uint16_t>(options.GetInt("class", 0, 0, 0xFFFF));
    if (!options.Has("class")) throw ToolError("option --class is required");
    const auto attribute = static_cast<uint8_t>(options.GetInt("attr", 2, 0, 255));
    return RunSession(options, GetRequestNormal(0xC1, classId, name, attribute));
}

int ExchangeCommand(const Args &args) {
    const Options options(args, With({{"xml", true}}));
    std::string path = options.Get("xml", "");
    if (path.empty() && options.Positional().size() == 1) path = options.Positional()[0];
    if (path.empty())
        throw ToolError("exchange needs the request as an XML file (--xml FILE, or - for standard input)");
    return RunSession(options, ReadFileOrStdin(path));
}

} // namespace dlmstool
