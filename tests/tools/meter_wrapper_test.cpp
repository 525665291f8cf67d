// SPDX-License-Identifier: MIT
// The simulated meter in wrapper mode keeps serving after a client's bad header: another version
// closes that connection, a message for another wPort is skipped, a message that never completes is
// given up, and the next client is served.
#include "meter_apdus.h"
#include "meter_socket.h"

namespace toolstest {
namespace {

constexpr int kWait = 10000; // ms; a bound on waits that end much sooner

// The AARE of an accepted plain association, wrapped from wPort 1 to wPort 16.
void ExpectServed(MeterPeer &peer) {
    peer.Send(Wrapped(16, 1, PlainAarq()));
    const Bytes header = peer.Read(8, kWait);
    ASSERT_EQ(header.size(), 8u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 6), Hex("0001 0001 0010"));
    const Bytes aare = peer.Read(size_t(header[6] << 8 | header[7]), kWait);
    EXPECT_EQ(Fields(aare).at(0xA2), Hex("020100"));
}

TEST(MeterWrapperTest, BadHeadersDoNotStopTheMeter) {
    const auto meter = StartMeter({"--tcp", "0", "--wrapper"});
    ASSERT_TRUE(meter->Started());
    struct Case {
        const char *What;
        Bytes Sent;
    };
    const Case cases[] = {
        {"version 2", Hex("0002 0010 0001 0005 6203800100")},
        {"version 0 and noise", Hex("0000 FFFF FFFF FFFF 00112233445566778899")},
        // 1000 bytes announced, ten sent, then nothing
        {"a length that never comes", Concat({Hex("0001 0010 0001 03E8"), Bytes(10, 0xAA)})},
    };
    for (const Case &c : cases) {
        MeterPeer peer(meter->FirstLine());
        ASSERT_TRUE(peer.Connected()) << c.What;
        peer.Send(c.Sent);
        EXPECT_TRUE(peer.Closed(kWait)) << c.What;
        MeterPeer next(meter->FirstLine());
        ExpectServed(next);
    }
}

TEST(MeterWrapperTest, MessagesForOtherPortsAreSkipped) {
    const auto meter = StartMeter({"--tcp", "0", "--wrapper", "--client", "16"});
    ASSERT_TRUE(meter->Started());
    MeterPeer peer(meter->FirstLine());
    // To another logical device, and from another client: no answer; then the meter's own.
    peer.Send(Concat({Wrapped(16, 2, PlainAarq()), Wrapped(17, 1, PlainAarq())}));
    ExpectServed(peer);
    // A request longer than the meter's maximum receive PDU (1024) is read whole and refused.
    Bytes set = Hex("C101C1 0001 0000800000FF 02 00 09 8207D0");
    set.resize(set.size() + 2000, 0x11);
    peer.Send(Wrapped(16, 1, set));
    EXPECT_EQ(peer.Read(11, kWait), Hex("0001 0001 0010 0003 D80104"));
}

} // namespace
} // namespace toolstest
