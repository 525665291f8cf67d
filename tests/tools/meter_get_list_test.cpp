// SPDX-License-Identifier: MIT
// Get-Request-With-List on the simulated meter: each item answered with its own get-data-result
// (a value or a data-access-result), in one Get-Response-With-List when it fits and otherwise in
// data blocks whose raw data is the encoded result list (count and results); without block
// transfer in the negotiated conformance an answer too long is refused as pdu-too-long.
#include <cstdlib>
#include <ctime>

#include "meter_apdus.h"

namespace toolstest {
namespace {

constexpr uint32_t kProposed = 0x007E1F; // bits 9 to 14 and 19 to 23
constexpr uint32_t kWithoutBlockTransferWithGet = kProposed & ~0x001000u;

// Paris time as a POSIX rule, so that no time zone database is needed; restored afterwards.
class ParisTime {
public:
    ParisTime() {
        if (const char *tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    ~ParisTime() {
        if (saved_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved_.c_str(), 1);
        tzset();
    }

private:
    std::string saved_;
};

Bytes Associate(MeterLink &link, uint32_t conformance, uint16_t maxPdu) {
    return link.Exchange(Aarq(Concat({Context(1), UserInformation(InitiateRequest(conformance, maxPdu))})));
}

// The clock, an object the meter does not have, the load profile: all attribute 2.
const Bytes kClockUnknownProfile =
    Hex("C003C103 0008 0000010000FF 02 00 0001 0000636363FF 02 00 0007 0100630100FF 02 00");

TEST(MeterGetListTest, ListInDataBlocksCarriesTheEncodedResultList) {
    ParisTime paris;
    dlmsmeter::MeterConfig config;
    config.ProfileEntries = 300;
    MeterLink link(config, 16, [] { return std::time_t(1784115930); }); // 2026-07-15 11:45:30 UTC
    ASSERT_EQ(link.Connected().Code, 0) << link.Connected().Message;
    Associate(link, kProposed, 512); // 500 bytes of raw data and 12 of header fill a 512-byte APDU
    const Bytes first = link.Exchange(kClockUnknownProfile);
    // Block 1, not the last, raw data of 500 bytes: the count 3, the clock (13:45:30 on Wednesday,
    // deviation -120 minutes: UTC = local - 2 h, daylight saving), object-undefined, then the
    // profile's array of 300 rows.
    const Bytes head = Hex("C402C1 00 00000001 00 8201F4 03 00 090C 07EA070F030D2D1E00FF8880 01 04 00 01 82012C");
    ASSERT_EQ(first.size(), 512u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    unsigned blocks = 0;
    const Bytes raw = GetInBlocks(link, kClockUnknownProfile, &blocks);
    EXPECT_EQ(raw, Concat({Hex("03 00 090C 07EA070F030D2D1E00FF8880 01 04 00"), ExpectedProfile(300)}));
    EXPECT_EQ(blocks, (raw.size() + 499) / 500);
}

TEST(MeterGetListTest, ShortListInOneResponse) {
    MeterLink link(dlmsmeter::MeterConfig{});
    ASSERT_EQ(link.Connected().Code, 0);
    Associate(link, kProposed, 1200);
    struct Case {
        const char *Request, *Response;
    };
    const Case cases[] = {
        // The energy register's value and the voltage's scaler and unit (-1, V).
        {"C003C102 0003 0100010800FF 02 00 0003 0100200700FF 03 00", "C403C102 00 0600BC614E 00 02020FFF1623"},
        // Items that fail each with their own result: wrong class, unknown attribute.
        {"C003C102 0004 0100010800FF 02 00 0003 0100010800FF 09 00", "C403C102 01 09 01 03"},
        // An item with selective access: rows 2 and 3 of the profile, both columns.
        {"C003C101 0007 0100630100FF 02 01 02 0204 0600000002 0600000003 120001 120000", nullptr},
        // No items.
        {"C003C100", "C403C100"},
    };
    for (const Case &c : cases) {
        const Bytes expected = c.Response ? Hex(c.Response) : Concat({Hex("C403C101 00"), ExpectedProfile(2, 1)});
        EXPECT_EQ(link.Exchange(Hex(c.Request)), expected) << c.Request;
    }
}

TEST(MeterGetListTest, TooLongWithoutBlockTransferIsRefused) {
    MeterLink link(dlmsmeter::MeterConfig{});
    ASSERT_EQ(link.Connected().Code, 0);
    // The negotiated conformance in the AARE lacks block transfer with get (bit 11).
    const auto fields = Fields(Associate(link, kWithoutBlockTransferWithGet, 1200));
    EXPECT_EQ(fields.at(0xBE), Hex("040E 0800065F1F0400000E1D04000007"));
    EXPECT_EQ(link.Exchange(kClockUnknownProfile), Hex("D80104")); // pdu-too-long
    EXPECT_EQ(link.Exchange(Hex("C001C100070100630100FF0200")), Hex("D80104"));
    // What fits is answered as before.
    EXPECT_EQ(link.Exchange(Hex("C003C101 0003 0100010800FF 02 00")), Hex("C403C101 00 0600BC614E"));
}

} // namespace
} // namespace toolstest
