#include "tools/meter/objects.h"

#include "tools/common/apdu_bytes.h"

namespace dlmsmeter {
namespace {

using dlmstool::Append16;
using dlmstool::Append32;
using dlmstool::AppendLength;

constexpr uint8_t kOctetString = 0x09, kDoubleLongUnsigned = 0x06, kStructure = 0x02, kArray = 0x01;
constexpr uint8_t kInteger = 0x0F, kEnum = 0x16;
constexpr uint8_t kUnitWattHour = 30;
constexpr std::time_t kProfileStart = 1767225600; // 2026-01-01 00:00:00 UTC
constexpr std::time_t kProfilePeriod = 900;       // one row per quarter of an hour

struct Known {
    LogicalName Name;
    uint16_t ClassId;
};
constexpr Known kObjects[] = {
    {kClockName, 8}, {kRegisterName, 3}, {kProfileName, 7}, {kAssociationName, kAssociationClass}};

Bytes OctetString(const uint8_t *data, size_t size) {
    Bytes out{kOctetString};
    AppendLength(out, size);
    out.insert(out.end(), data, data + size);
    return out;
}

Bytes DoubleLongUnsigned(uint32_t value) {
    Bytes out{kDoubleLongUnsigned};
    Append32(out, value);
    return out;
}

// A row of the profile in UTC with the deviation "not specified", as meters store interval ends.
Bytes ProfileDateTime(std::time_t moment) {
    std::tm t{};
    gmtime_r(&moment, &t);
    Bytes out;
    Append16(out, static_cast<uint16_t>(t.tm_year + 1900));
    out.insert(out.end(),
               {static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_mday),
                static_cast<uint8_t>(t.tm_wday == 0 ? 7 : t.tm_wday), static_cast<uint8_t>(t.tm_hour),
                static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec), 0x00, 0x80, 0x00, 0x00});
    return out;
}

} // namespace

Bytes DateTime(std::time_t moment) {
    std::tm t{};
    localtime_r(&moment, &t);
    const int deviation = static_cast<int>(t.tm_gmtoff / 60);
    Bytes out;
    Append16(out, static_cast<uint16_t>(t.tm_year + 1900));
    out.insert(out.end(),
               {static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_mday),
                static_cast<uint8_t>(t.tm_wday == 0 ? 7 : t.tm_wday), static_cast<uint8_t>(t.tm_hour),
                static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec), 0x00});
    Append16(out, static_cast<uint16_t>(static_cast<int16_t>(deviation)));
    out.push_back(t.tm_isdst > 0 ? 0x80 : 0x00);
    return out;
}

ObjectModel::ObjectModel(unsigned profileEntries, Clock clock) : clock_(std::move(clock)) {
    profile_ = {kArray};
    AppendLength(profile_, profileEntries);
    for (unsigned row = 0; row < profileEntries; ++row) {
        const Bytes stamp = ProfileDateTime(kProfileStart + static_cast<std::time_t>(row) * kProfilePeriod);
        profile_.insert(profile_.end(), {kStructure, 2});
        const Bytes time = OctetString(stamp.data(), stamp.size());
        profile_.insert(profile_.end(), time.begin(), time.end());
        const Bytes value = DoubleLongUnsigned(1000 + row * 25);
        profile_.insert(profile_.end(), value.begin(), value.end());
    }
}

uint8_t ObjectModel::Locate(uint16_t classId, const LogicalName &name) const {
    for (const Known &known : kObjects)
        if (known.Name == name) return known.ClassId == classId ? kSuccess : kObjectClassInconsistent;
    return kObjectUndefined;
}

GetResult ObjectModel::Get(uint16_t classId, const LogicalName &name, uint8_t attribute) const {
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return {code, {}};
    if (attribute == 1) return {kSuccess, OctetString(name.data(), name.size())};
    if (name == kClockName && attribute == 2) {
        const Bytes now = DateTime(clock_() + clockOffset_);
        return {kSuccess, OctetString(now.data(), now.size())};
    }
    if (name == kRegisterName && attribute == 2) return {kSuccess, DoubleLongUnsigned(energy_)};
    if (name == kRegisterName && attribute == 3)
        return {kSuccess, {kStructure, 2, kInteger, 0x00, kEnum, kUnitWattHour}};
    if (name == kProfileName && attribute == 2) return {kSuccess, profile_};
    if (name == kProfileName && attribute == 4) return {kSuccess, DoubleLongUnsigned(kProfilePeriod)};
    return {kReadWriteDenied, {}};
}

uint8_t ObjectModel::Set(uint16_t classId, const LogicalName &name, uint8_t attribute, const Bytes &data) {
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return code;
    if (name == kRegisterName && attribute == 2) {
        if (data.size() != 5 || data[0] != kDoubleLongUnsigned) return kTypeUnmatched;
        energy_ = static_cast<uint32_t>(data[1]) << 24 | data[2] << 16 | data[3] << 8 | data[4];
        return kSuccess;
    }
    if (name == kClockName && attribute == 2) {
        if (data.size() != 14 || data[0] != kOctetString || data[1] != 12) return kTypeUnmatched;
        std::tm t{};
        t.tm_year = (data[2] << 8 | data[3]) - 1900;
        t.tm_mon = data[4] - 1;
        t.tm_mday = data[5];
        t.tm_hour = data[7];
        t.tm_min = data[8];
        t.tm_sec = data[9];
        t.tm_isdst = -1;
        const std::time_t wanted = std::mktime(&t);
        if (wanted == static_cast<std::time_t>(-1)) return kTypeUnmatched;
        clockOffset_ = wanted - clock_();
        return kSuccess;
    }
    return kReadWriteDenied;
}

uint8_t ObjectModel::Action(uint16_t classId, const LogicalName &name, uint8_t method, const Bytes &) {
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return code;
    if (name == kRegisterName && method == 1) {
        energy_ = 0;
        return kSuccess;
    }
    return kReadWriteDenied;
}

} // namespace dlmsmeter
