// SPDX-License-Identifier: MIT
#include "tools/meter/profile.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/meter/data_value.h"

namespace dlmsmeter {
namespace {

using dlmstool::ByteReader;
using dlmstool::ToolError;

constexpr uint8_t kByRange = 1, kByEntry = 2;

// A capture object definition: class id, logical name, attribute index, data index.
struct Column {
    uint16_t ClassId;
    LogicalName Name;
    int8_t Attribute;
    uint16_t DataIndex;
    // The std::find in ColumnIndex relies on this: all four fields have to match.
    bool operator==(const Column &) const = default;
};
// The order is that of the cells in a row. Cell picks a value by its index here, and ByRange takes
// index 0 as the capture time, so the clock must stay first.
constexpr Column kColumns[] = {{8, kClockName, 2, 0}, {3, kRegisterName, 2, 0}};
constexpr size_t kColumnCount = std::size(kColumns);

Bytes ColumnDefinition(const Column &c) {
    return Compound(kStructure, {LongUnsigned(c.ClassId), OctetString(c.Name.data(), c.Name.size()),
                                 {kInteger, static_cast<uint8_t>(c.Attribute)}, LongUnsigned(c.DataIndex)});
}

// Values are computed from the row number, so the same row reads the same in full and selective
// reads: row 0 holds 1000, row 2 holds 1050.
Bytes Cell(unsigned row, size_t column) {
    if (column == 0) return OctetString(UtcDateTime(kProfileStart + static_cast<std::time_t>(row) * kProfilePeriod));
    return DoubleLongUnsigned(1000 + row * 25);
}

// The rows [first, last) with the columns [from, to), both counted from 0.
Bytes Rows(unsigned first, unsigned last, size_t from, size_t to) {
    Bytes out{kArray};
    // The length is the count of rows, not of bytes. An empty range gives a valid array of length
    // 0.
    dlmstool::AppendLength(out, last > first ? last - first : 0);
    for (unsigned row = first; row < last; ++row) {
        out.push_back(kStructure);
        dlmstool::AppendLength(out, to - from);
        for (size_t column = from; column < to; ++column) {
            const Bytes cell = Cell(row, column);
            out.insert(out.end(), cell.begin(), cell.end());
        }
    }
    return out;
}

// Reads a tagged value and checks its type tag.
void Expect(ByteReader &reader, uint8_t tag, size_t count = SIZE_MAX) {
    if (reader.U8() != tag) throw ToolError("selective access: unexpected type");
    // Without a count no length is read here: fixed-size types have none, and ByRange reads that
    // of its array itself.
    if (count != SIZE_MAX && reader.Length() != count) throw ToolError("selective access: unexpected size");
}

Column ReadColumn(ByteReader &reader) {
    Expect(reader, kStructure, 4);
    Column c{};
    Expect(reader, kLongUnsigned);
    c.ClassId = reader.U16();
    Expect(reader, kOctetString, 6);
    const Bytes name = reader.Take(6);
    std::copy(name.begin(), name.end(), c.Name.begin());
    Expect(reader, kInteger);
    c.Attribute = static_cast<int8_t>(reader.U8());
    Expect(reader, kLongUnsigned);
    c.DataIndex = reader.U16();
    return c;
}

size_t ColumnIndex(const Column &c) {
    const auto *found = std::find(std::begin(kColumns), std::end(kColumns), c);
    if (found == std::end(kColumns)) throw ToolError("selective access: not a capture object");
    return static_cast<size_t>(found - std::begin(kColumns));
}

std::time_t ReadBound(ByteReader &reader, DeviationSign sign) {
    Expect(reader, kOctetString, 12);
    const auto moment = MomentOf(reader.Take(12), sign);
    if (!moment) throw ToolError("selective access: not a date-time");
    return *moment;
}

// Rows whose capture time lies in [from, to]; the selected values, in capture order, must be a
// contiguous run of the capture objects (all of them when the list is empty).
Bytes ByRange(ByteReader &reader, unsigned entries, DeviationSign sign) {
    Expect(reader, kStructure, 4);
    // The restricting object must be the clock, as rows are found by their capture time.
    if (ColumnIndex(ReadColumn(reader)) != 0) throw ToolError("selective access: restricting object");
    const std::time_t from = ReadBound(reader, sign), to = ReadBound(reader, sign);
    Expect(reader, kArray);
    size_t first = kColumnCount, last = 0;
    for (size_t n = reader.Length(); n > 0; --n) {
        const size_t index = ColumnIndex(ReadColumn(reader));
        // last is one past the previous column, so each further one must be the next: clock then
        // register gives first 0 and last 2, while register then clock, or one column twice, is
        // refused.
        if (first != kColumnCount && index != last) throw ToolError("selective access: columns");
        first = std::min(first, index);
        last = index + 1;
    }
    if (first == kColumnCount) first = 0, last = kColumnCount;
    const auto rowAt = [](std::time_t t) {
        // Rounds up to the first capture at or after t: kProfileStart itself gives row 0, one
        // second later gives row 1.
        return t <= kProfileStart ? 0 : static_cast<unsigned>((t - kProfileStart + kProfilePeriod - 1) / kProfilePeriod);
    };
    const unsigned begin = std::min(rowAt(from), entries);
    // Rounds down and adds 1, as end is exclusive while the upper bound is inclusive: a bound
    // equal to kProfileStart gives 1, so row 0 is still included.
    unsigned end = to < kProfileStart ? 0 : std::min(static_cast<unsigned>((to - kProfileStart) / kProfilePeriod) + 1, entries);
    // A range that ends before it begins becomes an empty array, not an error.
    return Rows(begin, std::max(begin, end), first, last);
}

Bytes ByEntry(ByteReader &reader, unsigned entries) {
    Expect(reader, kStructure, 4);
    Expect(reader, kDoubleLongUnsigned);
    const uint32_t fromEntry = reader.U32();
    Expect(reader, kDoubleLongUnsigned);
    const uint32_t toEntry = reader.U32();
    Expect(reader, kLongUnsigned);
    const uint16_t fromValue = reader.U16();
    Expect(reader, kLongUnsigned);
    const uint16_t toValue = reader.U16();
    if (fromEntry == 0 || fromValue == 0) throw ToolError("selective access: entries count from 1");
    // 0 means through the last entry; larger numbers are cut to what exists.
    const unsigned last = toEntry == 0 ? entries : static_cast<unsigned>(std::min<uint32_t>(toEntry, entries));
    const size_t lastColumn = toValue == 0 ? kColumnCount : std::min<size_t>(toValue, kColumnCount);
    // After the cut, this refuses a first column past the table, such as 3 of 2, and a last column
    // before the first.
    if (lastColumn < fromValue) throw ToolError("selective access: no column");
    // Entries count from 1 and rows from 0, but last is exclusive: entries 2 to 5 give first 1 and
    // last 5, four rows. A start beyond the last entry gives an empty array.
    const unsigned first = static_cast<unsigned>(std::min<uint32_t>(fromEntry - 1, entries));
    return Rows(first, std::max(first, last), fromValue - 1u, lastColumn);
}

} // namespace

GetResult ProfileBuffer(unsigned entries, const Selection *selection, DeviationSign sign) {
    if (!selection) return {kSuccess, Rows(0, entries, 0, kColumnCount)};
    try {
        ByteReader reader(selection->Parameters, "selective access");
        GetResult result{kSuccess, {}};
        if (selection->Selector == kByRange)
            result.Data = ByRange(reader, entries, sign);
        else if (selection->Selector == kByEntry)
            result.Data = ByEntry(reader, entries);
        else
            return {kOtherReason, {}};
        // Bytes left over after the parameters make the request malformed, even though the rows
        // are already built.
        return reader.AtEnd() ? result : GetResult{kTypeUnmatched, {}};
    } catch (const ToolError &) {
        // The parameters come from the client, so a parse error becomes a result code instead of
        // an exception that leaves Get.
        return {kTypeUnmatched, {}};
    }
}

Bytes ProfileCaptureObjects() {
    std::vector<Bytes> items;
    for (const Column &c : kColumns)
        items.push_back(ColumnDefinition(c));
    return Compound(kArray, items);
}

} // namespace dlmsmeter
