// SPDX-License-Identifier: MIT
// The IEC 62056-21 mode E opening of the simulated meter: the request, its identification, the
// acknowledgement choosing the rate, then HDLC; after the link ends the next client signs on again.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "meter_apdus.h"
#include "process.h"
#include "tools/common/transport.h"
#include "tools/meter/hdlc_codec.h"
#include "tools/meter/mode_e.h"
#include "tools/meter/session.h"

namespace toolstest {
namespace {

// Takes the mode E sign-on through three layers: ModeEOpening alone, a Session with an engine
// behind it, and the dlms-meter program on a pseudo-terminal. In each the request comes first, the
// identification answers it, and an acknowledgement the meter accepts starts HDLC, where an SNRM
// gets a UA. The Session test also ends the link, which puts the meter back to waiting for a
// request.
const Bytes kIdentification = Bytes{'/', 'M', 'M', 'M', '6', '\\', '2', 'd', 'l', 'm', 's', '-', 'm', 'e', 't', 'e', 'r', '\r', '\n'};
const Bytes kSnrm = Hex("7E A0 07 03 21 93 0F 01 7E");
// Addresses travel shifted left with the low bit set, so 1 and 0x10 become 03 and 21, as in kSnrm.
const Bytes kDisc = dlmsmeter::hdlc::Encode({dlmsmeter::hdlc::Kind::DISC, false, {1, 0, 1}, {0x10, 0, 1}, 0, 0, true, {}});

Bytes Text(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

TEST(MeterModeETest, RequestIdentificationAcknowledgement) {
    struct Case {
        const char *What;
        std::vector<Bytes> Sent;
        Bytes Answers;
        unsigned Baud; // 0: HDLC has not begun
    };
    // The middle digit of the acknowledgement picks the rate: 0 is 300, 5 is 9600, 6 is 19200. The
    // 6 in kIdentification is the highest on offer, so 7 is refused. The literals are split after
    // \x06 because a hex escape would swallow the digits behind it.
    const Case cases[] = {
        {"9600 baud", {Text("/?!\r\n"), Text("\x06" "252\r\n")}, kIdentification, 9600},
        {"with a device address, 19200 baud", {Text("/?12345678!\r\n"), Text("\x06" "262\r\n")}, kIdentification, 19200},
        {"noise before the request", {Text("\xFF\x15zz/?!\r\n"), Text("\x06" "202\r\n")}, kIdentification, 300},
        {"a rate above the identification's", {Text("/?!\r\n"), Text("\x06" "272\r\n")}, kIdentification, 0},
        {"an acknowledgement without a request", {Text("\x06" "252\r\n")}, {}, 0},
        {"another protocol", {Text("/?!\r\n"), Text("\x06" "050\r\n")}, kIdentification, 0},
    };
    for (const Case &c : cases) {
        dlmsmeter::ModeEOpening opening;
        Bytes out;
        for (const Bytes &sent : c.Sent)
            EXPECT_EQ(opening.Receive(sent.data(), sent.size(), out), sent.size()) << c.What;
        // out collects the answers to all pieces, so this also shows that the acknowledgement
        // itself gets no reply.
        EXPECT_EQ(out, c.Answers) << c.What;
        EXPECT_EQ(opening.HdlcStarted(), c.Baud != 0) << c.What;
        EXPECT_EQ(opening.Baud(), c.Baud) << c.What;
    }
}

TEST(MeterModeETest, HdlcFollowsAndEachLinkSignsOnAgain) {
    dlmsmeter::MeterConfig config;
    dlmsmeter::MeterEngine engine(config);
    dlmsmeter::Session session(engine, config, false, true);
    const auto send = [&](const Bytes &bytes) { return session.Receive(bytes.data(), bytes.size()); };
    // Before the opening an SNRM is taken as noise.
    EXPECT_TRUE(send(kSnrm).empty());
    EXPECT_EQ(send(Text("/?!\r\n")), kIdentification);
    // The acknowledgement and the SNRM in one piece: the bytes after it are HDLC.
    const Bytes ua = send(Concat({Text("\x06" "252\r\n"), kSnrm}));
    ASSERT_GE(ua.size(), 9u);
    // 1E is the frame length, 30 bytes without the two flags; the addresses come back swapped, and
    // 73 marks the UA.
    EXPECT_EQ(Bytes(ua.begin(), ua.begin() + 6), Hex("7E A0 1E 21 03 73"));
    // DISC is answered with UA; then the next client must sign on again.
    const Bytes disc = send(kDisc);
    ASSERT_GE(disc.size(), 6u);
    EXPECT_EQ(Bytes(disc.begin(), disc.begin() + 6), Hex("7E A0 07 21 03 73"));
    EXPECT_TRUE(send(kSnrm).empty());
    EXPECT_EQ(send(Text("/?!\r\n")), kIdentification);
}

TEST(MeterModeETest, OverAPseudoTerminal) {
    std::vector<std::string> argv = {MeterPath(), "--pty", "--mode-e"};
    Background meter(argv);
    ASSERT_TRUE(meter.Started());
    const int fd = ::open(meter.FirstLine().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Without raw mode the terminal would echo, translate CR and hold back input until a line
    // ends, which spoils binary frames.
    dlmstool::MakeRaw(fd);
    // An answer may arrive in pieces, so this reads on until the expected size, giving up after
    // 100 silent polls of 100 ms, about 10 s.
    const auto exchange = [&](const Bytes &sent, size_t expected) {
        (void)!::write(fd, sent.data(), sent.size());
        Bytes got;
        for (int i = 0; i < 100 && got.size() < expected; ++i) {
            uint8_t buffer[256];
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    };
    EXPECT_EQ(exchange(Text("/?!\r\n"), kIdentification.size()), kIdentification);
    // 32 is the whole UA: 30 bytes and its two flags.
    const Bytes ua = exchange(Concat({Text("\x06" "252\r\n"), kSnrm}), 32);
    ASSERT_GE(ua.size(), 6u);
    EXPECT_EQ(Bytes(ua.begin(), ua.begin() + 6), Hex("7E A0 1E 21 03 73"));
    ::close(fd);
}

} // namespace
} // namespace toolstest
