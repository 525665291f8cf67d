// SPDX-License-Identifier: MIT
// The Get service: Get-Request (tag C0) and Get-Response (tag C4), three variants each.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TChoiceClass T_GetRequest;  // GetRequest: normal 1, for next data block 2, with list 3
extern const TChoiceClass T_GetResponse; // GetResponse: normal 1, with data block 2, with list 3

} // namespace tessera
