// SPDX-License-Identifier: MIT
// read, set, action, objects and exchange: one session with a meter through libparley.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "parley.h"
#include "tools/common/error.h"
#include "tools/common/options.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/io.h"
#include "tools/dlms/item_output.h"
#include "tools/dlms/requests.h"
#include "tools/dlms/session_options.h"
#include "tools/dlms/session_outcome.h"
#include "tools/dlms/value_shorthand.h"

namespace dlmstool {
namespace {

// Runs the commands that talk to a meter, each with one session and one call through libparley. A
// command checks its items and values first and creates the Session only then, so mistakes in them
// show up without contacting the meter. Session::Run makes the call, ends the session and returns
// the reply, which the command prints and must release. Refusals by the meter come back as replies
// and become the exit status, while other failures are thrown.
std::vector<OptionDecl> With(std::initializer_list<OptionDecl> extra) {
    std::vector<OptionDecl> options = SessionOptionDecls();
    options.insert(options.end(), extra);
    return options;
}

// An open session: the association is released and the link closed when it goes.
class Session {
public:
    explicit Session(const Options &options) : settings_(options) {
        ParleyResult result{};
        handle_ = ParleyCreate(&settings_.Settings(), &result);
        if (!handle_) ThrowSessionFailure(result);
        ParleyOpen(handle_, &result);
        if (result.Code != PARLEY_OK) {
            // The destructor does not run for an object whose constructor throws, so the handle
            // must be destroyed here.
            ParleyDestroy(&handle_);
            ThrowSessionFailure(result);
        }
    }
    ~Session() { End(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Runs one call; the reply when the meter answered (also with refused items), else ToolError.
    // The association is released and the link closed here (and a --pcap capture written), so that
    // a capture that could not be written is reported.
    template <typename Call> ParleyReply *Run(Call call, ParleyResult &result) {
        // The reply starts as null so that a call which delivers none can be recognised below.
        ParleyReply *reply = nullptr;
        call(handle_, &reply, &result);
        settings_.EndProgress();
        // After a failure of the transport or the link there is no working channel for a release,
        // so End then only destroys the handle.
        if (result.Code == PARLEY_TRANSPORT || result.Code == PARLEY_LINK) releasable_ = false;
        // The session ends before the capture is closed, so the release still happens while the
        // capture is open. The commands read the reply after this point, so they depend on it
        // outliving the session handle.
        End();
        // A refused access still brings a reply and is left to the command to report. A missing
        // reply is a failure whatever the code says.
        if (!reply || (result.Code != PARLEY_OK && result.Code != PARLEY_ACCESS_REFUSED)) {
            ParleyReleaseReply(&reply);
            try {
                settings_.CloseCapture();
            } catch (const ToolError &) {
                // the session's own failure is the one to report
            }
            ThrowSessionFailure(result);
        }
        try {
            settings_.CloseCapture();
        } catch (...) {
            // The caller has not received the reply yet, so nobody else could release it.
            ParleyReleaseReply(&reply);
            throw;
        }
        return reply;
    }

private:
    // Run calls this, and the destructor calls it again. The second call does nothing, provided
    // ParleyDestroy has set handle_ to null through the pointer it gets.
    void End() {
        if (!handle_) return;
        // The release has a result of its own that is dropped, so a failed release does not
        // replace the result of the call itself.
        ParleyResult result{};
        if (releasable_) ParleyRelease(handle_, &result);
        ParleyDestroy(&handle_);
        settings_.EndProgress();
    }
    SessionOptions settings_;
    ParleySession *handle_ = nullptr;
    // Cleared by Run when the channel is gone. It starts as true so that a session destroyed
    // without a call is released too.
    bool releasable_ = true;
};

// Text suits a reader at the terminal, while a pipe or a file gets XML.
std::string DefaultFormat() {
    return ::isatty(STDOUT_FILENO) ? "text" : "xml";
}

OutputFormat FormatOf(const Options &options, std::initializer_list<const char *> allowed) {
    std::string name = options.Get("format", DefaultFormat());
    if (IsLineFormat(name)) name = DefaultFormat(); // the serial line's character format, as before
    // The defaults text and xml are in each list the commands pass, so only a name given by the
    // user can end in the error below.
    for (const char *a : allowed)
        if (name == a) return ParseOutputFormat(name);
    std::string list;
    for (const char *a : allowed)
        list += std::string(list.empty() ? "" : ", ") + a;
    throw ToolError("--format must be one of " + list + ", not " + name);
}

// The items of read: OBIS:CLASS:ATTRIBUTE arguments, or --obis/--class/--attr.
std::vector<RequestedItem> ItemsOf(const Options &options, const char *idName) {
    std::vector<RequestedItem> items;
    // The --obis item comes first and positional items follow, so both ways can be combined.
    // Without --attr the number is 2.
    if (options.Has("obis")) {
        if (!options.Has("class")) throw ToolError("option --class is required with --obis");
        items.push_back(MakeItem(options.Get("obis", ""), options.GetInt("class", 0, 0, 0xFFFF),
                                 options.GetInt("attr", 2, 0, 255)));
    } else if (options.Has("class") || options.Has("attr")) {
        throw ToolError("--class and --attr go with --obis");
    }
    for (const std::string &text : options.Positional()) items.push_back(ParseItem(text, idName));
    if (items.empty())
        throw ToolError(std::string("name what to address: OBIS:CLASS:") + idName +
                        " (e.g. 0-0:1.0.0.255:8:2), or --obis A-B:C.D.E*F --class N");
    return items;
}

// An empty result means that no value was given, which is possible only when required is false.
// ActionCommand turns it into a null parameter.
std::string ValueXmlOf(const Options &options, bool required, bool localMinusUtc) {
    if (options.Has("value") && options.Has("xml")) throw ToolError("give --value or --xml, not both");
    if (options.Has("value")) return ShorthandToDataXml(options.Get("value", ""), localMinusUtc);
    if (options.Has("xml")) return BlankPrologue(BlankComments(ReadFileOrStdin(options.Get("xml", ""))));
    if (required) throw ToolError("give the value: --value TYPE:VALUE or --xml FILE (a <Data> element)");
    return "";
}

bool LocalMinusUtc(const Options &options) {
    const std::string sign = options.Get("deviation-sign", "standard");
    // An unknown word is refused instead of being taken for standard, as it would otherwise
    // silently change how times are read and shown.
    if (sign != "standard" && sign != "local-minus-utc")
        throw ToolError("--deviation-sign must be standard or local-minus-utc, not " + sign);
    return sign == "local-minus-utc";
}

// Prints the reply of one item's Set or Action and returns the exit status.
int PrintSingle(ParleyReply *reply, const RequestedItem &item, OutputFormat format, const ValueStyle &style) {
    // The single result is put into a ReadOutcome so that PrintOutcome, which read uses for its
    // lists, serves set and action as well. A null value becomes an empty string.
    ReadOutcome outcome;
    outcome.Items.push_back(ItemOutcome{item, ParleyReplyResult(reply, 0), ParleyReplyResultName(reply, 0),
                                        ParleyReplyValue(reply, 0) ? ParleyReplyValue(reply, 0) : "", {}, {}});
    if (format == OutputFormat::Xml) PrintXml(ParleyReplyXml(reply));
    else PrintOutcome(outcome, format, style);
    const int status = outcome.Items[0].Result == 0 ? kExitSuccess : kExitAccess;
    // The outcome keeps its own copies of the texts, so the reply can be released before the
    // refusal is reported. This function takes over the reply, and callers must not release it
    // again.
    ParleyReleaseReply(&reply);
    if (status != kExitSuccess)
        std::fprintf(stderr, "dlms: the meter refused %s: %s\n", ItemLabel(item).c_str(),
                     outcome.Items[0].ResultName.c_str());
    return status;
}

// Shared by set and action. An initializer_list at namespace scope keeps its elements for the
// whole run of the program, so it can be passed to With at any time.
const std::initializer_list<OptionDecl> kValueOptions = {{"value", true}, {"xml", true}, {"deviation-sign", true}};

} // namespace

int ReadCommand(const Args &args) {
    const Options options(args, With({{"obis", true},
                                      {"class", true},
                                      {"attr", true},
                                      {"from", true},
                                      {"to", true},
                                      {"entries", true},
                                      {"deviation-sign", true}}));
    const ValueStyle style{LocalMinusUtc(options)};
    const OutputFormat format = FormatOf(options, {"text", "xml", "json", "csv"});
    std::vector<RequestedItem> items = ItemsOf(options, "ATTRIBUTE");
    const std::optional<ParleySelection> selection = SelectionOf(options, style.LocalMinusUtc);
    // The plan holds what is actually sent, which is why CollectOutcome later needs both it and
    // the items to relate the reply to what was asked.
    const ReadPlan plan = PlanRead(items, format, selection);
    Session session(options);
    ParleyResult result{};
    ParleyReply *reply = session.Run(
        [&](ParleySession *handle, ParleyReply **out, ParleyResult *r) {
            // One planned item goes out as a plain get, where a missing selection is a null
            // pointer. The list call takes the whole array of selections instead, and an entry
            // with Kind 0 selects nothing.
            if (plan.Items.size() == 1)
                ParleyGet(handle, &plan.Items[0], plan.Selections[0].Kind ? &plan.Selections[0] : nullptr, out, r);
            else
                ParleyGetList(handle, plan.Items.data(), plan.Selections.data(),
                              static_cast<int32_t>(plan.Items.size()), out, r);
        },
        result);
    // The outcome is collected even for XML output, because the refusals below are counted from
    // it.
    const ReadOutcome outcome = CollectOutcome(items, plan, reply);
    if (format == OutputFormat::Xml) PrintXml(ParleyReplyXml(reply));
    else PrintOutcome(outcome, format, style);
    ParleyReleaseReply(&reply);
    int refused = 0;
    for (const ItemOutcome &item : outcome.Items)
        if (item.Result != 0) {
            // Each refusal is reported, but one is enough to change the exit status: with 1 of 3
            // items refused, all three are in the output and kExitAccess is returned.
            ++refused;
            std::fprintf(stderr, "dlms: the meter refused %s: %s\n", ItemLabel(item.Item).c_str(),
                         item.ResultName.c_str());
        }
    return refused ? kExitAccess : kExitSuccess;
}

int SetCommand(const Args &args) {
    std::vector<OptionDecl> declared = With(kValueOptions);
    const Options options(args, declared);
    const ValueStyle style{LocalMinusUtc(options)};
    const OutputFormat format = FormatOf(options, {"text", "xml", "json"});
    const std::vector<RequestedItem> items = ItemsOf(options, "ATTRIBUTE");
    // The request carries a single value, so a second item would have nothing to be set to.
    if (items.size() != 1) throw ToolError("set writes one attribute: give one OBIS:CLASS:ATTRIBUTE");
    const std::string value = ValueXmlOf(options, true, style.LocalMinusUtc);
    // This trial conversion discards its bytes. It is there to describe a faulty value before the
    // session opens, and ParleySet gets the XML text.
    try {
        (void)XmlToBytes(value);
    } catch (const ConversionError &error) {
        throw ToolError("the value does not convert: " + DescribeFailure(error, value));
    }
    Session session(options);
    ParleyResult result{};
    ParleyReply *reply = session.Run(
        [&](ParleySession *handle, ParleyReply **out, ParleyResult *r) {
            ParleySet(handle, &items[0].Item, value.c_str(), out, r);
        },
        result);
    return PrintSingle(reply, items[0], format, style);
}

int ActionCommand(const Args &args) {
    const Options options(args, With(kValueOptions));
    const ValueStyle style{LocalMinusUtc(options)};
    const OutputFormat format = FormatOf(options, {"text", "xml", "json"});
    const std::vector<RequestedItem> items = ItemsOf(options, "METHOD");
    if (items.size() != 1) throw ToolError("action invokes one method: give one OBIS:CLASS:METHOD");
    // A method may be invoked without a parameter, so no value is required here, unlike in
    // SetCommand.
    const std::string parameter = ValueXmlOf(options, false, style.LocalMinusUtc);
    Session session(options);
    ParleyResult result{};
    ParleyReply *reply = session.Run(
        [&](ParleySession *handle, ParleyReply **out, ParleyResult *r) {
            // An absent parameter is passed as null and not as an empty string, which would be XML
            // text without an element.
            ParleyAction(handle, &items[0].Item, parameter.empty() ? nullptr : parameter.c_str(), out, r);
        },
        result);
    return PrintSingle(reply, items[0], format, style);
}

int ObjectsCommand(const Args &args) {
    const Options options(args, With({}));
    if (!options.Positional().empty()) throw ToolError("objects takes no items");
    const OutputFormat format = FormatOf(options, {"text", "xml", "json"});
    // Attribute 2 of the current association, class 15, is the list of objects the meter offers to
    // this client.
    const RequestedItem list = MakeItem("0.0.40.0.0.255", 15, 2);
    Session session(options);
    ParleyResult result{};
    ParleyReply *reply = session.Run(
        [&](ParleySession *handle, ParleyReply **out, ParleyResult *r) {
            ParleyGet(handle, &list.Item, nullptr, out, r);
        },
        result);
    // A refused list leaves nothing for PrintObjectList to show. PrintSingle reports the refusal,
    // releases the reply and returns kExitAccess, hence the direct return.
    if (ParleyReplyResult(reply, 0) != 0) return PrintSingle(reply, list, format, {});
    if (format == OutputFormat::Xml) PrintXml(ParleyReplyXml(reply));
    else PrintObjectList(ParleyReplyValue(reply, 0), format);
    ParleyReleaseReply(&reply);
    return kExitSuccess;
}

int ExchangeCommand(const Args &args) {
    const Options options(args, With({{"xml", true}}));
    std::string path = options.Get("xml", "");
    // --xml wins over a positional argument. Without it exactly one positional argument is
    // accepted, so two of them leave the path empty and end in the error below.
    if (path.empty() && options.Positional().size() == 1) path = options.Positional()[0];
    if (path.empty())
        throw ToolError("exchange needs the request as an XML file (--xml FILE, or - for standard input)");
    const std::string xml = BlankPrologue(BlankComments(ReadFileOrStdin(path)));
    try {
        (void)XmlToBytes(xml); // a request that does not convert is shown with its position first
    } catch (const ConversionError &error) {
        throw ToolError("the request does not convert: " + DescribeFailure(error, xml));
    }
    Session session(options);
    ParleyResult result{};
    ParleyReply *reply = session.Run(
        [&](ParleySession *handle, ParleyReply **out, ParleyResult *r) {
            ParleyExchange(handle, xml.c_str(), out, r);
        },
        result);
    // The reply is printed as XML whatever --format says, since this command does not look at the
    // output format.
    PrintXml(ParleyReplyXml(reply));
    ParleyReleaseReply(&reply);
    // Run returns normally for a refused access, so the refusal has to be picked up from the
    // result code here. The items in the reply are not examined one by one.
    return result.Code == PARLEY_ACCESS_REFUSED ? kExitAccess : kExitSuccess;
}

} // namespace dlmstool
