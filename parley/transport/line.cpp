// SPDX-License-Identifier: MIT
#include "parley/transport/line.h"

namespace parley {

// Sends requests and hands out the answer byte by byte, under time limits and a byte bound. Send
// makes the next wait use the first-byte time; once a byte has arrived, the inter-byte time
// applies. ReceiveSlowly refills the buffer and records read failures instead of throwing, and a
// recorded one blocks further bytes until a new call begins.
void Line::Send(const uint8_t *data, size_t size) {
    observer_.Trace(PARLEY_TRACE_FRAME_OUT, data, size);
    channel_->Write(data, size, limits_.Bound(timing_.FirstByteMs > 5000 ? timing_.FirstByteMs : 5000));
    awaitingFirst_ = true;
}

bool Line::ReceiveSlowly(uint8_t &byte) {
    if (problem_) return false;
    if (begin_ == end_) {
        const int wait = limits_.Bound(awaitingFirst_ ? timing_.FirstByteMs : timing_.InterByteMs);
        if (wait <= 0) {
            timedOut_ = true;
            Note({PARLEY_TRANSPORT, PARLEY_TRANSPORT_TIMEOUT, 0, ""});
            return false;
        }
        try {
            end_ = channel_->Read(buffer_, sizeof buffer_, wait);
        } catch (Failure &failure) {
            Note(std::move(failure));
            end_ = 0;
            return false;
        }
        begin_ = 0;
        if (end_ == 0) {
            timedOut_ = true;
            // A pause that merely ran out is not recorded, so the link can still read again; a
            // passed call or session limit is final for the call.
            if (limits_.Passed()) Note({PARLEY_TRANSPORT, PARLEY_TRANSPORT_TIMEOUT, 0, ""});
            return false;
        }
    }
    // An answer of exactly the limit still passes: with a limit of 100, byte 101 is the one
    // refused.
    if (++received_ > timing_.MaxResponseBytes) {
        Note({PARLEY_LIMIT, 0, 0,
              "the meter's answer exceeds the largest response accepted (" +
                  std::to_string(timing_.MaxResponseBytes) + " bytes)"});
        return false;
    }
    awaitingFirst_ = false;
    timedOut_ = false;
    byte = buffer_[begin_++];
    return true;
}

void Line::Drain() {
    begin_ = end_ = 0;
    uint8_t scratch[256];
    try {
        while (channel_->Read(scratch, sizeof scratch, 0) > 0) {}
    } catch (Failure &failure) {
        Note(std::move(failure));
    }
}

void Line::ThrowTimeout(const char *what) const {
    // Passed is also true for the session's limit, so that one must be tested first to be named
    // correctly.
    if (limits_.SessionPassed())
        Fail(PARLEY_TRANSPORT, std::string(what) + ": the session's time limit of " +
                                   std::to_string(timing_.SessionMs) + " ms ran out",
             PARLEY_TRANSPORT_TIMEOUT);
    if (limits_.Passed())
        Fail(PARLEY_TRANSPORT,
             std::string(what) + ": the call's time limit of " + std::to_string(timing_.CallMs) + " ms ran out",
             PARLEY_TRANSPORT_TIMEOUT);
    Fail(PARLEY_TRANSPORT,
         std::string(what) + ": no answer within " + std::to_string(timing_.FirstByteMs) + " ms",
         PARLEY_TRANSPORT_TIMEOUT);
}

} // namespace parley
