// The meter's COSEM objects: a clock (class 8, 0.0.1.0.0.255) on the host clock, an energy register
// with scaler and unit (class 3, 1.0.1.8.0.255), a load profile (class 7, 1.0.99.1.0.255) whose
// buffer spans several kilobytes, and the association object (class 15, 0.0.40.0.0.255), whose
// method 1 the association logic answers. Values are kept as their A-XDR Data encodings.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;
using LogicalName = std::array<uint8_t, 6>;

inline constexpr LogicalName kClockName = {0, 0, 1, 0, 0, 255};
inline constexpr LogicalName kRegisterName = {1, 0, 1, 8, 0, 255};
inline constexpr LogicalName kProfileName = {1, 0, 99, 1, 0, 255};
inline constexpr LogicalName kAssociationName = {0, 0, 40, 0, 0, 255};
inline constexpr uint16_t kAssociationClass = 15;

// Data-access-result and action-result codes the model answers with.
enum Result : uint8_t {
    kSuccess = 0,
    kReadWriteDenied = 3,
    kObjectUndefined = 4,
    kObjectClassInconsistent = 9,
    kTypeUnmatched = 12,
};

struct GetResult {
    uint8_t Code = kSuccess; // kSuccess: Data holds the value
    Bytes Data;
};

// The 12-byte COSEM date-time of a moment: local calendar fields, weekday 1 (Monday) to 7,
// hundredths, deviation in minutes (local time minus UTC) and clock status 00.
Bytes DateTime(std::time_t moment);

class ObjectModel {
public:
    using Clock = std::function<std::time_t()>;
    explicit ObjectModel(
        unsigned profileEntries, Clock clock = [] { return std::time(nullptr); });

    GetResult Get(uint16_t classId, const LogicalName &name, uint8_t attribute) const;
    uint8_t Set(uint16_t classId, const LogicalName &name, uint8_t attribute, const Bytes &data);
    // Methods other than those of the association object; parameters as their Data encoding.
    uint8_t Action(uint16_t classId, const LogicalName &name, uint8_t method, const Bytes &parameters);

    // The profile buffer's Data encoding, built once.
    const Bytes &ProfileBuffer() const { return profile_; }

private:
    uint8_t Locate(uint16_t classId, const LogicalName &name) const;
    Clock clock_;
    std::time_t clockOffset_ = 0; // set by writing the clock
    uint32_t energy_ = 12345678;  // Wh
    Bytes profile_;
};

} // namespace dlmsmeter
