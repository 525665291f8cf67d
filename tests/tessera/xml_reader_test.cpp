// The tokeniser: tag forms, attribute values, positions and the checking operations.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"

#include "tessera/frame/exception.h"
#include "tessera/frame/xml_reader.h"

using namespace tessera;
using tessera_test::FailureOf;

namespace {

struct Reader {
    explicit Reader(const char *text) : R(Context, text) { R.Next(); }
    TContext Context;
    TXmlReader R;
};

} // namespace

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
    };
    for (const Case &c : cases) {
        Reader r(c.Text);
        EXPECT_EQ(r.R.Kind(), c.Kind) << c.Text;
        EXPECT_EQ(r.R.Pos(), c.Pos) << c.Text;
        if (c.Kind == tkStartTag || c.Kind == tkStopTag) {
            EXPECT_EQ(r.R.TagName(), c.Name) << c.Text;
        }
        if (c.Kind == tkStartTag && c.Value != nullptr) {
            EXPECT_EQ(r.R.GetAttribute(xmlValue), c.Value) << c.Text;
        } else if (c.Kind == tkStartTag) {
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
