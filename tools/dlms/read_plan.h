// SPDX-License-Identifier: MIT
// What dlms read asks the meter for: the items named on the command line, a profile's selection
// (--from/--to, --entries), and for readable output the attributes that explain the values (a
// register's scaler and unit, a profile's capture objects), all in one Get or Get-Request-With-List;
// then each item's outcome taken out of the reply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parley.h"
#include "tools/common/options.h"

namespace dlmstool {

enum class OutputFormat { Text, Xml, Json, Csv };
OutputFormat ParseOutputFormat(const std::string &name);

struct RequestedItem {
    ParleyItem Item{};
};

RequestedItem MakeItem(const std::string &obis, int64_t classId, int64_t id);
// "OBIS:CLASS:ID", OBIS in either notation; `idName` names the id in messages (ATTRIBUTE, METHOD).
RequestedItem ParseItem(const std::string &text, const char *idName);
// "0-0:1.0.0.255 (clock) class 8 attribute 2"
std::string ItemLabel(const RequestedItem &item);

// --from/--to or --entries; nothing when neither is given. ToolError for a bad time or range.
std::optional<ParleySelection> SelectionOf(const Options &options, bool localMinusUtc);

struct ReadPlan {
    std::vector<ParleyItem> Items;           // the items asked for, then the helpers
    std::vector<ParleySelection> Selections; // one per item, Kind 0 for none
    std::vector<int> ScalerUnit;             // per requested item: the index of its scaler-unit, or -1
    std::vector<int> Captures;               // per requested item: the index of its capture objects, or -1
};
// The selection goes to every profile buffer asked for (class 7, attribute 2); a selection without one
// is refused.
ReadPlan PlanRead(const std::vector<RequestedItem> &items, OutputFormat format,
                  const std::optional<ParleySelection> &selection);

struct ItemOutcome {
    RequestedItem Item;
    int32_t Result = 0;
    std::string ResultName;
    std::string ValueXml;    // empty when refused or none
    std::string ScalerUnit;  // the <Data> of attribute 3, or empty
    std::string Captures;    // the <Data> of the capture objects, or empty
};
struct ReadOutcome {
    std::vector<ItemOutcome> Items;
};
ReadOutcome CollectOutcome(const std::vector<RequestedItem> &items, const ReadPlan &plan, const ParleyReply *reply);

} // namespace dlmstool
