// SPDX-License-Identifier: MIT
#include "tools/dlms/read_plan.h"

#include <cstring>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/obis.h"
#include "tools/dlms/requests.h"
#include "tools/dlms/value_shorthand.h"

namespace dlmstool {
namespace {

// Interface class ids that PlanRead tests: a profile's buffer can take a selection, and all three
// classes explain their attribute 2 through attribute 3.
constexpr uint16_t kRegister = 3, kExtendedRegister = 4, kProfile = 7;

// Both ends go through DateTimeHex and back to bytes, so a bad time is reported under the option
// it came from. The copies take as many bytes as DateTimeHex describes, and selection.From and
// selection.To must have room for them.
ParleySelection RangeSelection(const std::string &from, const std::string &to, bool localMinusUtc) {
    ParleySelection selection{};
    selection.Kind = PARLEY_SELECT_RANGE;
    const Bytes low = ParseHexOrThrow(DateTimeHex(from, localMinusUtc, "--from"), "--from");
    const Bytes high = ParseHexOrThrow(DateTimeHex(to, localMinusUtc, "--to"), "--to");
    std::copy(low.begin(), low.end(), selection.From);
    std::copy(high.begin(), high.end(), selection.To);
    return selection;
}

} // namespace

// Any name other than text, json and csv gives Xml without an error, so a caller that wants to
// refuse unknown names has to check before this call.
OutputFormat ParseOutputFormat(const std::string &name) {
    if (name == "text") return OutputFormat::Text;
    if (name == "json") return OutputFormat::Json;
    if (name == "csv") return OutputFormat::Csv;
    return OutputFormat::Xml;
}

// The casts cut classId to 16 bits and id to 8 without a check. ParseItem limits them to 0xFFFF
// and 255 first, and other callers must keep the same ranges.
RequestedItem MakeItem(const std::string &obis, int64_t classId, int64_t id) {
    RequestedItem item;
    const LogicalName name = ParseLogicalName(obis);
    item.Item.ClassId = static_cast<uint16_t>(classId);
    std::copy(name.begin(), name.end(), item.Item.LogicalName);
    item.Item.Id = static_cast<uint8_t>(id);
    return item;
}

RequestedItem ParseItem(const std::string &text, const char *idName) {
    const size_t last = text.rfind(':');
    // With the last colon at 0, last - 1 would wrap around and search the whole text again, so
    // that case counts as having no middle colon.
    const size_t middle = last == std::string::npos || last == 0 ? std::string::npos : text.rfind(':', last - 1);
    Obis code;
    if (middle == std::string::npos || !ParseObis(text.substr(0, middle), code))
        throw ToolError(std::string("an item is OBIS:CLASS:") + idName + " (e.g. 0-0:1.0.0.255:8:2), not " + text);
    // idName is wrapped in a std::string so that the text is compared and not the pointers.
    return MakeItem(text.substr(0, middle), ParseInt(text.substr(middle + 1, last - middle - 1), "class of " + text, 0, 0xFFFF),
                    ParseInt(text.substr(last + 1), std::string(idName == std::string("METHOD") ? "method" : "attribute") +
                                                          " of " + text, 0, 255));
}

std::string ItemLabel(const RequestedItem &item) {
    Obis code;
    std::copy(item.Item.LogicalName, item.Item.LogicalName + 6, code.begin());
    const std::string name = ObisName(code);
    return FormatObis(code) + (name.empty() ? "" : " (" + name + ")") + " class " +
           std::to_string(item.Item.ClassId) + " id " + std::to_string(item.Item.Id);
}

// One end of a range is enough: --from alone runs to the end of 2099, --to alone starts at 1970.
// The defaults pass through the same conversion as given times.
std::optional<ParleySelection> SelectionOf(const Options &options, bool localMinusUtc) {
    const bool range = options.Has("from") || options.Has("to");
    if (range && options.Has("entries")) throw ToolError("give --from/--to or --entries, not both");
    if (range)
        return RangeSelection(options.Get("from", "1970-01-01T00:00"), options.Get("to", "2099-12-31T23:59:59"),
                              localMinusUtc);
    if (!options.Has("entries")) return std::nullopt;
    const std::string text = options.Get("entries", "");
    const size_t dash = text.find('-');
    ParleySelection selection{};
    selection.Kind = PARLEY_SELECT_ENTRY;
    selection.FromValue = 1; // every column
    // "5-9" selects entries 5 to 9 and "5" only entry 5, while "5-" leaves ToEntry at the 0 set by
    // the initializer. The first entry is the lower limit when the second is parsed, so "9-5" is
    // out of range.
    selection.FromEntry = static_cast<uint32_t>(ParseInt(text.substr(0, dash), "--entries", 1, 0xFFFFFFFF));
    if (dash == std::string::npos) selection.ToEntry = selection.FromEntry;
    else if (dash + 1 < text.size())
        selection.ToEntry =
            static_cast<uint32_t>(ParseInt(text.substr(dash + 1), "--entries", selection.FromEntry, 0xFFFFFFFF));
    return selection;
}

// Works in two passes so that the requested items keep their positions at the front and helpers
// follow. CollectOutcome relies on this when it reads reply index i for items[i]. Items and
// Selections must grow together, as must ScalerUnit and Captures, which have one entry per
// requested item.
ReadPlan PlanRead(const std::vector<RequestedItem> &items, OutputFormat format,
                  const std::optional<ParleySelection> &selection) {
    ReadPlan plan;
    bool selected = false;
    for (const RequestedItem &item : items) {
        plan.Items.push_back(item.Item);
        ParleySelection none{};
        const bool buffer = item.Item.ClassId == kProfile && item.Item.Id == 2;
        plan.Selections.push_back(selection && buffer ? *selection : none);
        selected |= selection && buffer;
    }
    // Without this check the rows asked for would be dropped silently and the read would go out
    // unrestricted.
    if (selection && !selected) throw ToolError("--from, --to and --entries select rows of a profile's buffer "
                                                "(class 7, attribute 2); no item is one");
    for (const RequestedItem &item : items) {
        const uint16_t cls = item.Item.ClassId;
        int scaler = -1, captures = -1;
        if (format != OutputFormat::Xml && item.Item.Id == 2) {
            // The helper keeps the class and logical name and changes only the id: attribute 3 is
            // the scaler and unit of a register and the capture objects of a profile.
            ParleyItem helper = item.Item;
            helper.Id = 3;
            // The index is taken before the push, so it is the helper's own position. For a
            // register and a clock, both with attribute 2, Items holds 2 entries, the helper lands
            // at index 2, and ScalerUnit becomes {2, -1}.
            if (cls == kRegister || cls == kExtendedRegister || cls == kProfile) {
                (cls == kProfile ? captures : scaler) = static_cast<int>(plan.Items.size());
                plan.Items.push_back(helper);
                plan.Selections.push_back(ParleySelection{});
            }
        }
        plan.ScalerUnit.push_back(scaler);
        plan.Captures.push_back(captures);
    }
    return plan;
}

// The reply must answer the list in the order of plan.Items, and items must be the vector the plan
// was made from. Texts are copied into strings, so the outcome does not depend on the reply
// afterwards.
ReadOutcome CollectOutcome(const std::vector<RequestedItem> &items, const ReadPlan &plan, const ParleyReply *reply) {
    // An index of -1, a refused attribute and a null value all become an empty string, so a
    // refused helper does not spoil the item it explains.
    auto value = [&](int index) -> std::string {
        if (index < 0 || ParleyReplyResult(reply, index) != 0) return "";
        const char *xml = ParleyReplyValue(reply, index);
        return xml ? xml : "";
    };
    ReadOutcome outcome;
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        outcome.Items.push_back(ItemOutcome{items[i], ParleyReplyResult(reply, index),
                                            ParleyReplyResultName(reply, index), value(index),
                                            value(plan.ScalerUnit[i]), value(plan.Captures[i])});
    }
    return outcome;
}

} // namespace dlmstool
