// SPDX-License-Identifier: MIT
// The invocation counter of Cipher, driven through the clock seam: the clock's value, the rule
// "strictly greater than the last", the end of the 32-bit range, and concurrent callers.
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "ferrule.h"
#include "ferrule/invocation_counter.h"
#include "support.h"

namespace ferrule_test {
namespace {

using ferrule::LocalTime;

// The time the fake clock reports; a clock that fails when `clock_fails` is set.
LocalTime now_for_test{};
std::atomic<bool> clock_fails{false};

bool FakeClock(LocalTime &now) {
    now = now_for_test;
    return !clock_fails.load();
}

const ByteString kTitle = Hex("4D4D4D0000BC614E");
const char kEk[] = "000102030405060708090A0B0C0D0E0F";
const char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";

class Counter : public testing::Test {
protected:
    void SetUp() override {
        ferrule::SetClockSource(FakeClock);
        ferrule::SetLastInvocationCounter(0);
        clock_fails = false;
    }
    void TearDown() override {
        ferrule::SetClockSource(nullptr);
        ferrule::SetLastInvocationCounter(0);
    }

    // Calls Cipher and returns the counter from the frame's security header (or the error text).
    static std::uint32_t CipherCounter(std::uint32_t capacity = 64, std::string *error = nullptr) {
        const std::uint8_t apdu[3] = {0xC0, 0x01, 0x81};
        std::uint8_t frame[64] = {};
        std::uint32_t size = capacity;
        CipherResult result{};
        Cipher(0x30, apdu, 3, kTitle.data(), kEk, kAk, frame, &size, &result);
        if (error != nullptr) *error = result.Success == 1 ? "" : result.Message;
        return std::uint32_t(frame[1]) << 24 | frame[2] << 16 | frame[3] << 8 | frame[4];
    }
};

struct ClockCase {
    LocalTime time;
    std::uint32_t value;
};

// Known answers of V = 86400 * (D + S / 86400 - 40640) * 5 in double precision, truncated: the
// rounding of S / 86400 shows in the last digit of some seconds.
TEST(ClockCounter, KnownAnswers) {
    const ClockCase cases[] = {
        {{2011, 4, 7, 0, 0, 0}, 0},
        {{2011, 4, 7, 0, 0, 1}, 5},
        {{2024, 3, 1, 12, 0, 0}, 2035800000u},
        {{2024, 3, 1, 12, 0, 1}, 2035800005u},
        {{2024, 3, 1, 12, 0, 2}, 2035800009u},    // 2035800009.999999
        {{2024, 2, 29, 23, 59, 59}, 2035583994u}, // leap day; 2035583994.9999988
        {{2038, 6, 26, 1, 17, 38}, 0xFFFFFFFAu},
        {{2038, 6, 26, 1, 17, 39}, 0xFFFFFFFFu},
        {{2038, 6, 26, 1, 17, 40}, 0xFFFFFFFFu}, // no longer fits: stays at the top
        {{2100, 3, 1, 0, 0, 0}, 0xFFFFFFFFu},
        {{2000, 1, 1, 0, 0, 0}, 0}, // before 2011-04-07
    };
    for (const ClockCase &c : cases)
        EXPECT_EQ(ferrule::ClockCounter(c.time), c.value)
            << c.time.year << "-" << c.time.month << "-" << c.time.day << " " << c.time.hour << ":"
            << c.time.minute << ":" << c.time.second;
}

TEST_F(Counter, SameSecondNextSecondAndClockSetBack) {
    now_for_test = {2024, 3, 1, 12, 0, 0};
    EXPECT_EQ(CipherCounter(), 2035800000u);
    EXPECT_EQ(CipherCounter(), 2035800001u);
    now_for_test.second = 1;
    EXPECT_EQ(CipherCounter(), 2035800005u);
    now_for_test.hour = 11; // the clock set back by an hour
    EXPECT_EQ(CipherCounter(), 2035800006u);
    EXPECT_EQ(ferrule::LastInvocationCounter(), 2035800006u);
}

// Cipher0 neither reads nor changes the counter; a Cipher call that fails has used its counter.
TEST_F(Counter, Cipher0AndFailedCalls) {
    now_for_test = {2024, 3, 1, 12, 0, 0};
    EXPECT_EQ(CipherCounter(), 2035800000u);
    std::uint8_t frame[64];
    std::uint32_t size = sizeof frame;
    CipherResult result{};
    Cipher0(0x30, nullptr, 0, kTitle.data(), kEk, kAk, frame, &size, &result, 7);
    ASSERT_EQ(result.Success, 1);
    EXPECT_EQ(ferrule::LastInvocationCounter(), 2035800000u);

    std::string error;
    CipherCounter(10, &error);
    EXPECT_EQ(error, "CipheredFrame buffer too small");
    EXPECT_EQ(ferrule::LastInvocationCounter(), 2035800001u);
    EXPECT_EQ(CipherCounter(), 2035800002u);
}

// At the top of the range the counter never wraps to a smaller value: Cipher refuses instead.
TEST_F(Counter, EndOfTheRange) {
    now_for_test = {2040, 1, 1, 0, 0, 0};
    EXPECT_EQ(CipherCounter(), 0xFFFFFFFFu);
    std::string error;
    CipherCounter(64, &error);
    EXPECT_EQ(error, "Invocation counter exhausted");
    EXPECT_EQ(ferrule::LastInvocationCounter(), 0xFFFFFFFFu);

    now_for_test = {2024, 3, 1, 12, 0, 0};
    ferrule::SetLastInvocationCounter(0xFFFFFFFEu);
    EXPECT_EQ(CipherCounter(), 0xFFFFFFFFu);
    CipherCounter(64, &error);
    EXPECT_EQ(error, "Invocation counter exhausted");
}

TEST_F(Counter, ClockUnavailable) {
    clock_fails = true;
    std::string error;
    CipherCounter(64, &error);
    EXPECT_EQ(error, "Clock unavailable");
    EXPECT_EQ(ferrule::LastInvocationCounter(), 0u);
}

// Threads calling Cipher at the same moment (one clock second) never receive the same counter, and
// each thread sees its own counters rise.
TEST_F(Counter, ConcurrentCallersNeverShareACounter) {
    now_for_test = {2024, 3, 1, 12, 0, 0};
    constexpr int kThreads = 8, kCalls = 3000;
    std::vector<std::vector<std::uint32_t>> seen(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kCalls; ++i)
                seen[std::size_t(t)].push_back(CipherCounter());
        });
    go = true;
    for (auto &thread : threads)
        thread.join();

    std::set<std::uint32_t> all;
    for (const auto &counters : seen) {
        EXPECT_TRUE(std::is_sorted(counters.begin(), counters.end()) &&
                    std::adjacent_find(counters.begin(), counters.end()) == counters.end());
        all.insert(counters.begin(), counters.end());
    }
    EXPECT_EQ(all.size(), std::size_t(kThreads) * kCalls);
    EXPECT_EQ(*all.begin(), 2035800000u);
    EXPECT_EQ(*all.rbegin(), 2035800000u + kThreads * kCalls - 1);
}

} // namespace
} // namespace ferrule_test
