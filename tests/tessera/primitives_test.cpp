// SPDX-License-Identifier: MIT
// The byte reader, the variable-length integer and the hexadecimal conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

namespace {

// Covers the byte reader, the length integer of one to three bytes, and the conversions between
// bytes, integers and hex text. Calls that may fail go through FailureOf, which gives the error
// message, or an empty string when nothing fails, so one table can hold good and bad input alike.
// The hex conversions are also compared with slow references, a digit-by-digit lambda and
// snprintf, over many lengths and positions, because work done in blocks can go wrong at the
// seams. Encoded supplies the three-byte buffer that the longest length form needs.
std::string Encoded(int64_t value) {
    uint8_t form[3];
    const size_t n = VarLengthForm(value, form);
    return HexOf(tessera_test::Bytes(form, form + n));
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
    // A failed read does not advance: the position still counts the two bytes delivered.
    EXPECT_EQ(reader.Pos(), 2);

    // A null pointer is accepted together with size 0 and acts as an input that has already ended.
    TStringWrapper empty(context, nullptr, 0);
    EXPECT_EQ(FailureOf([&] { empty.GetByte(); }), "TStringWrapper: No more bytes");
    EXPECT_EQ(empty.Pos(), 0);
}

TEST(StringWrapper, ExpectByteNamesBothBytesAndTheOneBasedIndex) {
    TContext context;
    auto input = Hex("01 02 03 04 61");
    TStringWrapper reader(context, input.data(), 5);
    // Four bytes are consumed first, so the mismatch is at offset 4, which the message counts as
    // 5.
    for (int i = 0; i < 4; ++i)
        reader.GetByte();
    EXPECT_EQ(FailureOf([&] { reader.ExpectByte(0x60); }), "Expected 60 found 61 at index 5");
}

TEST(StringWrapper, CopyThatCannotBeAllocatedFails) {
    // The context is built with 1024, less than the 4096 bytes to be copied, so the constructor
    // itself fails, before any read.
    TContext context(1024);
    std::string big(4096, 'x');
    EXPECT_EQ(
        FailureOf([&] { TStringWrapper(context, reinterpret_cast<const uint8_t *>(big.data()), 4096); }),
        "TStringWrapper: malloc failed, DataSize=4096");
}

TEST(VarLength, DecodesTheThreeFormsAndRefusesTheOthers) {
    // A first byte up to 7F is the value itself; 81 and 82 announce one or two value bytes, high
    // byte first. So 82 01 2C is 1 * 256 + 44 = 300.
    struct Case {
        const char *Bytes;
        int32_t Value;
        const char *Failure;
        // Checked after failures too. 82 01 runs out after both bytes, at 2, while a refused first
        // byte such as 83 is consumed alone, at 1, with the bytes behind it untouched.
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
        // No row expects -1, so a decode that left the value unset could not pass for a 0.
        int32_t value = -1;
        EXPECT_EQ(FailureOf([&] { value = DecodeVarLength(reader); }), c.Failure) << c.Bytes;
        if (*c.Failure == '\0') {
            EXPECT_EQ(value, c.Value) << c.Bytes;
        }
        EXPECT_EQ(reader.Pos(), c.Pos) << c.Bytes;
    }
}

// The values sit on both sides of each change of form: 127 and 128, 255 and 256, 65535 and 65536.
// The last needs 17 bits, more than two value bytes hold, and is refused.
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
    // Spaces are skipped even inside a pair, so "0 00102" reads as 00 01 02. A last digit without
    // a partner is dropped without an error, so "ABC" gives AB and "0" gives nothing. A tab or a
    // lower-case digit fails.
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

// Texts of every length up to 40 made of digits, spaces, lower-case and other letters, each decoded
// as a plain pair-by-pair reading does it (eight digits are decoded at once where they stand).
TEST(Hex, TextToBytesAgreesWithAPlainReading) {
    // The reference holds the first digit of a pair in pending, with -1 for none: A then B gives
    // 10 << 4 | 11, which is AB. A digit still pending at the end is never pushed, which matches
    // the decoder's dropping of it.
    auto plain = [](const std::string &text, std::string &bytes) {
        int pending = -1;
        for (char c : text) {
            if (c == ' ') continue;
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) return false;
            if (pending < 0) {
                pending = v;
            } else {
                bytes.push_back(static_cast<char>(pending << 4 | v));
                pending = -1;
            }
        }
        return true;
    };
    // The first 32 places are all digits. Only every fourth round draws from all 36, so only there
    // can a space, a lower-case a, an underscore or a G turn up.
    const char alphabet[] = "0123456789ABCDEF0123456789ABCDEF a_G";
    uint32_t seed = 1;
    for (size_t length = 0; length <= 40; ++length) {
        for (int round = 0; round < 200; ++round) {
            std::string text;
            for (size_t i = 0; i < length; ++i) {
                // A fixed seed makes the texts the same on every run, so a failure can be
                // repeated. The pick uses the high bits because the low bits of such a generator
                // repeat after a short period.
                seed = seed * 1103515245u + 12345u;
                // Mostly digits, so that long runs of plain pairs occur.
                size_t pick = (seed >> 16) % (round % 4 == 0 ? sizeof alphabet - 1 : 32);
                text.push_back(alphabet[pick]);
            }
            std::string expected;
            const bool ok = plain(text, expected);
            TArena arena;
            TBytes bytes;
            std::string failure = FailureOf([&] { bytes = HexStrToByteStr(text, arena); });
            if (!ok) {
                EXPECT_EQ(failure, "HexStrToByteStr: Illegal character") << text;
                continue;
            }
            ASSERT_EQ(failure, "") << text;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << text;
        }
    }
}

TEST(Hex, TextToInteger) {
    EXPECT_EQ(HexToInt("0A"), 10);
    // No digits at all count as 0, not as an error.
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
    // Digits above the width are cut off without an error, so a caller has to ask for enough of
    // them.
    EXPECT_EQ(IntToHexStr(0x1234, 2), "34");
    EXPECT_EQ(IntToHexStr(5, 0), "");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(65536), "65536");
}

// Every byte value, at every place of runs of several lengths (the writer converts four bytes at a
// time and the rest one by one).
TEST(Hex, EveryByteAtEveryPlaceToText) {
    std::vector<uint8_t> all(256);
    for (int b = 0; b < 256; ++b)
        all[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    // Lengths just below, at and just above multiples of four exercise whole groups, the
    // single-byte rest and both together. The window slides by one byte, so a value moves from
    // place to place; for length 9 the last start is 247, ending on FF.
    for (size_t length : {1u, 3u, 4u, 5u, 8u, 9u})
        for (size_t start = 0; start + length <= all.size(); ++start) {
            std::string expected;
            for (size_t i = start; i < start + length; ++i) {
                // Two digits and the terminating zero that snprintf writes.
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02X", all[i]);
                expected += pair;
            }
            ASSERT_EQ(ByteStrToHexStr(TBytes(all.data() + start, length)), expected)
                << start << "+" << length;
        }
}

// The integer values through the decoder's usual way (plain digit pairs, eight digits at a time):
// their bytes whole; a digit short or a byte more counted as the text holds them; the characters
// next to the digit and letter ranges, anywhere, refused as in the general loop (a space skipped).
TEST(Hex, IntegerWidthsDecodeWhole) {
    struct Case {
        const char *text;
        size_t width;
        uint64_t value;
    };
    // Joins the bytes high byte first, whatever the machine's own order: 01 2C becomes 1 << 8 |
    // 2C, which is 300.
    auto valueOf = [](const uint8_t *bytes, size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v = v << 8 | bytes[i];
        return v;
    };
    for (const Case &c : {Case{"00", 1, 0}, Case{"FF", 1, 0xFF}, Case{"9A", 1, 0x9A}, Case{"012C", 2, 300},
                          Case{"DEADBEEF", 4, 0xDEADBEEF}, Case{"0123456789ABCDEF", 8, 0x0123456789ABCDEF},
                          Case{"FEDCBA9876543210", 8, 0xFEDCBA9876543210}}) {
        uint8_t out[8];
        // Has to stop the test on a wrong count, because valueOf would then read bytes of out that
        // were never written.
        ASSERT_EQ(HexDecode(c.text, out, sizeof out), c.width) << c.text;
        EXPECT_EQ(valueOf(out, c.width), c.value) << c.text;
    }
    for (size_t width : {1, 2, 4, 8}) {
        const std::string good(2 * width, '5');
        uint8_t out[8];
        EXPECT_EQ(HexDecode(good.substr(1), out, sizeof out), width - 1) << width; // the odd digit dropped
        // The result counts the bytes the text holds, not those stored: at width 8, eighteen
        // digits give 9 although out has room for 8. A caller must compare the result with its
        // room before using the buffer.
        EXPECT_EQ(HexDecode(good + "55", out, sizeof out), width + 1) << width;    // counted past the room
        for (size_t at = 0; at < good.size(); ++at)
            for (char bad : {'/', ':', '@', 'G', 'a', 'f', ' ', '\0', '\x7F', '\x80', '\xB0', '\xFF'}) {
                // The values from 80 up are negative where char is signed, and B0 is the digit 0
                // with its top bit set, so a decoder that ignored that bit would accept it. The
                // zero character is put into a std::string by index, so it does not end the text.
                std::string text = good;
                text[at] = bad;
                // A space takes the place of one digit, leaving an odd number of them; the last is
                // dropped, so one byte fewer comes out. At width 4, seven digits give 3.
                if (bad == ' ') {
                    EXPECT_EQ(HexDecode(text, out, sizeof out), width - 1) << width << " " << at;
                    continue;
                }
                EXPECT_EQ(FailureOf([&] { HexDecode(text, out, sizeof out); }),
                          "HexStrToByteStr: Illegal character")
                    << width << " " << at << " " << int(bad);
            }
    }
}

// Every length around the sixteen-digit blocks (and their overlapping last block), in and out of
// buffers of exactly that size, against snprintf.
TEST(Hex, EveryLengthAroundTheBlocks) {
    for (size_t length = 0; length <= 40; ++length) {
        // Allocated at exactly this length, so a block read beyond the end leaves the allocation,
        // where a memory checker can notice it.
        std::vector<uint8_t> bytes(length);
        std::string expected;
        for (size_t i = 0; i < length; ++i) {
            // Since 37 is odd, the bytes within one run all differ, so a block taken from the
            // wrong place changes the text. Adding the length gives each run other values: at
            // length 40 the last is 1494, cut to D6.
            bytes[i] = static_cast<uint8_t>(i * 37 + 11 + length);
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
            expected += pair;
        }
        ASSERT_EQ(ByteStrToHexStr(TBytes(bytes.data(), length)), expected) << length;
    }
}
