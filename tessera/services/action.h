// SPDX-License-Identifier: MIT
// The Action service: Action-Request (tag C3, six variants) and Action-Response (tag C7, four). Like
// variants have other tags in the response: next block is 2 in the request and 4 in the response,
// parameter block 6 in the request and 2 in the response.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// ActionRequest: normal 1, for next p-block 2, with list 3, with first p-block 4, with list and first
// p-block 5, with p-block 6.
extern const TChoiceClass T_ActionRequest;
// ActionResponse: normal 1, with p-block 2, with list 3, for next p-block 4.
extern const TChoiceClass T_ActionResponse;

} // namespace tessera
