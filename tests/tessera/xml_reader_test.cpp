// SPDX-License-Identifier: MIT
// The tokeniser: tag forms (white space, end tags, the characters that end a name), attribute values,
// positions and the checking operations.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "reader_fixture.h"

#include "tessera/frame/exception.h"
#include "tessera/frame/xml_reader.h"

using namespace tessera;
using tessera_test::FailureOf;
using tessera_test::Reader;

TEST(XmlReader, FirstTokenForms) {
    struct Case {
        const char *Text;
        TXmlTokenKind Kind;
        const char *Name;
        const char *Value; // nullptr: no Value attribute
        int32_t Pos;
    } cases[] = {
        {"<Unsigned Value=\"05\"/>", tkStartTag, "Unsigned", "05", 22},
        {"<Unsigned Value=\"05\" />", tkStartTag, "Unsigned", "05", 23},
        {"<Unsigned Value='05'>", tkStartTag, "Unsigned", "05", 21},
        {"<Unsigned Value = \"05\" / >", tkNone, "Unsigned", "05", 24},
        {"<Unsigned  Value=\"05\" />", tkNone, "Unsigned", nullptr, 10},
        {"<Unsigned Value=\"05\"  />", tkNone, "Unsigned", "05", 21},
        {"<Unsigned Value=\"0'5\" />", tkStartTag, "Unsigned", "0'5", 24},
        {"<Unsigned Value=\"a&amp;b\" />", tkStartTag, "Unsigned", "a&amp;b", 28},
        {"<Unsigned Value=\"05", tkNone, "Unsigned", "05", 19},
        {"<Unsigned Value=\"05'/>", tkNone, "Unsigned", "05'/>", 22},
        {"<Unsigned Value=\"x\" Qty=\"1\">", tkNone, "Unsigned", "x", 20},
        {"<Unsigned Value=\"\"/>", tkStartTag, "Unsigned", "", 20},
        {"<Unsigned\tValue=\"05\">", tkStartTag, "Unsigned", "05", 21},
        {"<Data>", tkStartTag, "Data", nullptr, 6},
        {"<Data >", tkStartTag, "Data", nullptr, 7},
        {"<Data/>", tkStartTag, "Data", nullptr, 7},
        {"</Data>", tkStopTag, "Data", nullptr, 7},
        {" \t\r\n</Data >", tkStopTag, "Data", nullptr, 12},
        {"< Data>", tkNone, "", nullptr, 1},
        {"</ Data>", tkNone, "", nullptr, 2},
        {"<?xml version=\"1.0\"?>", tkNone, "", nullptr, 1},
        {"<!-- c -->", tkNone, "", nullptr, 1},
        {"text", tkNone, "", nullptr, 0},
        {"", tkEndOfText, "", nullptr, 0},
        {"   ", tkEndOfText, "", nullptr, 3},
        {"<Data Value=\"1\" Qty=\"2\">", tkNone, "Data", "1", 16},
        {"<Data\x80>", tkNone, "Data", nullptr, 5},
        // One white space of any of the four kinds after the name, around "=", after the quote.
        {"<Data\t>", tkStartTag, "Data", nullptr, 7},
        {"<Data\n/>", tkStartTag, "Data", nullptr, 8},
        {"<Unsigned Value\t=\r\"05\"\n/>", tkStartTag, "Unsigned", "05", 25},
        {"<Unsigned\rValue='05'\t>", tkStartTag, "Unsigned", "05", 22},
        // Two of them, or one where none may stand, break the tag where the second one stands.
        {"<Data\r\n>", tkNone, "", nullptr, 6},
        {"<Data  >", tkNone, "", nullptr, 6},
        {"<Unsigned Value  =\"05\" />", tkNone, "", nullptr, 16},
        {"<Unsigned Value=  \"05\" />", tkNone, "", nullptr, 17},
        {"<Unsigned Value=\"05\" / >", tkNone, "", nullptr, 22},
        {"<Data/ >", tkNone, "", nullptr, 6},
        {"<Data / >", tkNone, "", nullptr, 7},
        // What must follow an attribute name, and what may follow its value.
        {"<Unsigned Value />", tkNone, "", nullptr, 16},
        {"<Unsigned Value=05 />", tkNone, "", nullptr, 16},
        {"<Unsigned Value=\"05\"x>", tkNone, "", nullptr, 20},
        // The value is taken as written, white space and markup characters included.
        {"<Unsigned Value=\"\t 05 \r\n\" />", tkStartTag, "Unsigned", "\t 05 \r\n", 28},
        {"<Unsigned Value=\"<A>\" />", tkStartTag, "Unsigned", "<A>", 24},
        // End tags are read by the same rules: "/>" and an attribute are accepted there too.
        {"</Data/>", tkStopTag, "Data", nullptr, 8},
        {"</Data />", tkStopTag, "Data", nullptr, 9},
        {"</Data Value=\"1\">", tkStopTag, "Data", nullptr, 17},
        {"</Data  >", tkNone, "", nullptr, 7},
        // A name is letters, digits and "_"; any other character ends it.
        {"<_TypeDescription>", tkStartTag, "_TypeDescription", nullptr, 18},
        {"<9>", tkStartTag, "9", nullptr, 3},
        {"<Data-1>", tkNone, "", nullptr, 5},
        {"<xs:Data>", tkNone, "", nullptr, 3},
        {"<Data\xA0>", tkNone, "", nullptr, 5},
        {"<>", tkNone, "", nullptr, 1},
        {"</>", tkNone, "", nullptr, 2},
        {"<", tkNone, "", nullptr, 1},
        // Form feed and vertical tab are not white space.
        {"\f<Data>", tkNone, "", nullptr, 0},
        {"\v<Data>", tkNone, "", nullptr, 0},
    };
    for (const Case &c : cases) {
        Reader r(c.Text);
        EXPECT_EQ(r.R.Kind(), c.Kind) << c.Text;
        EXPECT_EQ(r.R.Pos(), c.Pos) << c.Text;
        if (c.Kind == tkStartTag || c.Kind == tkStopTag) {
            EXPECT_EQ(r.TagName(), c.Name) << c.Text;
        }
        if (c.Kind == tkStartTag && c.Value != nullptr) {
            EXPECT_EQ(r.R.GetAttribute(xmlValue), c.Value) << c.Text;
        } else {
            // No usable Value: not a start tag, a broken tag (even one whose value was read), or none.
            EXPECT_EQ(FailureOf([&] { r.R.GetAttribute(xmlValue); }), "\"Value\" expected") << c.Text;
        }
    }
}

TEST(XmlReader, AttributeNameIsLookedUpWhenTheTagIsRead) {
    TContext context;
    TXmlReader r(context, "<Unsigned Foo=\"05\" />");
    EXPECT_EQ(FailureOf([&] { r.Next(); }), "Unknown Identifier Foo");
    EXPECT_EQ(r.Pos(), 13);
}

TEST(XmlReader, ElementNameIsLookedUpWhenAnElementAsks) {
    Reader r("<unsigned Value=\"05\" />");
    EXPECT_EQ(r.R.Kind(), tkStartTag);
    EXPECT_EQ(FailureOf([&] { r.R.IsStartTag(xmlUnsigned); }), "Unknown Identifier unsigned");
    EXPECT_EQ(FailureOf([&] { r.R.IsStartTag(xmlData); }), "Unknown Identifier unsigned");
    Reader last("<Last />");
    EXPECT_EQ(FailureOf([&] { last.R.IsStartTag(xmlLast); }), "Unknown Identifier Last");
}

TEST(XmlReader, WalksATextAndChecksTags) {
    Reader r("<Data><Unsigned Value=\"05\" /></Data>");
    EXPECT_TRUE(r.R.IsStartTag(xmlData));
    EXPECT_FALSE(r.R.IsStartTag(xmlUnsigned));
    EXPECT_EQ(FailureOf([&] { r.R.ExpectStartTag(xmlArray); }), "Start tag Array expected");
    r.R.Next();
    EXPECT_TRUE(r.R.IsStartTag(xmlUnsigned));
    EXPECT_EQ(r.R.Pos(), 29);
    EXPECT_EQ(FailureOf([&] { r.R.ExpectStopTag(xmlUnsigned); }), "Stop tag Unsigned expected");
    r.R.Next();
    EXPECT_EQ(FailureOf([&] { r.R.ExpectStopTag(xmlArray); }), "Stop tag Array expected");
    EXPECT_EQ(FailureOf([&] { r.R.GetAttribute(xmlValue); }), "\"Value\" expected");
    r.R.ExpectStopTag(xmlData);
    EXPECT_EQ(r.R.Kind(), tkEndOfText);
    r.R.Next();
    EXPECT_EQ(r.R.Kind(), tkEndOfText);
    EXPECT_EQ(r.R.Pos(), 36);
}

TEST(XmlReader, AttributeOfAnEarlierTagIsGone) {
    Reader r("<Integer Value=\"01\" /><Unsigned>");
    r.R.Next();
    EXPECT_EQ(FailureOf([&] { r.R.GetAttribute(xmlValue); }), "\"Value\" expected");
    Reader q("<Array Value=\"01\">");
    EXPECT_EQ(FailureOf([&] { q.R.GetQty(); }), "\"Qty\" expected");
    Reader h("<Array Qty=\"0x\">");
    EXPECT_EQ(FailureOf([&] { h.R.GetQty(); }), "HexToInt: illegal character");
    Reader ok("<Array Qty=\"012C\">");
    EXPECT_EQ(ok.R.GetQty(), 300);
}

TEST(XmlReader, GetValueKeepsTheFirst80Characters) {
    std::string value(100, 'A');
    std::string text = "<Result Value=\"" + value + "\" />";
    Reader r(text.c_str());
    EXPECT_EQ(r.R.GetValue(), value.substr(0, 80));
    EXPECT_EQ(FailureOf([] { TXmlReader::UnexpectedKeyword(xmlConformanceBit); }),
              "Unexpected keyword ConformanceBit");
}

// The name ends at the first character that is not a letter, digit or "_", wherever it stands in
// the sixteen characters that are classed together, and whichever byte it is.
TEST(XmlReader, NameEndsAtEveryOtherByteInEveryPlace) {
    auto isName = [](unsigned c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    for (unsigned c = 1; c < 256; ++c) {
        for (size_t at = 1; at < 40; ++at) {
            const std::string name = std::string(1, 'N').append(at - 1, 'a');
            // After a name character the name goes on across the next sixteen; after any other
            // character nothing follows that could be read as an attribute. (Appended part by part:
            // g++ 12 at -O3 takes the chained temporaries for an overlapping copy.)
            std::string text = std::string(1, '<').append(name);
            text.append(1, static_cast<char>(c)).append(40, isName(c) ? 'b' : '-').append(1, '>');
            Reader r(text.c_str());
            std::string expected = isName(c) ? text.substr(1, text.size() - 2) : name;
            ASSERT_EQ(std::string(r.TagName()), expected) << "byte " << c << " at " << at;
        }
    }
}
