// SPDX-License-Identifier: MIT
// The codes the simulated meter answers with: APDU tags, exception-response errors, ACSE
// diagnostics, data-access and action results of the block transfers and the sizes of the headers
// around a value in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dlmsmeter {

inline constexpr uint8_t kGetRequest = 0xC0, kSetRequest = 0xC1, kActionRequest = 0xC3;
inline constexpr uint8_t kGetResponse = 0xC4, kSetResponse = 0xC5, kActionResponse = 0xC7;
inline constexpr uint8_t kExceptionResponse = 0xD8;
// Exception state errors and service errors.
inline constexpr uint8_t kServiceNotAllowed = 1, kServiceUnknown = 2;
inline constexpr uint8_t kOperationNotPossible = 1, kServiceNotSupported = 2, kPduTooLong = 4,
                         kDecipheringError = 5, kInvocationCounterError = 6;
// acse-service-user diagnostics
inline constexpr uint8_t kNoReason = 1, kContextNotSupported = 2, kCallingTitleNotRecognized = 3,
                         kMechanismNotRecognised = 11, kMechanismRequired = 12, kAuthenticationFailure = 13;
// data-access results of the Get and Set block transfers
inline constexpr uint8_t kNoLongGetInProgress = 16, kLongSetAborted = 17, kNoLongSetInProgress = 18,
                         kDataBlockNumberInvalid = 19;
// action results of the Action block transfer
inline constexpr uint8_t kLongActionAborted = 15, kNoLongActionInProgress = 16;
// conformance bits
inline constexpr unsigned kBlockTransferWithGet = 11, kBlockTransferWithAction = 13;
inline constexpr size_t kCipherOverhead = 1 + 3 + 5 + 12; // tag, length, security header, tag
// tag, kind, invoke id, last block, block number, raw-data choice, length of up to 3 bytes
inline constexpr size_t kBlockHeader = 1 + 1 + 1 + 1 + 4 + 1 + 3;

inline std::vector<uint8_t> Exception(uint8_t state, uint8_t service) {
    return {kExceptionResponse, state, service};
}

} // namespace dlmsmeter
