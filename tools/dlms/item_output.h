// SPDX-License-Identifier: MIT
// The output of read, set, action and objects: the reply's XML as it is, or each item as text, JSON
// (one schema, docs/cli.md) or CSV, with a register's scaler and unit applied and a profile's
// columns named after its capture objects.
#pragma once

#include <string>

#include "tools/dlms/cosem_value.h"
#include "tools/dlms/read_plan.h"

namespace dlmstool {

void PrintXml(const char *xml);
void PrintOutcome(const ReadOutcome &outcome, OutputFormat format, const ValueStyle &style);
// The object list (attribute 2 of an association LN object) as text or JSON.
void PrintObjectList(const char *valueXml, OutputFormat format);

// "230.1" for 2301 with scaler -1: the decimal text of value x 10^scaler, exact.
std::string Scaled(int64_t value, int scaler);

} // namespace dlmstool
