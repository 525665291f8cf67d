// SPDX-License-Identifier: MIT
#include "tools/meter/objects.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/meter/data_value.h"
#include "tools/meter/profile.h"

namespace dlmsmeter {
namespace {

// Units of the registers (the standard's unit codes).
constexpr uint8_t kWattHour = 30, kVarHour = 32, kWatt = 27, kVolt = 35, kAmpere = 33;

// A register that only reads: its logical name, value encoding, scaler and unit.
struct FixedRegister {
    LogicalName Name;
    // The complete encoding with its tag, handed out unchanged for attribute 2.
    Bytes Value;
    int8_t Scaler;
    uint8_t Unit;
};
// A row here is enough to add a read-only register: KnownObjects, Get and the object list all take
// their entries from this table.
const FixedRegister kFixedRegisters[] = {
    {{1, 0, 3, 8, 0, 255}, DoubleLongUnsigned(456789), 0, kVarHour},     // reactive energy imported
    {{1, 0, 1, 7, 0, 255}, {kDoubleLong, 0x00, 0x00, 0x05, 0xDC}, 0, kWatt}, // 1500 W
    {{1, 0, 32, 7, 0, 255}, LongUnsigned(2301), -1, kVolt},              // 230.1 V
    {{1, 0, 31, 7, 0, 255}, LongUnsigned(512), -2, kAmpere},             // 5.12 A
};

struct Known {
    LogicalName Name;
    uint16_t ClassId;
    uint8_t Version;
    uint8_t Attributes, Methods; // counts, for the object list
};

// Locate refuses a name that is not in this list, so an object added to Get, Set or Action has to
// be listed here too.
std::vector<Known> KnownObjects() {
    std::vector<Known> objects = {{kClockName, 8, 0, 9, 6},
                                  {kRegisterName, 3, 0, 3, 1},
                                  {kProfileName, 7, 1, 8, 2},
                                  {kScratchName, 1, 0, 2, 1},
                                  {kAssociationName, kAssociationClass, 1, 9, 4}};
    for (const FixedRegister &r : kFixedRegisters)
        objects.push_back({r.Name, 3, 0, 3, 1});
    return objects;
}

const std::vector<Known> &Objects() {
    // Built on the first call and kept, so Locate and ObjectList share one table.
    static const std::vector<Known> objects = KnownObjects();
    return objects;
}

Bytes ScalerUnit(int8_t scaler, uint8_t unit) {
    // A negative scaler is sent as its two's complement byte: -2 becomes 0xFE.
    return {kStructure, 2, kInteger, static_cast<uint8_t>(scaler), kEnum, unit};
}

// Access rights as the object list gives them: every attribute readable (attribute 2 also writable
// where the model takes a value), every method allowed.
Bytes AccessRights(const Known &object) {
    // Has to agree with the attribute 2 branches of Set, which take a value for these three names.
    const bool writable = object.Name == kClockName || object.Name == kRegisterName || object.Name == kScratchName;
    std::vector<Bytes> attributes, methods;
    for (uint8_t id = 1; id <= object.Attributes; ++id)
        attributes.push_back(Compound(kStructure, {{kInteger, id}, {kEnum, uint8_t(writable && id == 2 ? 3 : 1)},
                                                   {kNullData}}));
    for (uint8_t id = 1; id <= object.Methods; ++id)
        methods.push_back(Compound(kStructure, {{kInteger, id}, {kEnum, 1}}));
    return Compound(kStructure, {Compound(kArray, attributes), Compound(kArray, methods)});
}

Bytes ObjectList() {
    std::vector<Bytes> entries;
    for (const Known &object : Objects())
        entries.push_back(Compound(kStructure, {LongUnsigned(object.ClassId), Unsigned(object.Version),
                                                OctetString(object.Name.data(), object.Name.size()),
                                                AccessRights(object)}));
    return Compound(kArray, entries);
}

} // namespace

// The whole profile is encoded here once, and Get copies it for reads without selection; selective
// reads are encoded anew for each call.
ObjectModel::ObjectModel(unsigned profileEntries, Clock clock, DeviationSign sign)
    : clock_(std::move(clock)), sign_(sign), scratch_(OctetString(nullptr, 0)), profileEntries_(profileEntries),
      profile_(ProfileBuffer(profileEntries, nullptr, sign).Data) {}

uint8_t ObjectModel::Locate(uint16_t classId, const LogicalName &name) const {
    // The name decides first: the clock's name with class 3 gives kObjectClassInconsistent, while
    // a name outside the table gives kObjectUndefined whatever the class.
    for (const Known &known : Objects())
        if (known.Name == name) return known.ClassId == classId ? kSuccess : kObjectClassInconsistent;
    return kObjectUndefined;
}

GetResult ObjectModel::Get(uint16_t classId, const LogicalName &name, uint8_t attribute,
                           const Selection *selection) const {
    // Checked before anything else, so the branches below can compare the name alone.
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return {code, {}};
    // A selection on anything but the profile buffer is refused rather than ignored, since
    // ignoring it would return more than was asked for.
    if (selection && !(name == kProfileName && attribute == 2)) return {kReadWriteDenied, {}};
    if (attribute == 1) return {kSuccess, OctetString(name.data(), name.size())};
    if (name == kClockName && attribute == 2) return {kSuccess, OctetString(LocalDateTime(clock_() + clockOffset_, sign_))};
    if (name == kRegisterName && attribute == 2) return {kSuccess, DoubleLongUnsigned(energy_)};
    if (name == kRegisterName && attribute == 3) return {kSuccess, ScalerUnit(0, kWattHour)};
    for (const FixedRegister &r : kFixedRegisters) {
        if (r.Name == name && attribute == 2) return {kSuccess, r.Value};
        if (r.Name == name && attribute == 3) return {kSuccess, ScalerUnit(r.Scaler, r.Unit)};
    }
    if (name == kProfileName && attribute == 2)
        return selection ? ProfileBuffer(profileEntries_, selection, sign_) : GetResult{kSuccess, profile_};
    if (name == kProfileName && attribute == 3) return {kSuccess, ProfileCaptureObjects()};
    if (name == kProfileName && attribute == 4) return {kSuccess, DoubleLongUnsigned(kProfilePeriod)};
    if (name == kProfileName && (attribute == 7 || attribute == 8)) return {kSuccess, DoubleLongUnsigned(profileEntries_)};
    if (name == kScratchName && attribute == 2) return {kSuccess, scratch_};
    if (name == kAssociationName && attribute == 2) return {kSuccess, ObjectList()};
    return {kReadWriteDenied, {}};
}

uint8_t ObjectModel::Set(uint16_t classId, const LogicalName &name, uint8_t attribute, const Bytes &data) {
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return code;
    if (name == kRegisterName && attribute == 2) {
        if (data.size() != 5 || data[0] != kDoubleLongUnsigned) return kTypeUnmatched;
        // The top byte is widened first, because a uint8_t promotes to int and a value of 128 or
        // more shifted by 24 would reach its sign bit.
        energy_ = static_cast<uint32_t>(data[1]) << 24 | data[2] << 16 | data[3] << 8 | data[4];
        return kSuccess;
    }
    if (name == kScratchName && attribute == 2) {
        // The limit counts the whole encoding, tag and length included. A refused value leaves the
        // old one in place.
        if (data.size() > kScratchLimit || !IsOneDataValue(data)) return kTypeUnmatched;
        scratch_ = data;
        return kSuccess;
    }
    if (name == kClockName && attribute == 2) {
        // Tag, length and 12 bytes of date-time make 14. Only year, month, day, hour, minute and
        // second are used, read as the host's local time.
        if (data.size() != 14 || data[0] != kOctetString || data[1] != 12) return kTypeUnmatched;
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0: the bytes 0x07 0xE8 are 2024 and give 124.
        t.tm_year = (data[2] << 8 | data[3]) - 1900;
        t.tm_mon = data[4] - 1;
        t.tm_mday = data[5];
        t.tm_hour = data[7];
        t.tm_min = data[8];
        t.tm_sec = data[9];
        // A negative value lets mktime find out whether daylight saving time applies.
        t.tm_isdst = -1;
        const std::time_t wanted = std::mktime(&t);
        if (wanted == static_cast<std::time_t>(-1)) return kTypeUnmatched;
        // Only the difference is stored, so the clock keeps running after a write: with the host
        // at 1000 and 1600 wanted the offset is 600, and at host time 1010 Get works from 1610.
        clockOffset_ = wanted - clock_();
        return kSuccess;
    }
    return kReadWriteDenied;
}

ActionResult ObjectModel::Action(uint16_t classId, const LogicalName &name, uint8_t method, const Bytes &parameters) {
    if (const uint8_t code = Locate(classId, name); code != kSuccess) return {code, {}};
    if (name == kRegisterName && method == 1) {
        energy_ = 0;
        return {kSuccess, {}};
    }
    if (name == kScratchName && method == 1) { // takes the parameters as the value and returns it
        // Goes through Set, so the method applies the same size and type checks as a write; on
        // failure only the code is returned.
        if (const uint8_t code = Set(classId, name, 2, parameters); code != kSuccess) return {code, {}};
        return {kSuccess, scratch_};
    }
    return {kReadWriteDenied, {}};
}

} // namespace dlmsmeter
