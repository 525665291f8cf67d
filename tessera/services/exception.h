// SPDX-License-Identifier: MIT
// The Exception-Response APDU, with which a server refuses an APDU it cannot handle.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TEnumerationClass T_ExceptionStateError;   // StateError
extern const TEnumerationClass T_ExceptionServiceError; // ServiceError
extern const TSequenceClass T_ExceptionResponse;        // the state error, then the service error

} // namespace tessera
