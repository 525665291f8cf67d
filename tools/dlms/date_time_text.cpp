// SPDX-License-Identifier: MIT
#include "tools/dlms/date_time_text.h"

#include <cstdio>
#include <utility>

namespace dlmstool {
namespace {

using Bytes = std::vector<uint8_t>;

// Indexed by the weekday byte minus one, so 1 is Monday and 7 is Sunday.
constexpr const char *kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

std::string TwoDigits(unsigned value, unsigned notSpecified = 0xFF) {
    if (value == notSpecified) return "--";
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value);
    return text;
}

// Reads five bytes: a big-endian year, month, day and weekday. 07EA010104 gives "2026-01-01,
// Thursday".
std::string DatePart(const uint8_t *d) {
    const unsigned year = d[0] << 8 | d[1];
    std::string text = year == 0xFFFF ? "----" : std::to_string(year);
    text += "-";
    // The special values are tested before TwoDigits, which knows only 0xFF and would print them
    // as 253 and 254.
    text += d[2] == 0xFD ? "DST-end" : d[2] == 0xFE ? "DST-begin" : TwoDigits(d[2]);
    text += "-";
    text += d[3] == 0xFD ? "second-last" : d[3] == 0xFE ? "last" : TwoDigits(d[3]);
    // A weekday outside 1 to 7, such as 0xFF for not specified, is left out.
    if (d[4] >= 1 && d[4] <= 7) text += std::string(", ") + kWeekdays[d[4] - 1];
    return text;
}

// Reads four bytes, the last being hundredths; 000F00FF gives "00:15:00.--".
std::string TimePart(const uint8_t *t) {
    return TwoDigits(t[0]) + ":" + TwoDigits(t[1]) + ":" + TwoDigits(t[2]) + "." + TwoDigits(t[3]);
}

std::string ClockStatus(uint8_t status);

} // namespace

// Bits missing from the table add no text. 0xFF gets no special treatment here, so callers test
// for it first.
std::string ClockStatusFlags(uint8_t status) {
    static constexpr std::pair<uint8_t, const char *> kBits[] = {{0x01, "invalid value"},
                                                                 {0x02, "doubtful value"},
                                                                 {0x04, "different clock base"},
                                                                 {0x08, "invalid clock status"},
                                                                 {0x80, "daylight saving active"}};
    std::string flags;
    for (const auto &[bit, name] : kBits)
        if (status & bit) {
            if (!flags.empty()) flags += ", ";
            flags += name;
        }
    return flags;
}

namespace {

std::string ClockStatus(uint8_t status) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", status);
    std::string text = std::string("status ") + hex;
    if (status == 0xFF) return text + " (not specified)";
    const std::string flags = ClockStatusFlags(status);
    return flags.empty() ? text : text + " (" + flags + ")";
}

// The two bytes are reinterpreted as signed: FFC4 is -60. 8000 is tested before that, or it would
// read as -32768 minutes.
std::string Deviation(const uint8_t *d) {
    const uint16_t raw = static_cast<uint16_t>(d[0] << 8 | d[1]);
    if (raw == 0x8000) return "deviation not specified";
    const int minutes = static_cast<int16_t>(raw);
    return "deviation " + std::string(minutes >= 0 ? "+" : "") + std::to_string(minutes) + " min";
}

} // namespace

// Requires at least seven bytes, which it does not check; callers test for 12 first. It serves to
// tell date-times from other octet strings of that length, and looks only at month, day, weekday,
// hour and minute.
bool PlausibleDateTime(const Bytes &b) {
    const bool month = (b[2] >= 1 && b[2] <= 12) || b[2] >= 0xFD;
    const bool day = (b[3] >= 1 && b[3] <= 31) || b[3] >= 0xFD;
    const bool weekday = (b[4] >= 1 && b[4] <= 7) || b[4] == 0xFF;
    const bool hour = b[5] <= 23 || b[5] == 0xFF;
    const bool minute = b[6] <= 59 || b[6] == 0xFF;
    return month && day && weekday && hour && minute;
}

// The 12 bytes are laid out as date at 0, time at 5, deviation at 9 and clock status at 11.
std::string DescribeDateTime(const Bytes &b) {
    if (b.size() == 12)
        return DatePart(b.data()) + " " + TimePart(b.data() + 5) + ", " + Deviation(b.data() + 9) + ", " +
               ClockStatus(b[11]);
    if (b.size() == 5) return DatePart(b.data());
    if (b.size() == 4) return TimePart(b.data());
    return "";
}

std::string IsoDateTime(const Bytes &b, bool localMinusUtc) {
    if (b.size() != 12) return "";
    const unsigned year = b[0] << 8 | b[1];
    // A wildcard or special value in any of these fields has no ISO form, so the result is empty
    // and callers fall back to DescribeDateTime.
    if (year == 0xFFFF || b[2] < 1 || b[2] > 12 || b[3] < 1 || b[3] > 31 || b[5] > 23 || b[6] > 59 || b[7] > 59)
        return "";
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", year, b[2], b[3], b[5], b[6], b[7]);
    std::string iso = text;
    // Hundredths appear only from 1 to 99; zero and not specified leave the seconds whole.
    if (b[8] <= 99) {
        std::snprintf(text, sizeof text, ".%02u", b[8]);
        if (b[8] != 0) iso += text;
    }
    const uint16_t raw = static_cast<uint16_t>(b[9] << 8 | b[10]);
    if (raw == 0x8000) return iso;
    const int deviation = static_cast<int16_t>(raw);
    // By default a deviation of -60 becomes +01:00; with localMinusUtc the same bytes give -01:00.
    const int offset = localMinusUtc ? deviation : -deviation;
    // The sign is split off so that division and remainder work on a positive number: an offset of
    // -90 gives "-01:30".
    const int magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return iso + text;
}

} // namespace dlmstool
