// SPDX-License-Identifier: MIT
// The exchange of one request APDU for one response APDU in numbered information frames, segmented in
// both directions, with RR/RNR flow control, polls after silence and retransmission on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sextant/context.h"

namespace sextant {

// More than this many retries in a row fail the exchange with "Retry count exceeded". A poll after
// silence or a damaged answer counts 1; a retransmission asked for by an RR counts 2 (1 when the RR is
// read, 1 when the frame is sent again).
inline constexpr int kMaxRetries = 3;

// More than this many RR frames sent in a row without a new I frame sent or an I frame received fail
// the exchange with "Poll limit exceeded": it bounds a server that answers every poll with RNR, or with
// RR and never the response.
inline constexpr int kMaxPollsWithoutIFrame = 255;

// Sends the request (length bytes, 0 allowed) behind E6 E6 00 and appends the response APDU, without
// its E6 E7 00, to response. Throws the texts of the exchange; V(S) and V(R) keep the values reached.
void Exchange(HDLCContext &context, const uint8_t *request, size_t length, std::vector<uint8_t> &response);

} // namespace sextant
