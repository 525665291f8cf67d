// SPDX-License-Identifier: MIT
// The line under a link: a channel read through a small buffer, with the session's time limits on
// every wait (the first byte of an answer, each further byte, the call, the session), a bound on the
// bytes one call may receive, and the trace of what went out. A wait that runs out, a dropped line
// or the bound is remembered, so that a link reached through callbacks that must not throw can
// report it once the callback has returned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "parley/failure.h"
#include "parley/transport/channel.h"
#include "parley/transport/deadline.h"
#include "parley/transport/observer.h"

namespace parley {

struct Timing {
    int32_t FirstByteMs = 3000;
    int32_t InterByteMs = 500;
    int32_t CallMs = 120000;
    int32_t SessionMs = 0;
    int64_t MaxResponseBytes = 16 << 20;
};

class Line {
public:
    Line(std::unique_ptr<Channel> channel, const Timing &timing, Observer &observer)
        : channel_(std::move(channel)), timing_(timing), observer_(observer) {}

    Deadlines &Limits() { return limits_; }
    const Timing &Times() const { return timing_; }
    Observer &Watch() { return observer_; }

    // A new call: its time limit starts and its received bytes count from 0.
    void BeginCall() {
        limits_.StartCall(timing_.CallMs);
        received_ = 0;
        problem_.reset();
    }
    // Writes the bytes (traced as one frame out); the next byte read is the first of an answer.
    void Send(const uint8_t *data, size_t size);
    // One byte of an answer, or false when none came in time (or the line failed: see Problem).
    bool ReceiveByte(uint8_t &byte) {
        if (begin_ < end_ && received_ < timing_.MaxResponseBytes && !problem_) {
            ++received_;
            awaitingFirst_ = timedOut_ = false;
            byte = buffer_[begin_++];
            return true;
        }
        return ReceiveSlowly(byte);
    }
    // Drops what is waiting to be read.
    void Drain();

    // The first failure met since the call began, if any.
    const std::optional<Failure> &Problem() const { return problem_; }
    void Note(Failure failure) {
        if (!problem_) problem_ = std::move(failure);
    }
    [[noreturn]] void ThrowTimeout(const char *what) const;
    int64_t Received() const { return received_; }
    // True when the last wait for a byte ran out.
    bool TimedOut() const { return timedOut_; }

private:
    bool ReceiveSlowly(uint8_t &byte);
    std::unique_ptr<Channel> channel_;
    Timing timing_;
    Observer &observer_;
    Deadlines limits_;
    uint8_t buffer_[1024];
    size_t begin_ = 0, end_ = 0;
    bool awaitingFirst_ = true;
    bool timedOut_ = false;
    int64_t received_ = 0;
    std::optional<Failure> problem_;
};

} // namespace parley
