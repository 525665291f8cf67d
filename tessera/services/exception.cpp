// SPDX-License-Identifier: MIT
#include "tessera/services/exception.h"

namespace tessera {

// Describes a refusal as two named codes in a fixed order, state before service: 1 followed by 2
// means ServiceNotAllowed, then ServiceNotSupported.
constexpr TEnumerationClass T_ExceptionStateError{
    "T_ExceptionStateError", xmlStateError, {{1, "ServiceNotAllowed"}, {2, "ServiceUnknown"}}};
constexpr TEnumerationClass T_ExceptionServiceError{
    "T_ExceptionServiceError",
    xmlServiceError,
    {{1, "OperationNotPossible"}, {2, "ServiceNotSupported"}, {3, "OtherReason"}}};

constexpr TSequenceClass T_ExceptionResponse{
    "T_ExceptionResponse", xmlExceptionResponse, {{&T_ExceptionStateError}, {&T_ExceptionServiceError}}};

} // namespace tessera
