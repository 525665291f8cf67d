// SPDX-License-Identifier: MIT
// The tool pieces on their own: the address helper, hexadecimal keys, the caret display, the
// trace's masking of secrets and the wrapper framing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tools/common/address.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/transport.h"
#include "tools/common/wrapper.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/requests.h"

namespace dlmstool {
namespace {

// Each part of an address is cut into groups of seven bits, every group is shifted left by one,
// and the lowest bit is set on the last byte only. So "1" gives 1*2+1 = 03, and in "1/17" the 1
// gives 02 and the 17 gives 17*2+1 = 23. With four bytes each part takes two groups: 200 is
// 1*128+72, which gives 02 and 72*2+1 = 91.
TEST(ServerAddressTest, SizesAndWireBytes) {
    struct Case {
        const char *Text;
        std::optional<int> Size;
        int ExpectedSize;
        std::vector<uint8_t> Wire;
    };
    // Without a size, the smallest one that holds both parts is expected: 17 fits seven bits, 200
    // does not. A lone number with size 2 becomes the upper part over a lower part of 0, hence 20
    // 01 for "16".
    const Case cases[] = {
        {"1", std::nullopt, 1, {0x03}},
        {"127", std::nullopt, 1, {0xFF}},
        {"1/17", std::nullopt, 2, {0x02, 0x23}},
        {"1/17", 4, 4, {0x00, 0x02, 0x00, 0x23}},
        {"0x3FFF/0x3FFF", std::nullopt, 4, {0xFE, 0xFE, 0xFE, 0xFF}},
        {"1/200", std::nullopt, 4, {0x00, 0x02, 0x02, 0x91}},
        {"16", 2, 2, {0x20, 0x01}},
    };
    for (const Case &c : cases) {
        const ServerAddress address = ParseServerAddress(c.Text, c.Size);
        EXPECT_EQ(address.Size, c.ExpectedSize) << c.Text;
        EXPECT_EQ(EncodeServerAddress(address), c.Wire) << c.Text;
    }
}

// One group holds up to 127 and two hold up to 0x3FFF, so 128 in one byte and 0x4000 in any size
// must throw. Two parts need at least two bytes, and 3 is not an address size.
TEST(ServerAddressTest, RefusesWhatDoesNotFit) {
    for (const auto &[text, size] :
         std::vector<std::pair<const char *, std::optional<int>>>{{"128", 1},
                                                                  {"1/17", 1},
                                                                  {"1/128", 2},
                                                                  {"0x4000", std::nullopt},
                                                                  {"1", 3},
                                                                  {"x", std::nullopt},
                                                                  {"1/", std::nullopt}})
        EXPECT_THROW(ParseServerAddress(text, size), ToolError) << text;
    EXPECT_THROW(CheckClientAddress(128), ToolError);
    EXPECT_EQ(CheckClientAddress(16), 16);
}

TEST(HexTest, ParsesAndRefuses) {
    EXPECT_EQ(ParseHex("0x0A:bC 12"), (Bytes{0x0A, 0xBC, 0x12}));
    EXPECT_EQ(ParseHex(""), Bytes{});
    // An odd digit count, a letter past F, a separator inside a byte ("A B") and separators
    // without digits each give no value.
    for (const char *bad : {"ABC", "0G", "A B", "--"})
        EXPECT_FALSE(ParseHex(bad)) << bad;
    EXPECT_EQ(ToHex(Bytes{0x00, 0xFF, 0x5A}), "00FF5A");
}

TEST(HexTest, KeysTypedAsTextAreNoticed) {
    EXPECT_TRUE(LooksLikeAsciiKey("MySecretKey12345")); // 16 characters: a key typed as text
    // The length is right for a hexadecimal key, but the last character, Z, is not a digit.
    EXPECT_TRUE(LooksLikeAsciiKey("000102030405060708090A0B0C0D0E0Z"));
    EXPECT_FALSE(LooksLikeAsciiKey("000102030405060708090A0B0C0D0E0F"));
    EXPECT_FALSE(LooksLikeAsciiKey("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
}

TEST(CaretTest, LineColumnAndCaret) {
    const std::string text = "<Data>\r\n  <Unsigned Value=\"5\" />\r\n</Data>";
    EXPECT_EQ(CaretDisplay(text, 0), "line 1, column 1\n  <Data>\n  ^");
    EXPECT_EQ(CaretDisplay(text, 12), "line 2, column 5\n    <Unsigned Value=\"5\" />\n      ^");
    // Past the end: the last line, after its last character.
    EXPECT_EQ(CaretDisplay("ab", 99), "line 1, column 3\n  ab\n    ^");
}

TEST(CaretTest, CommentsAreBlankedInPlace) {
    const std::string text = "<A> <!-- x\r\ny --> <B>";
    const std::string blank = BlankComments(text);
    // Equal length and untouched line ends keep each offset in the blanked text valid for the
    // original, so a caret still lands correctly.
    EXPECT_EQ(blank.size(), text.size());
    EXPECT_EQ(blank, "<A>       \r\n      <B>");
}

TEST(LogicalNameTest, ParsesSixNumbers) {
    EXPECT_EQ(ParseLogicalName("1.0.99.1.0.255"), (LogicalName{1, 0, 99, 1, 0, 255}));
    for (const char *bad : {"1.0.99.1.0", "1.0.99.1.0.256", "1.0.99.1.0.255.1", "a.b.c.d.e.f", ""})
        EXPECT_THROW(ParseLogicalName(bad), ToolError) << bad;
}

TEST(WrapperTest, HeaderLayout) {
    const Bytes wrapped = EncodeWrapped(0x10, 0x01, {0xC0, 0x01});
    // Four 16-bit fields, high byte first: version 1, source 0x10, destination 1 and the APDU's
    // length 2.
    EXPECT_EQ(wrapped, (Bytes{0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00, 0x02, 0xC0, 0x01}));
    const WrapperHeader header = DecodeWrapperHeader(wrapped.data());
    EXPECT_EQ(header.Source, 0x10);
    EXPECT_EQ(header.Destination, 0x01);
    EXPECT_EQ(header.Length, 2);
    const Bytes badVersion = {0x00, 0x02, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00};
    EXPECT_THROW(DecodeWrapperHeader(badVersion.data()), ToolError);
    // 0x10000 bytes is one more than the 16-bit length field can announce.
    EXPECT_THROW(EncodeWrapped(1, 1, Bytes(0x10000)), ToolError);
}

// A pipe as the channel: what the test writes is what the reader receives.
struct PipeChannel {
    PipeChannel() {
        int fds[2];
        // The ASSERT macros return from the function, which a constructor does not allow, so
        // EXPECT is used here.
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        writer = fds[1];
        reader = std::make_unique<Transport>(fds[0]);
    }
    ~PipeChannel() {
        if (writer >= 0) ::close(writer);
    }
    void Send(const Bytes &bytes) {
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    int writer = -1;
    std::unique_ptr<Transport> reader;
};

TEST(WrapperTest, ReadsOneMessageAndBoundsEveryWait) {
    {
        PipeChannel pipe;
        pipe.Send(EncodeWrapped(1, 16, {0xC4, 0x01, 0xC1}));
        const auto message = ReadWrapped(*pipe.reader, 1000, 100);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Apdu, (Bytes{0xC4, 0x01, 0xC1}));
        EXPECT_EQ(message->Header.Source, 1);
    }
    {
        PipeChannel silent;
        EXPECT_FALSE(ReadWrapped(*silent.reader, 50, 50)); // nothing at all: a time-out, no error
    }
    {
        PipeChannel cut;
        Bytes partial = EncodeWrapped(1, 16, {0xC4, 0x01, 0xC1});
        // The header announces three bytes and two arrive. The writer stays open, so the reader
        // meets a stall, not an end of file.
        partial.pop_back(); // the announced APDU never completes
        cut.Send(partial);
        EXPECT_THROW(ReadWrapped(*cut.reader, 1000, 50), ToolError);
    }
    {
        PipeChannel closed;
        ::close(closed.writer);
        // Marks the descriptor as closed, so that the destructor does not close the same number
        // again.
        closed.writer = -1;
        EXPECT_THROW(ReadWrapped(*closed.reader, 1000, 50), ToolError); // the peer went away
    }
}

} // namespace
} // namespace dlmstool
