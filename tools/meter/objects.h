// SPDX-License-Identifier: MIT
// The meter's COSEM objects: a clock (class 8, 0.0.1.0.0.255) on the host clock, registers with
// different units and scalers (class 3), a load profile (class 7, 1.0.99.1.0.255) whose buffer spans
// several kilobytes and honours selective access, a writable data object for long values (class 1,
// 0.0.128.0.0.255), and the association object (class 15, 0.0.40.0.0.255) with its object list;
// the association logic answers its method 1. Values are kept as their A-XDR Data encodings.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "tools/meter/date_time.h"

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;
using LogicalName = std::array<uint8_t, 6>;

inline constexpr LogicalName kClockName = {0, 0, 1, 0, 0, 255};
inline constexpr LogicalName kRegisterName = {1, 0, 1, 8, 0, 255};
inline constexpr LogicalName kProfileName = {1, 0, 99, 1, 0, 255};
inline constexpr LogicalName kAssociationName = {0, 0, 40, 0, 0, 255};
inline constexpr LogicalName kScratchName = {0, 0, 128, 0, 0, 255};
inline constexpr uint16_t kAssociationClass = 15;

// Data-access-result and action-result codes the model answers with.
enum Result : uint8_t {
    kSuccess = 0,
    kReadWriteDenied = 3,
    kObjectUndefined = 4,
    kObjectClassInconsistent = 9,
    kTypeUnmatched = 12,
    kOtherReason = 250,
};

struct GetResult {
    uint8_t Code = kSuccess; // kSuccess: Data holds the value
    Bytes Data;
};

struct ActionResult {
    uint8_t Code = kSuccess;
    std::optional<Bytes> Return; // the return parameters' Data encoding, when there are any
};

// Selective access: the access selector and its parameters' Data encoding.
struct Selection {
    uint8_t Selector = 0;
    Bytes Parameters;
};

// The largest value the data object 0.0.128.0.0.255 takes.
inline constexpr size_t kScratchLimit = 16384;

class ObjectModel {
public:
    using Clock = std::function<std::time_t()>;
    explicit ObjectModel(
        unsigned profileEntries, Clock clock = [] { return std::time(nullptr); },
        DeviationSign sign = DeviationSign::Standard);

    GetResult Get(uint16_t classId, const LogicalName &name, uint8_t attribute,
                  const Selection *selection = nullptr) const;
    uint8_t Set(uint16_t classId, const LogicalName &name, uint8_t attribute, const Bytes &data);
    // Methods other than those of the association object; parameters as their Data encoding.
    ActionResult Action(uint16_t classId, const LogicalName &name, uint8_t method, const Bytes &parameters);

private:
    uint8_t Locate(uint16_t classId, const LogicalName &name) const;
    Clock clock_;
    DeviationSign sign_;
    std::time_t clockOffset_ = 0; // set by writing the clock
    uint32_t energy_ = 12345678;  // Wh
    Bytes scratch_;               // the value of the data object
    unsigned profileEntries_;
    Bytes profile_; // the whole buffer, built once
};

} // namespace dlmsmeter
