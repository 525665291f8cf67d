// SPDX-License-Identifier: MIT
#include "tools/meter/date_time.h"

#include "tools/common/apdu_bytes.h"

namespace dlmsmeter {
namespace {

// Converts between time_t and the 12-octet date-time. Both writers break the moment into calendar
// fields and share Fields for the layout; MomentOf goes the other way, reading the fields as UTC
// and then correcting by the deviation.
constexpr uint16_t kDeviationNotSpecified = 0x8000;

// std::tm counts years from 1900, months from 0 and Sunday as 0, hence the offsets and the 7.
Bytes Fields(const std::tm &t, uint16_t deviation, uint8_t status) {
    Bytes out;
    dlmstool::Append16(out, static_cast<uint16_t>(t.tm_year + 1900));
    out.insert(out.end(),
               {static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_mday),
                static_cast<uint8_t>(t.tm_wday == 0 ? 7 : t.tm_wday), static_cast<uint8_t>(t.tm_hour),
                static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec), 0x00});
    dlmstool::Append16(out, deviation);
    out.push_back(status);
    return out;
}

int Field(uint8_t value) {
    return value == 0xFF ? 0 : value;
}

} // namespace

Bytes LocalDateTime(std::time_t moment, DeviationSign sign) {
    std::tm t{};
    localtime_r(&moment, &t);
    // tm_gmtoff is in seconds east of UTC: 3600 gives 60, written as -60 (0xFFC4) under Standard.
    const int localMinusUtc = static_cast<int>(t.tm_gmtoff / 60);
    const int deviation = sign == DeviationSign::Standard ? -localMinusUtc : localMinusUtc;
    return Fields(t, static_cast<uint16_t>(static_cast<int16_t>(deviation)), t.tm_isdst > 0 ? 0x80 : 0x00);
}

Bytes UtcDateTime(std::time_t moment) {
    std::tm t{};
    gmtime_r(&moment, &t);
    return Fields(t, kDeviationNotSpecified, 0x00);
}

std::optional<std::time_t> MomentOf(const Bytes &b, DeviationSign sign) {
    if (b.size() != 12) return std::nullopt;
    const int year = b[0] << 8 | b[1];
    if (year == 0xFFFF || b[2] == 0xFF || b[3] == 0xFF || b[2] == 0 || b[2] > 12 || b[3] == 0 || b[3] > 31)
        return std::nullopt;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = b[2] - 1;
    t.tm_mday = b[3];
    t.tm_hour = Field(b[5]);
    t.tm_min = Field(b[6]);
    t.tm_sec = Field(b[7]);
    // timegm ignores the host's time zone, which mktime would apply.
    std::time_t fields = timegm(&t);
    const uint16_t raw = static_cast<uint16_t>(b[9] << 8 | b[10]);
    // Tested before the signed reading, where 0x8000 would count as -32768 minutes.
    if (raw == kDeviationNotSpecified) return fields;
    const int deviation = static_cast<int16_t>(raw);
    // 12:00 with -60 under Standard, or with +60 under LocalMinusUtc, gives 11:00 UTC.
    const int toUtc = sign == DeviationSign::Standard ? deviation : -deviation;
    return fields + static_cast<std::time_t>(toUtc) * 60;
}

} // namespace dlmsmeter
