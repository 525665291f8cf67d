// SPDX-License-Identifier: MIT
#include "ferrule/invocation_counter.h"

#include <atomic>
#include <ctime>

#include "ferrule/exception.h"

namespace ferrule {
namespace {

// Turns local time into a 32-bit counter and hands out rising values. The replaceable clock source
// fills a LocalTime, which becomes a day number and then five ticks per second. That result is
// used only when it exceeds the last value handed out, kept in a shared atomic. The atomic lives
// in memory, so a new process starts from the clock alone.
bool SystemClock(LocalTime &now) {
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    if (seconds == static_cast<std::time_t>(-1) || localtime_r(&seconds, &parts) == nullptr) return false;
    now = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}

std::atomic<ClockSource> clock_source{SystemClock};
std::atomic<std::uint32_t> last_counter{0};

bool IsLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1899-12-30 (day 0) to the date.
long long DayNumber(const LocalTime &now) {
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const long long y = now.year - 1LL;
    long long day_of_year = now.day;
    for (int m = 1; m < now.month && m <= 12; ++m)
        day_of_year += kMonthDays[m - 1] + (m == 2 && IsLeapYear(now.year));
    // For 1899-12-30, y is 1898 and the year terms give 693230; adding day 364 and subtracting
    // 693594 leaves 0.
    return y * 365 + y / 4 - y / 100 + y / 400 + day_of_year - 693594;
}

} // namespace

void SetClockSource(ClockSource source) noexcept {
    clock_source.store(source != nullptr ? source : SystemClock);
}

std::uint32_t ClockCounter(const LocalTime &now) noexcept {
    const double days = static_cast<double>(DayNumber(now));
    const double seconds = now.hour * 3600.0 + now.minute * 60.0 + now.second;
    const double v = 86400.0 * (days + seconds / 86400.0 - 40640.0) * 5.0;
    // Both range checks must precede the cast, since converting an out-of-range double to an
    // integer is undefined.
    if (!(v >= 0.0)) return 0;
    if (v >= 4294967296.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

std::uint32_t NextInvocationCounter() {
    LocalTime now{};
    if (!clock_source.load()(now)) throw Exception("Clock unavailable");
    const std::uint32_t from_clock = ClockCounter(now);
    std::uint32_t last = last_counter.load();
    for (;;) {
        std::uint32_t next = from_clock;
        if (next <= last) {
            if (last == 0xFFFFFFFFu) throw Exception("Invocation counter exhausted");
            next = last + 1;
        }
        // A failed exchange reloads last, so the next pass compares again: with from_clock and
        // last both 1000, next is 1001.
        if (last_counter.compare_exchange_weak(last, next)) return next;
    }
}

std::uint32_t LastInvocationCounter() noexcept {
    return last_counter.load();
}

void SetLastInvocationCounter(std::uint32_t value) noexcept {
    last_counter.store(value);
}

} // namespace ferrule
