// SPDX-License-Identifier: MIT
// The clock's counter against values worked out apart from the library (Python floats are IEEE doubles):
// rows chosen where a different order of the double operations truncates to another value, and rows on
// the month and year boundaries of the day number.
#include "ferrule/invocation_counter.h"
#include "support.h"

namespace ferrule_test {
namespace {

struct ClockRow {
    const char *why;
    ferrule::LocalTime time;
    std::uint32_t value;
};

TEST(ClockCounter, OrderOfOperationsAndCalendar) {
    const ClockRow rows[] = {
        // 86400 * 5 taken first gives one less here.
        {"86400 * (...) * 5, not (86400 * 5) * (...)", {2012, 1, 1, 0, 6, 38}, 116209990u},
        {"86400 * (...) * 5, not (86400 * 5) * (...)", {2023, 3, 1, 0, 1, 34}, 1877472470u},
        {"86400 * (...) * 5, not (86400 * 5) * (...)", {2037, 12, 31, 0, 1, 7}, 4218480335u},
        // Subtracting 40640 before adding S / 86400 gives one less here, exact integers one more below.
        {"D + S / 86400 first, then - 40640", {2012, 1, 1, 0, 0, 1}, 116208005u},
        {"the truncated double, not 5 * seconds", {2020, 7, 15, 0, 0, 5}, 1463184024u},
        // Day numbers across month and year ends, leap and common years.
        {"common year: February has 28 days", {2023, 2, 28, 23, 59, 59}, 1877471994u},
        {"common year: March 1", {2023, 3, 1, 0, 0, 0}, 1877472000u},
        {"last second of a year", {2023, 12, 31, 23, 59, 59}, 2009663994u},
        {"first second of a leap year", {2024, 1, 1, 0, 0, 0}, 2009664000u},
        {"last day of a leap year", {2024, 12, 31, 12, 0, 0}, 2167560000u},
        {"leap day", {2016, 2, 29, 0, 4, 45}, 772849425u},
        {"the second before 2011-04-07", {2011, 4, 6, 23, 59, 59}, 0u},
    };
    for (const ClockRow &r : rows)
        EXPECT_EQ(ferrule::ClockCounter(r.time), r.value)
            << r.why << ": " << r.time.year << "-" << r.time.month << "-" << r.time.day << " " << r.time.hour
            << ":" << r.time.minute << ":" << r.time.second;
}

} // namespace
} // namespace ferrule_test
