// SPDX-License-Identifier: MIT
// The primitives at their edges: the long length forms of small values, ExpectByte when the byte is
// right, illegal characters wherever they stand, and the digits of negative or wide values.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "convert.h"
#include "tessera/frame/exception.h"
#include "tessera/frame/primitives.h"
#include "tessera/frame/string_wrapper.h"

using namespace tessera;
using tessera_test::ByteStrToHexStr;
using tessera_test::FailureOf;
using tessera_test::Hex;
using tessera_test::HexOf;
using tessera_test::HexStrToByteStr;
using tessera_test::IntToStr;

// Exercises the primitives where input is unusual but still has a defined result. DecodeVarLength
// takes a small value in a longer form than it needs, and ExpectByte moves the reader on even when
// the byte is wrong. The hex parsers refuse a bad character wherever it stands, and IntToHexStr
// cuts or pads to the width asked for.
TEST(PrimitiveRules, LongLengthFormsOfSmallValues) {
    struct Case {
        const char *Bytes;
        int32_t Value;
        // Bytes consumed, which may be fewer than given: 81 7F AA stops at 2 and leaves AA unread.
        int32_t Pos;
    } cases[] = {
        {"81 00", 0, 2}, {"82 00 00", 0, 3}, {"82 00 05", 5, 3}, {"82 00 FF", 255, 3}, {"81 7F AA", 127, 2}};
    for (const Case &c : cases) {
        TContext context;
        auto input = Hex(c.Bytes);
        TStringWrapper reader(context, input.data(), static_cast<int32_t>(input.size()));
        EXPECT_EQ(DecodeVarLength(reader), c.Value) << c.Bytes;
        EXPECT_EQ(reader.Pos(), c.Pos) << c.Bytes;
    }
}

TEST(PrimitiveRules, ExpectByteConsumesTheByteEitherWay) {
    TContext context;
    auto input = Hex("60 0C");
    TStringWrapper reader(context, input.data(), 2);
    reader.ExpectByte(0x60);
    EXPECT_EQ(reader.Pos(), 1);
    // The byte is taken before it is compared: 0C at offset 1 is reported as index 2, and the
    // position is then 2. The next call fails for want of input, not for a mismatch, and moves
    // nothing.
    EXPECT_EQ(FailureOf([&] { reader.ExpectByte(0xAB); }), "Expected AB found 0C at index 2");
    EXPECT_EQ(reader.Pos(), 2);
    EXPECT_EQ(FailureOf([&] { reader.ExpectByte(0x00); }), "TStringWrapper: No more bytes");
    EXPECT_EQ(reader.Pos(), 2);
}

TEST(PrimitiveRules, HexTextIsJudgedCharacterByCharacter) {
    struct Case {
        const char *Text;
        const char *Bytes; // nullptr: fails with "HexStrToByteStr: Illegal character"
    } cases[] = {
        {"A B C D", "AB CD"}, {" 1 2 3 ", "12"},
        {"x", nullptr},       {"ABCx", nullptr}, // after the digit that would be dropped
        {"A-B", nullptr},     {"AB\n", nullptr},
        {"\xE9", nullptr},    {"AB\r\n", nullptr},
    };
    for (const Case &c : cases) {
        TArena arena;
        TBytes bytes;
        std::string failure = FailureOf([&] { bytes = HexStrToByteStr(c.Text, arena); });
        if (c.Bytes == nullptr) {
            EXPECT_EQ(failure, "HexStrToByteStr: Illegal character") << c.Text;
        } else {
            EXPECT_EQ(failure, "") << c.Text;
            EXPECT_EQ(HexOf(tessera_test::Bytes(bytes.begin(), bytes.end())), c.Bytes) << c.Text;
        }
    }
    // Eight digits fill all 32 bits, so the top digit 8 sets the sign. A ninth F pushes the first
    // one out, leaving FFFFFFFF, which is -1.
    EXPECT_EQ(HexToInt("80000000"), INT32_MIN);
    EXPECT_EQ(HexToInt("0000000A"), 10);
    EXPECT_EQ(HexToInt("FFFFFFFFF"), -1);
    // A space is an error here, although HexStrToByteStr skips it.
    for (const char *bad : {"1 0", "-1", "0x10", "A\n"})
        EXPECT_EQ(FailureOf([&] { HexToInt(bad); }), "HexToInt: illegal character") << bad;
}

TEST(PrimitiveRules, DigitsOfNegativeAndWideValues) {
    // The width counts digits from the low end: -1 is FFFFFFFF in 32 bits, of which four digits
    // remain.
    EXPECT_EQ(IntToHexStr(-1, 4), "FFFF");
    EXPECT_EQ(IntToHexStr(-2, 2), "FE");
    EXPECT_EQ(IntToHexStr(0x12345678, 8), "12345678");
    EXPECT_EQ(IntToHexStr(0xFF, 1), "F");
    EXPECT_EQ(IntToHexStr(0, 3), "000");
    EXPECT_EQ(IntToHexStr(10, -1), "");
    // The magnitude of INT32_MIN does not fit in an int32_t, so printing by negating first would
    // overflow.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(INT32_MAX), "2147483647");
}
