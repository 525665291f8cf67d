// SPDX-License-Identifier: MIT
#include "tools/dlms/item_output.h"

#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/io.h"
#include "tools/dlms/names.h"
#include "tools/dlms/obis.h"
#include "tools/dlms/units.h"

namespace dlmstool {
namespace {

// Prints the outcome of reads, and a meter's object list, as text, JSON or CSV. PrintOutcome
// chooses the format and passes each item to a helper, which parses the value's XML and joins it
// with two optional extras: the scaler and unit, and the capture objects that name a profile's
// columns. An extra that does not parse is treated as absent, whereas an error in parsing the
// value itself reaches the caller. Output goes through WriteOut, so a failed write is remembered.
void Print(const std::string &text) {
    WriteOut(text);
}

// The pointer must lead to six readable bytes; the length is not checked.
Obis CodeOf(const uint8_t *name) {
    Obis code;
    std::copy(name, name + 6, code.begin());
    return code;
}

Obis CodeOf(const CosemValue &octets) {
    // Starts as all zeros, which is what the caller gets when the octets are not valid hex or not
    // exactly six bytes.
    Obis code{};
    const auto bytes = ParseHex(octets.Raw);
    if (bytes && bytes->size() == 6) std::copy(bytes->begin(), bytes->end(), code.begin());
    return code;
}

std::string Named(const Obis &code) {
    const std::string name = ObisName(code);
    return FormatObis(code) + (name.empty() ? "" : " " + name);
}

// Present tells a real scaler of 0 from none at all; while it is false the other two fields mean
// nothing and the value is shown unscaled.
struct Scaling {
    bool Present = false;
    int Scaler = 0;
    unsigned Unit = 0;
};

Scaling ScalingOf(const std::string &xml) {
    Scaling scaling;
    if (xml.empty()) return scaling;
    try {
        const CosemValue value = ParseDataXml(xml);
        // The attribute must be a structure of exactly two integers, scaler first and unit second;
        // anything else counts as no scaling.
        if (value.Type != "Structure" || value.Items.size() != 2) return scaling;
        const auto scaler = IntegerOf(value.Items[0]);
        const auto unit = IntegerOf(value.Items[1]);
        if (!scaler || !unit) return scaling;
        return {true, static_cast<int>(*scaler), static_cast<unsigned>(*unit)};
    } catch (const ToolError &) {
        // Still the default with Present false, so a bad scaler costs the unit but not the value.
        return scaling;
    }
}

// Column names of a profile: "0-0:1.0.0.255:2 clock" for each capture object.
std::vector<std::string> ColumnsOf(const std::string &xml) {
    std::vector<std::string> columns;
    if (xml.empty()) return columns;
    try {
        const CosemValue list = ParseDataXml(xml);
        for (const CosemValue &capture : list.Items) {
            // The second field holds the logical name and the third the attribute number, so a
            // shorter entry cannot be named.
            if (capture.Items.size() < 3) continue;
            const Obis code = CodeOf(capture.Items[1]);
            const std::string name = ObisName(code);
            columns.push_back(FormatObis(code) + ":" + std::to_string(IntegerOf(capture.Items[2]).value_or(0)) +
                              (name.empty() ? "" : " " + name));
        }
    } catch (const ToolError &) {
        // Names are matched to cells by position, so a partial list is dropped and the callers go
        // on without names.
        columns.clear();
    }
    return columns;
}

// The rows of a profile buffer: an array of structures.
bool IsTable(const CosemValue &value) {
    // An empty array passes as a table, because no row contradicts it. The callers deal with that
    // case: text prints it as a plain value, CSV as a header without rows.
    if (value.Type != "Array") return false;
    for (const CosemValue &row : value.Items)
        if (row.Type != "Structure") return false;
    return true;
}

std::string Cell(const CosemValue &value, const ValueStyle &style) {
    std::string text = ValueText(value, style);
    // Removes the quotes around a string, so "ab" becomes ab in a cell. The size test keeps a lone
    // quote from being taken for a pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

void PrintTextItem(const ItemOutcome &item, const ValueStyle &style) {
    // Printed without a line end; each path below finishes the line.
    Print(Named(CodeOf(item.Item.Item.LogicalName)) + ", class " + std::to_string(item.Item.Item.ClassId) + " id " +
          std::to_string(item.Item.Item.Id) + ": ");
    if (item.Result != 0) return Print(item.ResultName + "\n");
    // Success without a value, so the name of the result is all there is to show.
    if (item.ValueXml.empty()) return Print(item.ResultName + "\n");
    const CosemValue value = ParseDataXml(item.ValueXml);
    const Scaling scaling = ScalingOf(item.ScalerUnit);
    // Only an integer can be scaled: 12345 with scaler -2 prints as 123.45 and the unit. Other
    // types fall through and print as they are.
    if (scaling.Present)
        if (const auto number = IntegerOf(value))
            return Print(Scaled(*number, scaling.Scaler) + " " + UnitName(scaling.Unit) + "\n");
    if (!IsTable(value) || value.Items.empty()) return Print(ValueText(value, style) + "\n");
    Print(std::to_string(value.Items.size()) + " rows\n");
    const std::vector<std::string> columns = ColumnsOf(item.Captures);
    // Without column names the rows follow at once, with no header line.
    if (!columns.empty()) {
        std::string header = " ";
        for (const std::string &column : columns)
            header += " | " + column;
        Print(header + "\n");
    }
    for (const CosemValue &row : value.Items) {
        std::string line = " ";
        for (const CosemValue &cell : row.Items)
            line += " | " + Cell(cell, style);
        Print(line + "\n");
    }
}

std::string JsonItem(const ItemOutcome &item, const ValueStyle &style) {
    const Obis code = CodeOf(item.Item.Item.LogicalName);
    std::string out = "{\"object\": " + JsonString(FormatObis(code)) + ", \"name\": " + JsonString(ObisName(code)) +
                      ", \"class\": " + std::to_string(item.Item.Item.ClassId) +
                      ", \"id\": " + std::to_string(item.Item.Item.Id) + ", \"result\": " + JsonString(item.ResultName);
    // The members from "value" on are left out when the item has no value; "result" is always
    // there to tell why.
    if (!item.ValueXml.empty()) {
        const CosemValue value = ParseDataXml(item.ValueXml);
        out += ", \"value\": " + ValueJson(value, style);
        const Scaling scaling = ScalingOf(item.ScalerUnit);
        // The scaled form is added beside the raw value and does not replace it. It can stand
        // without quotes because Scaled returns a valid JSON number, with a zero before the point
        // where needed.
        if (const auto number = IntegerOf(value); scaling.Present && number)
            out += ", \"scaled\": {\"value\": " + Scaled(*number, scaling.Scaler) + ", \"unit\": " +
                   JsonString(UnitName(scaling.Unit)) + ", \"scaler\": " + std::to_string(scaling.Scaler) +
                   ", \"unit_code\": " + std::to_string(scaling.Unit) + "}";
        if (const auto columns = ColumnsOf(item.Captures); !columns.empty()) {
            out += ", \"columns\": [";
            for (size_t i = 0; i < columns.size(); ++i)
                out += (i ? ", " : "") + JsonString(columns[i]);
            out += "]";
        }
    }
    return out + "}";
}

void PrintCsvItem(const ItemOutcome &item, const ValueStyle &style) {
    const CosemValue value = item.ValueXml.empty() ? CosemValue{} : ParseDataXml(item.ValueXml);
    if (item.Result == 0 && IsTable(value)) {
        std::vector<std::string> columns = ColumnsOf(item.Captures);
        // The first row sets the width; with no rows the capture names alone make the header.
        const size_t width = value.Items.empty() ? columns.size() : value.Items[0].Items.size();
        // Fills up missing names by position: two names and rows of four cells add "column 3" and
        // "column 4".
        for (size_t i = columns.size(); i < width; ++i)
            columns.push_back(std::string("column ").append(std::to_string(i + 1)));
        std::string header;
        for (size_t i = 0; i < columns.size(); ++i)
            header.append(i ? "," : "").append(CsvField(columns[i]));
        Print(header + "\n");
        for (const CosemValue &row : value.Items) {
            std::string line;
            for (size_t i = 0; i < row.Items.size(); ++i)
                line.append(i ? "," : "").append(CsvField(Cell(row.Items[i], style)));
            Print(line + "\n");
        }
        return;
    }
    // A single value gets a fixed layout of six fields, and the header line comes again with each
    // item.
    const Scaling scaling = ScalingOf(item.ScalerUnit);
    const auto number = IntegerOf(value);
    // A failed item leaves the value field blank, and the result field carries the reason.
    const std::string shown = item.Result != 0 || item.ValueXml.empty() ? ""
                              : scaling.Present && number           ? Scaled(*number, scaling.Scaler)
                                                                    : Cell(value, style);
    Print("object,class,id,result,value,unit\n" + CsvField(FormatObis(CodeOf(item.Item.Item.LogicalName))) + "," +
          std::to_string(item.Item.Item.ClassId) + "," + std::to_string(item.Item.Item.Id) + "," + item.ResultName +
          "," + CsvField(shown) + "," + (scaling.Present ? CsvField(UnitName(scaling.Unit)) : "") + "\n");
}

} // namespace

// Moves the decimal point in the text of the number, by powers of ten, so no digit is lost to
// floating point. -12345 with scaler -2 gives "-123.45".
std::string Scaled(int64_t value, int scaler) {
    const bool negative = value < 0;
    // Negating after the cast to unsigned gives the magnitude even for the smallest int64_t, whose
    // negation does not fit the signed type.
    std::string digits = std::to_string(negative ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
    if (negative && digits.front() == '-') digits.erase(0, 1);
    if (scaler >= 0) {
        // 5 with scaler 3 becomes 5000, while zero stays a single "0".
        if (value != 0) digits.append(static_cast<size_t>(scaler), '0');
    } else {
        const size_t places = static_cast<size_t>(-scaler);
        // Makes sure that one digit is left before the point: 5 with scaler -3 is padded to "0005"
        // and then becomes "0.005".
        if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
        digits.insert(digits.size() - places, 1, '.');
    }
    // The sign goes on last, so that the padding and the place of the point count digits only.
    if (negative) digits.insert(0, 1, '-');
    return digits;
}

// A null pointer prints just the line end.
void PrintXml(const char *xml) {
    Print(std::string(xml ? xml : "") + "\r\n");
}

void PrintOutcome(const ReadOutcome &outcome, OutputFormat format, const ValueStyle &style) {
    // JSON is one document, so it is built whole and printed once; if an item throws, nothing of
    // it has been written. The other formats print item by item.
    if (format == OutputFormat::Json) {
        std::string out = "{\"items\": [";
        for (size_t i = 0; i < outcome.Items.size(); ++i)
            out += (i ? ",\n  " : "\n  ") + JsonItem(outcome.Items[i], style);
        return Print(out + "\n]}\n");
    }
    for (const ItemOutcome &item : outcome.Items)
        format == OutputFormat::Csv ? PrintCsvItem(item, style) : PrintTextItem(item, style);
}

void PrintObjectList(const char *valueXml, OutputFormat format) {
    const CosemValue list = ParseDataXml(valueXml ? valueXml : "");
    std::string out = format == OutputFormat::Json ? "{\"objects\": [" : "";
    // Entries can be skipped, so the index cannot tell whether a comma is due; this flag can.
    bool first = true;
    for (const CosemValue &entry : list.Items) {
        // Class, version and logical name are the first three fields, and an entry without them is
        // passed over.
        if (entry.Items.size() < 3) continue;
        const unsigned cls = static_cast<unsigned>(IntegerOf(entry.Items[0]).value_or(0));
        const int version = static_cast<int>(IntegerOf(entry.Items[1]).value_or(0));
        const Obis code = CodeOf(entry.Items[2]);
        // A class number without a known name gives an empty string, and the number is still
        // printed.
        const std::string className = NameOr(kInterfaceClasses, cls, "");
        if (format == OutputFormat::Json) {
            out += std::string(first ? "\n  " : ",\n  ") + "{\"object\": " + JsonString(FormatObis(code)) +
                   ", \"name\": " + JsonString(ObisName(code)) + ", \"class\": " + std::to_string(cls) +
                   ", \"class_name\": " + JsonString(className) + ", \"version\": " + std::to_string(version) + "}";
        } else {
            // Any format other than JSON, CSV included, gets these aligned lines.
            char line[160];
            std::snprintf(line, sizeof line, "%-18s class %3u %-18s version %d  %s\n", FormatObis(code).c_str(), cls,
                          className.c_str(), version, ObisName(code).c_str());
            out += line;
        }
        first = false;
    }
    Print(format == OutputFormat::Json ? out + "\n]}\n" : out);
}

} // namespace dlmstool
