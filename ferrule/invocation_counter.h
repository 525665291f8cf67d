// SPDX-License-Identifier: MIT
// The invocation counter that Cipher takes from the local clock, and the clock seam behind it.
#pragma once

#include <cstdint>

namespace ferrule {

struct LocalTime {
    int year, month, day;     // Gregorian date, month 1-12
    int hour, minute, second; // local time of day
};

// Reads the local time; returns false when it cannot be read.
using ClockSource = bool (*)(LocalTime &now);

// Replaces the clock for all later calls (tests set the time with it); nullptr restores the system clock.
void SetClockSource(ClockSource source) noexcept;

// The clock's value: V = 86400 * (D + S / 86400 - 40640) * 5 in double precision, in this order, with
// D the day number counted from 1899-12-30 and S the seconds of the day, truncated toward zero. Five
// times the seconds since 2011-04-07 00:00:00. Before that date it gives 0; once V no longer fits 32
// bits (from 2038-06-26 01:17:39) it gives 0xFFFFFFFF, never a wrapped smaller value.
std::uint32_t ClockCounter(const LocalTime &now) noexcept;

// The next counter for Cipher: the clock's value, or the last counter + 1 when the clock's value is not
// greater. The last counter is replaced by an atomic compare-and-swap, so concurrent calls always get
// distinct, increasing counters. Throws "Invocation counter exhausted" when 0xFFFFFFFF was handed out
// already, "Clock unavailable" when the clock cannot be read.
std::uint32_t NextInvocationCounter();

// The last counter handed out (0 when the library is loaded); tests may set it.
std::uint32_t LastInvocationCounter() noexcept;
void SetLastInvocationCounter(std::uint32_t value) noexcept;

} // namespace ferrule
