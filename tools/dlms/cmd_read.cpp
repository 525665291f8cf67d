// read and exchange: one session with a meter through libparley, one request, the response as XML.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parley.h"
#include "tools/common/address.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/io.h"
#include "tools/dlms/requests.h"
#include "tools/dlms/session_options.h"

namespace dlmstool {
namespace {

std::vector<OptionDecl> With(std::initializer_list<OptionDecl> extra) {
    std::vector<OptionDecl> options = SessionOptionDecls();
    options.insert(options.end(), extra);
    return options;
}

// Opens, sends the request, prints the response, releases and closes.
template <typename Request> int RunSession(const Options &options, Request request) {
    SessionOptions session(options);
    ParleyResult result{};
    ParleySession *handle = ParleyCreate(&session.Settings(), &result);
    if (!handle) throw ToolError(result.Message);
    ParleyOpen(handle, &result);
    if (result.Code != PARLEY_OK) {
        ParleyDestroy(&handle);
        throw ToolError(result.Message);
    }
    ParleyReply *reply = nullptr;
    request(handle, &reply, &result);
    const ParleyResult outcome = result;
    if (outcome.Code != PARLEY_TRANSPORT && outcome.Code != PARLEY_LINK) ParleyRelease(handle, &result);
    ParleyDestroy(&handle);
    if (!reply) throw ToolError(outcome.Message);
    std::fputs((std::string(ParleyReplyXml(reply)) + "\r\n").c_str(), stdout);
    ParleyReleaseReply(&reply);
    return 0;
}

} // namespace

int ReadCommand(const Args &args) {
    const Options options(args, With({{"obis", true}, {"class", true}, {"attr", true}}));
    const LogicalName name = ParseLogicalName(options.Require("obis"));
    if (!options.Has("class")) throw ToolError("option --class is required");
    ParleyItem item{};
    item.ClassId = static_cast<uint16_t>(options.GetInt("class", 0, 0, 0xFFFF));
    std::copy(name.begin(), name.end(), item.LogicalName);
    item.Id = static_cast<uint8_t>(options.GetInt("attr", 2, 0, 255));
    return RunSession(options, [&](ParleySession *session, ParleyReply **reply, ParleyResult *result) {
        ParleyGet(session, &item, nullptr, reply, result);
    });
}

int ExchangeCommand(const Args &args) {
    const Options options(args, With({{"xml", true}}));
    std::string path = options.Get("xml", "");
    if (path.empty() && options.Positional().size() == 1) path = options.Positional()[0];
    if (path.empty())
        throw ToolError("exchange needs the request as an XML file (--xml FILE, or - for standard input)");
    const std::string xml = BlankComments(ReadFileOrStdin(path));
    try {
        (void)XmlToBytes(xml); // a request that does not convert is shown with its position first
    } catch (const ConversionError &error) {
        throw ToolError("the request does not convert: " + DescribeFailure(error, xml));
    }
    return RunSession(options, [&](ParleySession *session, ParleyReply **reply, ParleyResult *result) {
        ParleyExchange(session, xml.c_str(), reply, result);
    });
}

} // namespace dlmstool
