// The byte reader, the variable-length integer and the hexadecimal conversions.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "tessera/frame/exception.h"
#include "tessera/frame/primitives.h"
#include "tessera/frame/string_wrapper.h"

using namespace tessera;
using tessera_test::FailureOf;
using tessera_test::Hex;
using tessera_test::HexOf;

namespace {

std::string Encoded(int64_t value) {
    TByteString out;
    EncodeVarLength(out, value);
    return HexOf(tessera_test::Bytes(out.Data(), out.Data() + out.Size()));
}

} // namespace

TEST(StringWrapper, ReadsItsCopyByteByByteAndStopsAtTheEnd) {
    TContext context;
    uint8_t input[] = {0x10, 0x20};
    TStringWrapper reader(context, input, 2);
    input[0] = 0xEE; // the reader works on its own copy
    EXPECT_EQ(reader.GetByte(), 0x10);
    EXPECT_EQ(reader.GetByte(), 0x20);
    EXPECT_EQ(FailureOf([&] { reader.GetByte(); }), "TStringWrapper: No more bytes");
    EXPECT_EQ(reader.Pos(), 2);

    TStringWrapper empty(context, nullptr, 0);
    EXPECT_EQ(FailureOf([&] { empty.GetByte(); }), "TStringWrapper: No more bytes");
    EXPECT_EQ(empty.Pos(), 0);
}

TEST(StringWrapper, ExpectByteNamesBothBytesAndTheOneBasedIndex) {
    TContext context;
    auto input = Hex("01 02 03 04 61");
    TStringWrapper reader(context, input.data(), 5);
    for (int i = 0; i < 4; ++i)
        reader.GetByte();
    EXPECT_EQ(FailureOf([&] { reader.ExpectByte(0x60); }), "Expected 60 found 61 at index 5");
}

TEST(StringWrapper, CopyThatCannotBeAllocatedFails) {
    TContext context(1024);
    std::string big(4096, 'x');
    EXPECT_EQ(
        FailureOf([&] { TStringWrapper(context, reinterpret_cast<const uint8_t *>(big.data()), 4096); }),
        "TStringWrapper: malloc failed, DataSize=4096");
}

TEST(VarLength, DecodesTheThreeFormsAndRefusesTheOthers) {
    struct Case {
        const char *Bytes;
        int32_t Value;
        const char *Failure;
        int32_t Pos;
    } cases[] = {
        {"00", 0, "", 1},
        {"7F", 127, "", 1},
        {"81 05", 5, "", 2},
        {"81 80", 128, "", 2},
        {"82 01 2C", 300, "", 3},
        {"82 FF FF", 65535, "", 3},
        {"82 01", 0, "TStringWrapper: No more bytes", 2},
        {"81", 0, "TStringWrapper: No more bytes", 1},
        {"80", 0, "Length 128 of variable-length integer is not implemented", 1},
        {"83 00 00 00", 0, "Length 131 of variable-length integer is not implemented", 1},
        {"FF", 0, "Length 255 of variable-length integer is not implemented", 1},
    };
    for (const Case &c : cases) {
        TContext context;
        auto input = Hex(c.Bytes);
        TStringWrapper reader(context, input.data(), static_cast<int32_t>(input.size()));
        int32_t value = -1;
        EXPECT_EQ(FailureOf([&] { value = DecodeVarLength(reader); }), c.Failure) << c.Bytes;
        if (*c.Failure == '\0') {
            EXPECT_EQ(value, c.Value) << c.Bytes;
        }
        EXPECT_EQ(reader.Pos(), c.Pos) << c.Bytes;
    }
}

TEST(VarLength, EncodesTheShortestForm) {
    EXPECT_EQ(Encoded(0), "00");
    EXPECT_EQ(Encoded(127), "7F");
    EXPECT_EQ(Encoded(128), "81 80");
    EXPECT_EQ(Encoded(255), "81 FF");
    EXPECT_EQ(Encoded(256), "82 01 00");
    EXPECT_EQ(Encoded(65535), "82 FF FF");
    EXPECT_EQ(FailureOf([] { Encoded(65536); }), "Coding of variable-lenght integer 65536 not implemented");
}

TEST(Hex, TextToBytes) {
    struct Case {
        const char *Text;
        const char *Bytes;
        bool Fails;
    } cases[] = {
        {"00 01 02", "00 01 02", false},
        {"000102", "00 01 02", false},
        {"0 00102", "00 01 02", false},
        {"ABC", "AB", false},
        {"", "", false},
        {"0", "", false},
        {"  ", "", false},
        {"F F", "FF", false},
        {"0a", "", true},
        {"0G", "", true},
        {"12\t34", "", true},
        {"123456789ABCDEF0", "12 34 56 78 9A BC DE F0", false},
    };
    for (const Case &c : cases) {
        TArena arena;
        TBytes bytes;
        std::string failure = FailureOf([&] { bytes = HexStrToByteStr(c.Text, arena); });
        if (c.Fails) {
            EXPECT_EQ(failure, "HexStrToByteStr: Illegal character") << c.Text;
        } else {
            EXPECT_EQ(failure, "") << c.Text;
            EXPECT_EQ(HexOf(tessera_test::Bytes(bytes.begin(), bytes.end())), c.Bytes) << c.Text;
        }
    }
}

TEST(Hex, TextToInteger) {
    EXPECT_EQ(HexToInt("0A"), 10);
    EXPECT_EQ(HexToInt(""), 0);
    EXPECT_EQ(HexToInt("012C"), 300);
    EXPECT_EQ(HexToInt("7FFFFFFF"), INT32_MAX);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1); // the low 32 bits, as a signed number
    EXPECT_EQ(HexToInt("100000002"), 2); // beyond eight digits only the low 32 bits remain
    for (const char *bad : {"0a", " 0A", "0A ", "G"})
        EXPECT_EQ(FailureOf([&] { HexToInt(bad); }), "HexToInt: illegal character") << bad;
}

TEST(Hex, BytesAndIntegersToText) {
    auto bytes = Hex("00 AB 7F");
    EXPECT_EQ(ByteStrToHexStr(TBytes(bytes.data(), bytes.size())), "00AB7F");
    EXPECT_EQ(ByteStrToHexStr(TBytes()), "");
    EXPECT_EQ(IntToHexStr(10, 2), "0A");
    EXPECT_EQ(IntToHexStr(10, 4), "000A");
    EXPECT_EQ(IntToHexStr(0x1234, 2), "34");
    EXPECT_EQ(IntToHexStr(5, 0), "");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(65536), "65536");
}
