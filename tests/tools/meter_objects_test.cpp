// SPDX-License-Identifier: MIT
// The simulated meter's object model as a client reads it: the load profile by range and by entry,
// its capture objects, registers with their scalers and units, the object list of the association,
// and the clock's deviation with either sign.
#include <cstdlib>

#include "meter_apdus.h"

namespace toolstest {
namespace {

const Bytes kClockColumn = Hex("0204 120008 09060000010000FF 0F02 120000");
const Bytes kValueColumn = Hex("0204 120003 09060100010800FF 0F02 120000");

// A Get of the profile's buffer with selective access.
Bytes GetProfile(uint8_t selector, const Bytes &parameters) {
    return Concat({Hex("C001C1 0007 0100630100FF 02 01"), {selector}, parameters});
}

// The range descriptor on the clock column, from and to as date-times, with the columns selected.
Bytes Range(const char *from, const char *to, const Bytes &columns = Hex("0100")) {
    return Concat({Hex("0204"), kClockColumn, Hex("090C"), Hex(from), Hex("090C"), Hex(to), columns});
}

Bytes Entries(uint32_t from, uint32_t to, uint16_t fromColumn, uint16_t toColumn) {
    return Concat({Hex("0204 06"), Counter(from), Hex("06"), Counter(to), Hex("12"),
                   {uint8_t(fromColumn >> 8), uint8_t(fromColumn)}, Hex("12"), {uint8_t(toColumn >> 8), uint8_t(toColumn)}});
}

// Rows [first, first + count) with only the energy value.
Bytes ValuesOnly(unsigned first, unsigned count) {
    Bytes out{0x01, uint8_t(count)};
    for (unsigned row = first; row < first + count; ++row)
        out = Concat({out, Hex("0201 06"), Counter(1000 + 25 * row)});
    return out;
}

class MeterObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(link_.Connected().Code, 0);
        link_.Exchange(Aarq(Concat({Context(1), UserInformation(InitiateRequest(0x007E1F, 0xFFFF))})));
    }
    MeterLink link_{dlmsmeter::MeterConfig{}};
};

TEST_F(MeterObjectsTest, ProfileByRangeAndByEntry) {
    struct Case {
        const char *What;
        Bytes Request;
        Bytes Value;
    };
    const Case cases[] = {
        {"01:00 to 02:00 UTC, both included",
         GetProfile(1, Range("07EA0101 04 010000 00 8000 00", "07EA0101 04 020000 00 8000 00")), ExpectedProfile(5, 4)},
        {"the same in Paris time, deviation -60",
         GetProfile(1, Range("07EA0101 04 020000 00 FFC4 00", "07EA0101 04 030000 00 FFC4 00")), ExpectedProfile(5, 4)},
        {"bounds between rows: 01:05 to 01:40", GetProfile(1, Range("07EA0101 04 010500 00 8000 00", "07EA0101 04 012800 00 8000 00")),
         ExpectedProfile(2, 5)},
        {"the value column only",
         GetProfile(1, Range("07EA0101 04 010000 00 8000 00", "07EA0101 04 011E00 00 8000 00", Concat({Hex("0101"), kValueColumn}))),
         ValuesOnly(4, 3)},
        {"after the last row", GetProfile(1, Range("07EA0301 FF 000000 00 8000 00", "07EA0302 FF 000000 00 8000 00")),
         Hex("0100")},
        {"entries 2 and 3, column 2", GetProfile(2, Entries(2, 3, 2, 2)), ValuesOnly(1, 2)},
        {"entry 239 to the last", GetProfile(2, Entries(239, 0, 1, 0)), ExpectedProfile(2, 238)},
        {"entries past the end are cut", GetProfile(2, Entries(240, 1000, 1, 2)), ExpectedProfile(1, 239)},
        {"from past the end", GetProfile(2, Entries(241, 0, 1, 0)), Hex("0100")},
    };
    for (const Case &c : cases) {
        unsigned blocks = 0;
        const Bytes answer = link_.Exchange(c.Request);
        const Bytes value = answer.size() > 4 && answer[1] == 0x02
                                ? GetInBlocks(link_, c.Request, &blocks)
                                : Bytes(answer.begin() + std::min<ptrdiff_t>(4, ptrdiff_t(answer.size())), answer.end());
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), Hex("C401C1")) << c.What;
        EXPECT_EQ(value, c.Value) << c.What;
    }
    // Parameters the profile cannot take.
    EXPECT_EQ(link_.Exchange(GetProfile(3, Hex("00"))), Hex("C401C101FA"));                      // other-reason
    EXPECT_EQ(link_.Exchange(GetProfile(2, Hex("0202 0600000001 0600000002"))), Hex("C401C1010C"));        // type-unmatched
    EXPECT_EQ(link_.Exchange(GetProfile(2, Entries(0, 2, 1, 2))), Hex("C401C1010C"));           // entries from 1
    EXPECT_EQ(link_.Exchange(Hex("C001C1 0003 0100010800FF 02 01 02 0204 0600000001 0600000001 120001 120000")),
              Hex("C401C10103")); // no selective access on a register
}

TEST_F(MeterObjectsTest, CaptureObjectsRegistersAndObjectList) {
    EXPECT_EQ(link_.Exchange(Hex("C001C1 0007 0100630100FF 03 00")), Concat({Hex("C401C100 0102"), kClockColumn, kValueColumn}));
    // Value and scaler-unit of each register: Wh, varh, W, V with scaler -1, A with scaler -2.
    EXPECT_EQ(link_.Exchange(Hex("C003C1 0A"
                                 " 0003 0100010800FF 02 00  0003 0100010800FF 03 00"
                                 " 0003 0100030800FF 02 00  0003 0100030800FF 03 00"
                                 " 0003 0100010700FF 02 00  0003 0100010700FF 03 00"
                                 " 0003 0100200700FF 02 00  0003 0100200700FF 03 00"
                                 " 0003 01001F0700FF 02 00  0003 01001F0700FF 03 00")),
              Hex("C403C1 0A 00 0600BC614E 00 02020F00161E 00 060006F855 00 02020F001620 00 05000005DC 00 02020F00161B"
                  " 00 1208FD 00 02020FFF1623 00 120200 00 02020FFE1621"));
    // The object list: nine objects, the clock first with its nine attributes (2 writable) and six methods.
    const Bytes list = link_.Exchange(Hex("C001C1 000F 0000280000FF 02 00"));
    const Bytes head = Hex("C401C100 0109 0204 120008 1100 09060000010000FF 0202 0109 0203 0F01 1601 00 0203 0F02 1603 00");
    ASSERT_GE(list.size(), head.size());
    EXPECT_EQ(Bytes(list.begin(), list.begin() + ptrdiff_t(head.size())), head);
    for (const char *entry : {"0204 120003 1100 09060100010800FF", "0204 120007 1101 09060100630100FF",
                              "0204 120001 1100 09060000800000FF", "0204 12000F 1101 09060000280000FF"}) {
        const Bytes e = Hex(entry);
        EXPECT_NE(std::search(list.begin(), list.end(), e.begin(), e.end()), list.end()) << entry;
    }
}

TEST(MeterClockTest, DeviationWithEitherSign) {
    const char *saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    struct Case {
        dlmsmeter::DeviationSign Sign;
        const char *Clock; // 2026-01-15 13:00 in Paris (12:00 UTC)
    };
    for (const Case c : {Case{dlmsmeter::DeviationSign::Standard, "07EA010F040D000000FFC400"},
                         Case{dlmsmeter::DeviationSign::LocalMinusUtc, "07EA010F040D000000003C00"}}) {
        dlmsmeter::MeterConfig config;
        config.Deviation = c.Sign;
        MeterLink link(config, 16, [] { return std::time_t(1768478400); });
        ASSERT_EQ(link.Connected().Code, 0);
        link.Exchange(Aarq(Concat({Context(1), UserInformation(InitiateRequest(0x007E1F, 1200))})));
        EXPECT_EQ(link.Exchange(Hex("C001C100080000010000FF0200")), Concat({Hex("C401C100090C"), Hex(c.Clock)}));
    }
    if (previous.empty())
        unsetenv("TZ");
    else
        setenv("TZ", previous.c_str(), 1);
    tzset();
}

} // namespace
} // namespace toolstest
