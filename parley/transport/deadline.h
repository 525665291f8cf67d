// SPDX-License-Identifier: MIT
// The time limits of a session: one for the whole session and one for the current call, both on the
// monotonic clock. A wait asks how long it may last at most.
#pragma once

#include <chrono>
#include <cstdint>

namespace parley {

using Clock = std::chrono::steady_clock;

class Deadlines {
public:
    void StartSession(int32_t sessionMs) { session_ = Limit(sessionMs); }
    void StartCall(int32_t callMs) { call_ = Limit(callMs); }
    void EndSession() { session_ = Clock::time_point::max(); }

    // wantMs bounded by both limits; 0 once either has passed.
    int Bound(int wantMs) const {
        const auto now = Clock::now();
        const auto end = call_ < session_ ? call_ : session_;
        if (end == Clock::time_point::max()) return wantMs;
        if (now >= end) return 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
        return left < wantMs ? static_cast<int>(left) : wantMs;
    }
    bool Passed() const { return Clock::now() >= (call_ < session_ ? call_ : session_); }
    // True when the session's limit, not the call's, is the one that ran out.
    bool SessionPassed() const { return Clock::now() >= session_; }

private:
    static Clock::time_point Limit(int32_t ms) {
        return ms > 0 ? Clock::now() + std::chrono::milliseconds(ms) : Clock::time_point::max();
    }
    Clock::time_point call_ = Clock::time_point::max();
    Clock::time_point session_ = Clock::time_point::max();
};

} // namespace parley
