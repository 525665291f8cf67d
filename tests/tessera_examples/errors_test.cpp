// SPDX-License-Identifier: MIT
// Failures: the error table with texts and positions, and sweeps over every tag byte and every keyword
// name at the three choices of these values (the APDU, the Data value, the type description).
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "cases.h"
#include "conversion.h"
#include "tests/support/keyword_names.h"
#include "vocabulary.h"

namespace tex {
namespace {

using test_support::kKeywordNames;

// Two instantiations below feed this one suite, so both error tables get identical checks.
class Failure : public testing::TestWithParam<ErrorCase> {};

TEST_P(Failure, ReportsItsTextAndPosition) {
    const ErrorCase &c = GetParam();
    const bool toPdu = c.direction == Direction::ToPdu;
    // The direction decides how the input string is read: as XML text up to its first NUL, or as
    // bytes with their full length.
    const Outcome o = toPdu ? ToPdu(c.input) : ToXml(c.input);
    // Fatal, because after a success the message and position hold only their defaults and
    // comparing them would add noise.
    ASSERT_FALSE(o.ok()) << "converted to "
                         << (toPdu ? Hex(o.output.substr(0, 64)) : o.output.substr(0, 200));
    EXPECT_EQ(o.code, toPdu ? 1 : 3);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.position, c.position);
}

// The cleaned-up names must still be unique within one table, or GoogleTest rejects the suite.
std::string FailureName(const testing::TestParamInfo<ErrorCase> &info) {
    return TestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Examples, Failure, testing::ValuesIn(ErrorCases()), FailureName);
// A separate prefix keeps these names apart from those of the first table, even where a case name
// is repeated.
INSTANTIATE_TEST_SUITE_P(Behaviours, Failure, testing::ValuesIn(BehaviourCases().errors), FailureName);

// The tag is compared as an unsigned number and not as a char, so values from 128 up do not turn
// negative.
template <size_t N> bool HasTag(const std::array<NamedTag, N> &table, unsigned tag) {
    return std::any_of(table.begin(), table.end(), [&](const NamedTag &t) { return t.tag == tag; });
}

// Returns a pointer into the static table, or null when the byte is no Data tag. The sweeps use
// the null itself as an answer.
const DataType *DataTypeOf(unsigned tag) {
    for (const DataType &t : kDataTypes)
        if (t.tag == tag) return &t;
    return nullptr;
}

const DataType *DataTypeNamed(std::string_view name) {
    for (const DataType &t : kDataTypes)
        if (t.name == name) return &t;
    return nullptr;
}

// Both APDU tables count, ciphered and structured; a name missing from them is expected to be
// refused by the keyword sweep.
bool IsApduName(std::string_view name) {
    auto named = [&](const NamedTag &t) { return t.name == name; };
    return std::any_of(kCipheredApdus.begin(), kCipheredApdus.end(), named) ||
           std::any_of(kStructuredApdus.begin(), kStructuredApdus.end(), named);
}

// Non-fatal checks, so one wrong byte or name does not end a sweep. The message does not say which
// step failed; the SCOPED_TRACE of the caller does.
void ExpectFailure(const Outcome &o, const std::string &message, int32_t position) {
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.message, message);
    EXPECT_EQ(o.position, position);
}

// Only the first byte selects the APDU: every byte that is not a tag is refused after one byte.
TEST(ConverterTagSweep, EveryByteThatIsNoApduTagIsRefused) {
    // The counter is wider than a byte: an eight-bit one would wrap from 255 to 0 and never end.
    for (unsigned b = 0; b < 256; ++b) {
        if (HasTag(kCipheredApdus, b) || HasTag(kStructuredApdus, b)) continue;
        SCOPED_TRACE(b);
        // The refused tag has been consumed when the error is raised, hence position 1. The
        // message gives the tag in decimal, so byte 13 in hexadecimal would appear as 19.
        ExpectFailure(ToXml(std::string(1, static_cast<char>(b))),
                      "T_COSEMpdu : illegal Tag " + std::to_string(b), 1);
    }
}

TEST(ConverterTagSweep, EveryByteThatIsNoDataTagIsRefused) {
    for (unsigned b = 0; b < 256; ++b) {
        if (DataTypeOf(b) != nullptr) continue;
        SCOPED_TRACE(b);
        // The FF of Data is consumed first, which moves the position to 2.
        ExpectFailure(ToXml(Bytes("FF") + std::string(1, static_cast<char>(b))),
                      "T_Data : illegal Tag " + std::to_string(b), 2);
    }
}

TEST(ConverterTagSweep, EveryByteThatIsNoDescribableTypeIsRefused) {
    for (unsigned b = 0; b < 256; ++b) {
        const DataType *t = DataTypeOf(b);
        // A compact array is a Data type but cannot describe the elements of another, so its shape
        // stays in the sweep along with the bytes that are no tag at all.
        if (t != nullptr && t->shape != Shape::Compact) continue;
        SCOPED_TRACE(b);
        ExpectFailure(ToXml(Bytes("FF 13") + std::string(1, static_cast<char>(b))),
                      "T_TypeDescription : illegal Tag " + std::to_string(b), 3);
    }
}

// Every keyword name is known to the reader; where it is no alternative the choice itself refuses it.
TEST(ConverterKeywordSweep, NamesThatAreNoApduAreAnIllegalChoice) {
    // The last entry is left out of each keyword sweep. Adding to k, not subtracting from the
    // size, also keeps the unsigned arithmetic from wrapping on an empty table.
    for (size_t k = 0; k + 1 < kKeywordNames.size(); ++k) {
        const std::string name(kKeywordNames[k]);
        if (IsApduName(name)) continue;
        SCOPED_TRACE(name);
        const std::string xml = "<" + name + " />";
        // The choice is refused once the whole tag has been read: "<Structure />" fails at 13, its
        // full length.
        ExpectFailure(ToPdu(xml), "T_COSEMpdu : illegal choice", static_cast<int32_t>(xml.size()));
    }
}

TEST(ConverterKeywordSweep, NamesThatAreNoDataTypeAreAnIllegalChoice) {
    for (size_t k = 0; k + 1 < kKeywordNames.size(); ++k) {
        const std::string name(kKeywordNames[k]);
        if (DataTypeNamed(name) != nullptr) continue;
        SCOPED_TRACE(name);
        const std::string xml = "<Data><" + name + " />";
        // The closing tag is added only after the position is taken, because the error belongs to
        // the end of the refused element. For "<Data><GetRequest />" that is 20.
        ExpectFailure(ToPdu(xml + "</Data>"), "T_Data : illegal choice", static_cast<int32_t>(xml.size()));
    }
}

TEST(ConverterKeywordSweep, NamesThatAreNoDescribableTypeAreAnIllegalChoice) {
    for (size_t k = 0; k + 1 < kKeywordNames.size(); ++k) {
        const std::string name(kKeywordNames[k]);
        const DataType *t = DataTypeNamed(name);
        // The same exception as in the tag sweep: a compact array may not be described inside
        // another.
        if (t != nullptr && t->shape != Shape::Compact) continue;
        SCOPED_TRACE(name);
        const std::string xml = "<Data><CompactArray><ContentDescription><" + name + " />";
        // The rest of the document is well formed, so the described type is the only thing left to
        // refuse.
        ExpectFailure(ToPdu(xml + "</ContentDescription><ArrayContent Value=\"\" /></CompactArray></Data>"),
                      "T_TypeDescription : illegal choice", static_cast<int32_t>(xml.size()));
    }
}

TEST(ConverterKeywordSweep, EveryNameButLastIsAnAttributeName) {
    for (size_t k = 0; k + 1 < kKeywordNames.size(); ++k) {
        const std::string name(kKeywordNames[k]);
        SCOPED_TRACE(name);
        // The attribute means nothing on Data; it only has to be recognised as a name, and the
        // output must not change because of it.
        const Outcome o = ToPdu("<Data " + name + "=\"1\"><NullData /></Data>");
        ASSERT_TRUE(o.ok()) << o;
        EXPECT_EQ(Hex(o.output), "FF 00");
    }
    // An unknown attribute name is reported right after the name, before the equals sign, so here
    // at 10.
    const std::string last = "<Data Last";
    ExpectFailure(ToPdu(last + "=\"1\"><NullData /></Data>"), "Unknown Identifier Last",
                  static_cast<int32_t>(last.size()));
}

TEST(ConverterKeywordSweep, DataTypeNamesAreCaseSensitive) {
    for (const DataType &t : kDataTypes) {
        std::string lower(t.name);
        // The lambda takes unsigned char because tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        SCOPED_TRACE(lower);
        const std::string xml = "<Data><" + lower + " Value=\"00\" />";
        // Unlike the attribute above, an unknown element name is reported at the end of its tag.
        ExpectFailure(ToPdu(xml + "</Data>"), "Unknown Identifier " + lower,
                      static_cast<int32_t>(xml.size()));
    }
}

// Every integer member refuses a value of another width with its own class name.
TEST(ConverterWidthSweep, IntegerValuesOfAnotherWidthAreRefused) {
    for (const DataType &t : kDataTypes) {
        if (t.shape != Shape::Integer) continue;
        // One byte too few and one too many: a two-byte type is tried with 01 and 010101. For a
        // one-byte type the shorter value is empty, which must be refused too.
        for (int bytes : {t.width - 1, t.width + 1}) {
            SCOPED_TRACE(std::string(t.name) + " with " + std::to_string(bytes) + " bytes");
            const std::string xml =
                "<Data><" + std::string(t.name) + " Value=\"" + Repeat("01", bytes) + "\" />";
            // The message carries the class name from the table, which can differ from the element
            // name.
            ExpectFailure(ToPdu(xml + "</Data>"), std::string(t.className) + ": Illegal data size",
                          static_cast<int32_t>(xml.size()));
        }
    }
}

TEST(ConverterWidthSweep, FixedSizeOctetStringsOfAnotherSizeAreRefused) {
    for (const DataType &t : kDataTypes) {
        if (t.shape != Shape::FixedOctets) continue;
        // Zero is tried as well, since an ordinary octet string may be empty and a fixed one may
        // not. For a width of 5 the message must say "expected 5" with found 0, 4 and 6.
        for (int bytes : {0, t.width - 1, t.width + 1}) {
            SCOPED_TRACE(std::string(t.name) + " with " + std::to_string(bytes) + " bytes");
            const std::string xml =
                "<Data><" + std::string(t.name) + " Value=\"" + Repeat("01", bytes) + "\" />";
            ExpectFailure(ToPdu(xml + "</Data>"),
                          "TOctetString: Illegal data size, expected " + std::to_string(t.width) +
                              ", found " + std::to_string(bytes),
                          static_cast<int32_t>(xml.size()));
        }
    }
}

// A value cut after any number of its bytes fails with "No more bytes" at the cut.
TEST(ConverterCutSweep, EveryProperPrefixOfAValueRunsOutOfBytes) {
    // Chosen to cut inside different things: fixed-size values, integers, a long-form length,
    // nested type descriptions, and the payload of a ciphered APDU.
    const std::string pdus[] = {
        Bytes("FF 02 03 19 07 E5 01 01 05 FF 00 00 FF 80 00 00 06 00 00 00 2A 09 81 80") + Pattern(128),
        Bytes("FF 13 01 00 02 02 02 01 00 03 11 09 04 AA BB CC DD"),
        Bytes("CC 82 01 00") + Pattern(256),
    };
    for (const std::string &pdu : pdus) {
        // Starts with empty input, which fails at position 0, and stops before the full length,
        // which would convert. The position is the end of the input, not the start of the
        // unfinished field: FF 02 03 19 07 E5 breaks off two bytes into a twelve-byte value and
        // reports 6.
        for (size_t n = 0; n < pdu.size(); ++n) {
            SCOPED_TRACE(Hex(pdu.substr(0, n)));
            ExpectFailure(ToXml(pdu.substr(0, n)), "TStringWrapper: No more bytes", static_cast<int32_t>(n));
        }
    }
}

} // namespace
} // namespace tex
