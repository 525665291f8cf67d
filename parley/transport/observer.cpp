// SPDX-License-Identifier: MIT
#include "parley/transport/observer.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace parley {
namespace {

// Passes traced byte strings to the host's callback, stamped with both clocks in nanoseconds, and
// hides the secret when it occurs in the data. Without a match the event points at the caller's
// bytes and carries no mask. With one it points at member buffers that later calls reuse, and the
// masked copy is zeroed after the callback, so the host must copy what it keeps.
int64_t Now(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

void Observer::Trace(ParleyTraceKind kind, const uint8_t *data, size_t size) {
    if (!trace_) return;
    ParleyTraceEvent event{};
    event.Kind = kind;
    event.MonotonicNs = Now(CLOCK_MONOTONIC);
    event.WallClockNs = Now(CLOCK_REALTIME);
    event.Bytes = data;
    event.Size = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
    if (!secret_.empty()) {
        const auto found = std::search(data, data + size, secret_.begin(), secret_.end());
        if (found != data + size) {
            masked_.assign(data, data + size);
            mask_.assign(size, 0);
            const auto hide = [this](size_t at, size_t count) {
                std::fill_n(masked_.begin() + static_cast<std::ptrdiff_t>(at), count, '*');
                std::fill_n(mask_.begin() + static_cast<std::ptrdiff_t>(at), count, 1);
            };
            // The search runs over the original bytes and moves on by one, so overlapping matches
            // are hidden too: aa in aaa covers all three.
            for (auto at = found; at != data + size; at = std::search(at + 1, data + size, secret_.begin(), secret_.end()))
                hide(static_cast<size_t>(at - data), secret_.size());
            // The frame check sequence of an HDLC frame is a function of the secret too.
            const bool frame = kind <= PARLEY_TRACE_FRAME_IN && size >= 5 && data[0] == 0x7E && data[size - 1] == 0x7E;
            // In a 20-byte frame this hides bytes 17 and 18, counted from 0, and leaves the
            // closing flag at 19.
            if (frame) hide(size - 3, 2);
            event.Bytes = masked_.data();
            event.Mask = mask_.data();
        }
    }
    trace_(context_, &event);
    if (event.Mask) std::fill(masked_.begin(), masked_.end(), 0);
}

} // namespace parley
