// SPDX-License-Identifier: MIT
// The edges of the exported boundary: every accepted spelling of a key text names the same 16 bytes and
// every refused one gets its text from Cipher0 and DeCipher alike, both texts converted before either
// length is checked; the low byte of SecurityControl; the frame layouts DeCipher accepts or refuses;
// Cipher as Cipher0 with the clock's counter, the counter used up by every failure after it was taken.
#include <cstring>
#include <string>

#include "ferrule.h"
#include "ferrule/invocation_counter.h"
#include "support.h"

namespace ferrule_test {
namespace {

// Drives the exported Cipher0, DeCipher and Cipher calls at their limits and checks the frames,
// messages, sizes and untouched buffers they leave. Protect and Open wrap the calls with buffers
// of 64 filler bytes, so a test can tell a refused call from one that wrote something. This fixed
// counter makes frames from separate Cipher0 calls comparable byte for byte. The Cipher tests
// instead depend on process-wide state, the clock source and the last invocation counter, which
// their fixture sets before each test and resets afterwards.
constexpr std::uint32_t kCounter = 0x0000ABCD;

// The frame has its exact length after a success and stays at 64 bytes after a failure.
struct Protected {
    CipherResult result;
    ByteString frame;
};

Protected Protect(const char *ek, const char *ak, std::int32_t sc = 0x30, const ByteString &apdu = kApdu) {
    Protected p{};
    p.frame.assign(64, 0xA5);
    // Goes in as the room available and comes back as the frame's length.
    std::uint32_t size = std::uint32_t(p.frame.size());
    Cipher0(sc, apdu.data(), std::int32_t(apdu.size()), kTitle.data(), ek, ak, p.frame.data(), &size,
            &p.result, kCounter);
    // Shrinks only on success, so that a failing test can compare the whole buffer with its
    // filler.
    if (p.result.Success == 1) p.frame.resize(size);
    return p;
}

// A frame that must protect.
ByteString Frame(std::uint8_t sc, const ByteString &apdu) {
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded
    // here and the caller goes on with the 64-byte buffer.
    const Protected p = Protect(kEk, kAk, sc, apdu);
    EXPECT_EQ(p.result.Success, 1) << p.result.Message;
    return p.frame;
}

// Follows the same convention as Protect: the APDU is cut to its length on success and left at 64
// bytes otherwise.
CipherResult Open(const ByteString &frame, const char *ek, const char *ak, ByteString &apdu) {
    CipherResult result{};
    apdu.assign(64, 0xA5);
    std::uint32_t size = std::uint32_t(apdu.size());
    DeCipher(frame.data(), std::int32_t(frame.size()), kTitle.data(), ek, ak, apdu.data(), &size, &result);
    if (result.Success == 1) apdu.resize(size);
    return result;
}

// Spellings of kEk that must give exactly its 16 bytes.
TEST(BoundaryEdges, AcceptedSpellingsNameTheSameKey) {
    const Protected reference = Protect(kEk, kAk);
    ASSERT_EQ(reference.result.Success, 1) << reference.result.Message;
    // Digits are paired after spaces are skipped, wherever the spaces stand: "0 00 10 2" gives 00,
    // 01 and then a lone 2. A lone digit at the very end is ignored, so 33 digits still make 16
    // bytes.
    const char *spellings[] = {
        "000102030405060708090a0b0c0d0e0f",                 // lower case
        "000102030405060708090a0B0c0D0e0F",                 // mixed case
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",  // spaces between the bytes
        "  000102030405060708090A0B0C0D0E0F  ",             // leading and trailing spaces
        "0 00 10 20 30 40 50 60 70 80 90 A0 B0 C0 D0 E0 F", // spaces inside every pair
        "000102030405060708090A0B0C0D0E0F7",                // a final single digit is dropped
        "000102030405060708090A0B0C0D0E0F f",               // also after a space
    };
    for (const char *ek : spellings) {
        SCOPED_TRACE(ek);
        const Protected p = Protect(ek, kAk);
        ASSERT_EQ(p.result.Success, 1) << p.result.Message;
        // Title, counter and APDU are the same in both calls, so equal frames show that the
        // spelling produced the same key.
        EXPECT_EQ(ToHex(p.frame), ToHex(reference.frame));
        // The same spelling opens what the canonical one protected, used as AK as well.
        ByteString apdu;
        const CipherResult r = Open(reference.frame, ek, kAk, apdu);
        ASSERT_EQ(r.Success, 1) << r.Message;
        EXPECT_EQ(apdu, kApdu);
    }
    // The authentication key goes through the same rules: lower case, spaces between groups, and a
    // final 0 that is dropped as the 33rd digit.
    const Protected lower_ak = Protect(kEk, "d0d1 d2d3 d4d5 d6d7 d8d9 dadb dcdd dedf 0");
    ASSERT_EQ(lower_ak.result.Success, 1) << lower_ak.result.Message;
    EXPECT_EQ(ToHex(lower_ak.frame), ToHex(reference.frame));
}

// One message per case, because Cipher0 and DeCipher must refuse the same texts in the same words.
struct RefusedCase {
    const char *name;
    const char *ek;
    const char *ak;
    const char *message;
};

TEST(BoundaryEdges, RefusedTextsAndWhichErrorWins) {
    const Protected reference = Protect(kEk, kAk);
    ASSERT_EQ(reference.result.Success, 1);
    const char *illegal = "HexStrToByteStr: Illegal character";
    // The mixed cases fix the order of the checks. With EK "00" and an illegal last character in
    // AK, the illegal character is reported although EK is too short, so AK must be converted
    // before the length of EK is judged. Dropping a lone digit does not rescue a short key: 31
    // digits leave 15 bytes.
    const RefusedCase cases[] = {
        {"31 digits: 15 bytes once the last digit is dropped", "000102030405060708090A0B0C0D0E0", kAk,
         "Wrong assertion"},
        {"34 digits: 17 bytes", kEk, "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDFE0", "Wrong assertion"},
        {"spaces only", "                                ", kAk, "Wrong assertion"},
        {"a tab between bytes", "00\t0102030405060708090A0B0C0D0E0F", kAk, illegal},
        {"a line end after 32 digits", kEk, "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF\n", illegal},
        {"a 0x prefix", "0x000102030405060708090A0B0C0D0E0F", kAk, illegal},
        {"dashes", "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F", kAk, illegal},
        {"an illegal character past the 16th byte", "000102030405060708090A0B0C0D0E0F00Z", kAk, illegal},
        {"EK illegal, AK short", "Z00102030405060708090A0B0C0D0E0F", "D0", illegal},
        {"EK short, AK illegal", "00", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDZ", illegal},
        {"EK long, AK illegal", "000102030405060708090A0B0C0D0E0F10", "-", illegal},
        {"both lengths wrong", "00", "D0D1", "Wrong assertion"},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Protected p = Protect(c.ek, c.ak);
        EXPECT_EQ(p.result.Success, 0);
        EXPECT_STREQ(p.result.Message, c.message);
        // A refused call must not have written even part of a frame.
        EXPECT_EQ(p.frame, ByteString(64, 0xA5));

        ByteString apdu;
        // The frame itself is valid, so only the key texts can cause the refusal.
        const CipherResult r = Open(reference.frame, c.ek, c.ak, apdu);
        EXPECT_EQ(r.Success, 0);
        EXPECT_STREQ(r.Message, c.message);
        EXPECT_EQ(apdu, ByteString(64, 0xA5));
    }
}

// Only the low 8 bits of SecurityControl form the security control byte.
TEST(BoundaryEdges, SecurityControlUsesTheLowEightBits) {
    struct Row {
        std::int32_t given;
        std::int32_t byte;
    };
    // Each value is reduced modulo 256: 0x130 becomes 0x30, and -1, with all bits set, becomes
    // 0xFF. The last row is negative as a 32-bit integer, which shows that the sign plays no part.
    const Row rows[] = {{0x130, 0x30}, {0x7FFFFF10, 0x10}, {-1, 0xFF}, {std::int32_t(0x80000020u), 0x20}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.given);
        // Protects once with the wide value and once with its low byte; the whole frames must
        // agree, not just the byte at the front.
        const Protected given = Protect(kEk, kAk, row.given), byte = Protect(kEk, kAk, row.byte);
        ASSERT_EQ(given.result.Success, 1) << given.result.Message;
        EXPECT_EQ(given.frame[0], row.byte);
        EXPECT_EQ(ToHex(given.frame), ToHex(byte.frame));
    }
    // 0x100 and 0xC0: the byte selects neither authentication nor encryption.
    for (std::int32_t sc : {0x100, 0x1C0}) {
        const Protected p = Protect(kEk, kAk, sc);
        EXPECT_EQ(p.result.Success, 0) << sc;
        EXPECT_STREQ(p.result.Message, "Security control selects neither authentication nor encryption");
    }
}

// The capacity is what DeCipher is told, not the real buffer size, so a write beyond it stays
// within the buffer and can be detected.
struct FrameCase {
    const char *name;
    ByteString frame;
    std::uint32_t capacity;
    const char *message; // nullptr: opens to `apdu`
    ByteString apdu;
};

TEST(BoundaryEdges, DeCipherLayoutEdges) {
    ByteString bad_tag_10 = Frame(0x10, kApdu);
    // Index 5 is the first byte after the header, which is one security control byte and four
    // counter bytes.
    bad_tag_10[5] ^= 0x01; // a byte of the clear APDU
    ByteString bad_tag_30_empty = Frame(0x30, {});
    // With an empty APDU everything after the 5 header bytes is the tag, so this changes the tag
    // alone.
    bad_tag_30_empty[16] ^= 0x80;
    // The rows pin down which error is reported first. Four bytes with control byte 0 are too
    // short before they are illegal, and a changed APDU byte with capacity 0 gives the deciphering
    // error, so authentication comes before the room check. Without authentication a frame of 5
    // bytes is complete and opens to an empty APDU, which needs no room.
    const FrameCase cases[] = {
        {"encryption only, header alone", Frame(0x20, {}), 0, nullptr, {}},
        {"encryption only, 4 bytes", Hex("20000000"), 64, "Ciphered frame too short", {}},
        {"authentication and encryption, empty APDU", Frame(0x30, {}), 0, nullptr, {}},
        {"authentication and encryption, 16 bytes", ByteString(16, 0x30), 64, "Ciphered frame too short", {}},
        {"SC without either bit, 4 bytes: too short wins",
         Hex("00000000"),
         64,
         "Ciphered frame too short",
         {}},
        {"SC without either bit, header alone", Hex("C000000000"), 64, "Illegal ciphered frame", {}},
        {"key-set and compression bits alone", ByteString(40, 0xC0), 64, "Illegal ciphered frame", {}},
        {"authentication only, changed APDU byte, no room", bad_tag_10, 0, "Deciphering FAILED", {}},
        {"empty APDU, changed tag", bad_tag_30_empty, 64, "Deciphering FAILED", {}},
        {"authentication only, exact room", Frame(0x10, kApdu), std::uint32_t(kApdu.size()), nullptr, kApdu},
        {"encryption only, one byte short",
         Frame(0x20, kApdu),
         std::uint32_t(kApdu.size() - 1),
         "APDU buffer too small",
         {}},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        ByteString out(64, 0xA5);
        std::uint32_t size = c.capacity;
        CipherResult result;
        // Starts from nonzero bytes, so that a failing case passes only if DeCipher itself clears
        // Success and writes the message.
        std::memset(&result, 1, sizeof result);
        DeCipher(c.frame.data(), std::int32_t(c.frame.size()), kTitle.data(), kEk, kAk, out.data(), &size,
                 &result);
        if (c.message == nullptr) {
            ASSERT_EQ(result.Success, 1) << result.Message;
            EXPECT_EQ(ByteString(out.begin(), out.begin() + size), c.apdu);
            // The byte just past the APDU must still be filler. The index is in range because the
            // APDU is shorter than its frame, which fitted into 64 bytes.
            EXPECT_EQ(out[size], 0xA5);
        } else {
            EXPECT_EQ(result.Success, 0);
            EXPECT_STREQ(result.Message, c.message);
            // On failure the size keeps the capacity passed in, even when the buffer was too
            // small; it does not report the length needed.
            EXPECT_EQ(size, c.capacity);
            EXPECT_EQ(out, ByteString(64, 0xA5));
        }
    }
}

// The fake clock of these tests: a fixed local time.
ferrule::LocalTime clock_now{};
// Reads clock_now at every call, so a test can set the time after installing this function.
bool FixedClock(ferrule::LocalTime &now) {
    now = clock_now;
    return true;
}

// Keeps the process-wide clock and counter from leaking between tests.
class CipherAsCipher0 : public testing::Test {
protected:
    void SetUp() override {
        ferrule::SetClockSource(FixedClock);
        ferrule::SetLastInvocationCounter(0);
        // The last counter is reset to 0 above, so the first Cipher call takes its counter from
        // this time.
        clock_now = {2024, 3, 1, 12, 0, 0}; // counter 2035800000
    }
    void TearDown() override {
        ferrule::SetClockSource(nullptr);
        ferrule::SetLastInvocationCounter(0);
    }
};

// The Cipher frame is the Cipher0 frame for the counter in its header, initialisation vector included; a
// Cipher0 counter below the last one is used as given and leaves the last one alone.
TEST_F(CipherAsCipher0, SameBytesAsCipher0WithTheClockCounter) {
    std::uint32_t counter = 2035800000u; // the clock's value, then + 1 within the same second
    // The clock stands still, so the four passes use 2035800000 to 2035800003.
    for (std::uint8_t sc : {0x10, 0x20, 0x30, 0xB5}) {
        SCOPED_TRACE(int(sc));
        ByteString frame(64);
        std::uint32_t size = std::uint32_t(frame.size());
        CipherResult result{};
        Cipher(sc, kApdu.data(), std::int32_t(kApdu.size()), kTitle.data(), kEk, kAk, frame.data(), &size,
               &result);
        ASSERT_EQ(result.Success, 1) << result.Message;
        frame.resize(size);
        EXPECT_EQ(ferrule::LastInvocationCounter(), counter);
        // The counter is stored most significant byte first: 2035800000 is 0x7957D7C0, so the
        // first frame carries 79 57 D7 C0 after its control byte.
        EXPECT_EQ(std::uint32_t(frame[1]) << 24 | frame[2] << 16 | frame[3] << 8 | frame[4], counter);

        ByteString again(64);
        std::uint32_t again_size = std::uint32_t(again.size());
        Cipher0(sc, kApdu.data(), std::int32_t(kApdu.size()), kTitle.data(), kEk, kAk, again.data(),
                &again_size, &result, counter);
        ASSERT_EQ(result.Success, 1) << result.Message;
        again.resize(again_size);
        EXPECT_EQ(ToHex(frame), ToHex(again));

        // The buffer and its size still have the exact length of the previous frame, which is
        // enough because the counter does not affect the length.
        Cipher0(sc, kApdu.data(), std::int32_t(kApdu.size()), kTitle.data(), kEk, kAk, again.data(),
                &again_size, &result, 3);
        ASSERT_EQ(result.Success, 1) << result.Message;
        EXPECT_EQ(ToHex(again.data() + 1, 4), "00000003");
        EXPECT_EQ(ferrule::LastInvocationCounter(), counter);
        ++counter;
    }
}

// The defaults form a valid call, so each row names just the argument it spoils, along with the
// expected outcome.
struct FailedCall {
    const char *name;
    std::int32_t sc = 0x30;
    std::int32_t length = std::int32_t(kApdu.size());
    const std::uint8_t *title = kTitle.data();
    const char *ek = kEk;
    const char *message;
    bool uses_counter; // whether the call took its counter before it failed
};

TEST_F(CipherAsCipher0, FailedCallsAndTheCounter) {
    const FailedCall calls[] = {
        {.name = "short EK", .ek = "00", .message = "Wrong assertion", .uses_counter = true},
        {.name = "illegal EK",
         .ek = "?",
         .message = "HexStrToByteStr: Illegal character",
         .uses_counter = true},
        {.name = "SC selects nothing",
         .sc = 0x0F,
         .message = "Security control selects neither authentication nor encryption",
         .uses_counter = true},
        {.name = "no system title",
         .title = nullptr,
         .message = "Null pointer argument",
         .uses_counter = false},
        {.name = "negative length", .length = -1, .message = "Negative APDU length", .uses_counter = false},
    };
    // Starting one below the clock's value lets a single rule cover every row: a call that takes a
    // counter raises the last one by 1. The first three rows bring it to 2035800002, and the last
    // two leave it there.
    std::uint32_t expected = 2035800000u - 1;
    ferrule::SetLastInvocationCounter(expected);
    for (const FailedCall &c : calls) {
        SCOPED_TRACE(c.name);
        std::uint8_t frame[64];
        std::uint32_t size = sizeof frame;
        CipherResult result{};
        Cipher(c.sc, kApdu.data(), c.length, c.title, c.ek, kAk, frame, &size, &result);
        EXPECT_EQ(result.Success, 0);
        EXPECT_STREQ(result.Message, c.message);
        EXPECT_EQ(size, sizeof frame);
        // A null title or a negative length is refused before a counter is taken. Key texts and
        // the control byte are judged afterwards, and the counter is not given back.
        if (c.uses_counter) ++expected;
        EXPECT_EQ(ferrule::LastInvocationCounter(), expected);
    }
}

} // namespace
} // namespace ferrule_test
