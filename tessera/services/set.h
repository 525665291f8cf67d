// SPDX-License-Identifier: MIT
// The Set service: Set-Request (tag C1) and Set-Response (tag C5), five variants each.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// SetRequest: normal 1, with first data block 2, with data block 3, with list 4, with list and with
// first data block 5.
extern const TChoiceClass T_SetRequest;
// SetResponse: normal 1, for data block 2, for last data block 3, for last data block with list 4,
// with list 5.
extern const TChoiceClass T_SetResponse;

} // namespace tessera
