// The codes the simulated meter answers with: APDU tags, exception-response errors, ACSE
// diagnostics, data-access results of the block transfer, the conformance it offers and the sizes of
// the headers around a Get value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/meter/association.h"

namespace dlmsmeter {

inline constexpr uint8_t kGetRequest = 0xC0, kSetRequest = 0xC1, kActionRequest = 0xC3;
inline constexpr uint8_t kGetResponse = 0xC4, kSetResponse = 0xC5, kActionResponse = 0xC7;
inline constexpr uint8_t kExceptionResponse = 0xD8;
// Exception state errors and service errors.
inline constexpr uint8_t kServiceNotAllowed = 1, kServiceUnknown = 2;
inline constexpr uint8_t kOperationNotPossible = 1, kServiceNotSupported = 2, kDecipheringError = 5,
                         kInvocationCounterError = 6;
// acse-service-user diagnostics
inline constexpr uint8_t kNoReason = 1, kContextNotSupported = 2, kCallingTitleNotRecognized = 3,
                         kMechanismNotRecognised = 11, kMechanismRequired = 12, kAuthenticationFailure = 13;
inline constexpr uint8_t kNoLongGetInProgress = 16, kDataBlockNumberInvalid = 19;
inline constexpr uint32_t kSupportedConformance =
    ConformanceBit(11) | ConformanceBit(19) | ConformanceBit(20) |
    ConformanceBit(23);                                   // block transfer with get, get, set, action
inline constexpr size_t kCipherOverhead = 1 + 3 + 5 + 12; // tag, length, security header, tag
inline constexpr size_t kBlockHeader = 1 + 1 + 1 + 1 + 4 + 1 + 3;

inline std::vector<uint8_t> Exception(uint8_t state, uint8_t service) {
    return {kExceptionResponse, state, service};
}

} // namespace dlmsmeter
