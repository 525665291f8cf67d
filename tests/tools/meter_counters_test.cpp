// SPDX-License-Identifier: MIT
// The simulated meter keeps the last invocation counter of each client system title, across
// associations, while it runs: two clients with their own counters are both served, and each is held
// to its own counter.
#include "meter_apdus.h"

namespace toolstest {
namespace {

const Bytes kOtherTitle = Hex("4D4D4D0000BC614F");
const Bytes kGetRegister = Hex("C001C100030100010800FF0200");

class MeterCountersTest : public ::testing::Test {
protected:
    static dlmsmeter::MeterConfig Config() {
        dlmsmeter::MeterConfig config;
        config.Ciphered = true;
        config.Security = {kMeterTitle, kEkText, kAkText};
        return config;
    }
    // The AARE's result: 0 accepted, 1 refused.
    uint8_t Associate(const Bytes &title, uint32_t ic) {
        link_.Exchange(Hex("6203800100"));
        const Bytes aarq = Aarq(Concat({Context(3), Tlv(0xA6, Tlv(0x04, title)),
                                        UserInformation(Tlv(0x21, Seal(title, ic, Hex("01000000065F1F0400007E1F04B0"))))}));
        const Bytes result = Fields(link_.Exchange(aarq)).at(0xA2);
        return result.size() == 3 ? result[2] : 0xFF;
    }
    Bytes Get(const Bytes &title, uint32_t ic) { return link_.Exchange(Tlv(0xC8, Seal(title, ic, kGetRegister))); }
    MeterLink link_{Config()};
};

TEST_F(MeterCountersTest, EachClientSystemTitleHasItsOwnCounter) {
    ASSERT_EQ(link_.Connected().Code, 0);
    ASSERT_EQ(Associate(kClientTitle, 10), 0);
    EXPECT_EQ(Get(kClientTitle, 11)[0], 0xCC);
    // A second client starts low: its own counters are new to the meter.
    ASSERT_EQ(Associate(kOtherTitle, 1), 0);
    EXPECT_EQ(Get(kOtherTitle, 2)[0], 0xCC);
    // The first client is still held to its counter, in the AARQ and after it.
    EXPECT_EQ(Associate(kClientTitle, 5), 1);
    ASSERT_EQ(Associate(kClientTitle, 12), 0);
    EXPECT_EQ(Get(kClientTitle, 12), Hex("D80106 0000000D"));
    EXPECT_EQ(Get(kClientTitle, 13)[0], 0xCC);
    // And so is the second.
    EXPECT_EQ(Associate(kOtherTitle, 2), 1);
    ASSERT_EQ(Associate(kOtherTitle, 3), 0);
    EXPECT_EQ(Get(kOtherTitle, 3), Hex("D80106 00000004"));
}

} // namespace
} // namespace toolstest
