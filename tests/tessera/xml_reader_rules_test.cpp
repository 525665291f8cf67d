// SPDX-License-Identifier: MIT
// The tokeniser's finer rules: which attribute a tag answers for, when names are looked up, and
// the name of one tag never standing in for the next.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "reader_fixture.h"

#include "tessera/frame/exception.h"
#include "tessera/frame/xml_reader.h"

using namespace tessera;
using tessera_test::FailureOf;
using tessera_test::Reader;

TEST(XmlReaderRules, AnAttributeIsAskedForByItsOwnName) {
    Reader qty("<Unsigned Qty=\"05\" />");
    EXPECT_EQ(qty.R.Kind(), tkStartTag);
    EXPECT_EQ(qty.R.GetQty(), 5);
    EXPECT_EQ(FailureOf([&] { qty.R.GetAttribute(xmlValue); }), "\"Value\" expected");
    Reader name("<ConformanceBit Name='x'/>");
    EXPECT_EQ(name.R.GetAttribute(xmlName), "x");
    EXPECT_EQ(FailureOf([&] { name.R.GetValue(); }), "\"Value\" expected");
    EXPECT_EQ(FailureOf([&] { name.R.GetQty(); }), "\"Qty\" expected");
}

TEST(XmlReaderRules, AttributeNamesOfEndTagsAreLookedUpWhenTheTagIsRead) {
    TContext context;
    TXmlReader r(context, "</Data Foo=\"1\">");
    EXPECT_EQ(FailureOf([&] { r.Next(); }), "Unknown Identifier Foo");
    EXPECT_EQ(r.Pos(), 10);
}

// An element name is looked up only where a check needs it: a start tag's name when a start tag is
// asked about, an end tag's name when an end tag is expected.
TEST(XmlReaderRules, ElementNamesAreLookedUpOnlyWhereACheckNeedsThem) {
    struct Case {
        const char *Text;
        const char *IsStartTag;  // failure of IsStartTag(xmlData); "" when it answers false
        const char *ExpectStart; // failure of ExpectStartTag(xmlData)
        const char *ExpectStop;  // failure of ExpectStopTag(xmlData)
    } cases[] = {
        {"<Foo>", "Unknown Identifier Foo", "Unknown Identifier Foo", "Stop tag Data expected"},
        {"</Foo>", "", "Start tag Data expected", "Unknown Identifier Foo"},
        {"<Foo  >", "", "Start tag Data expected", "Stop tag Data expected"},
        {"</Foo  >", "", "Start tag Data expected", "Stop tag Data expected"},
        {"<Array>", "", "Start tag Data expected", "Stop tag Data expected"},
        {"</Array>", "", "Start tag Data expected", "Stop tag Data expected"},
    };
    for (const Case &c : cases) {
        Reader r(c.Text);
        bool answer = true;
        EXPECT_EQ(FailureOf([&] { answer = r.R.IsStartTag(xmlData); }), c.IsStartTag) << c.Text;
        if (*c.IsStartTag == '\0') {
            EXPECT_FALSE(answer) << c.Text;
        }
        EXPECT_EQ(FailureOf([&] { r.R.ExpectStartTag(xmlData); }), c.ExpectStart) << c.Text;
        int32_t before = r.R.Pos();
        EXPECT_EQ(FailureOf([&] { r.R.ExpectStopTag(xmlData); }), c.ExpectStop) << c.Text;
        EXPECT_EQ(r.R.Pos(), before) << c.Text; // a failed check does not move the reader
    }
}

// Neighbouring tags of equal length, or whose names share a beginning or an end, each resolve to
// their own keyword, and an unknown name stays unknown however often it repeats.
TEST(XmlReaderRules, EachTagResolvesItsOwnName) {
    const char *text = "<Long/><Enum/><Long/><Date/><DateTime/><Date/><Time/><Long64/><Long64Unsigned/>"
                       "<LongUnsigned/><Unsigned/><Foo/><Long/><Foo/><Foo/></Long>";
    const TXmlKeyword expected[] = {xmlLong,     xmlEnum, xmlLong,   xmlDate,           xmlDateTime,
                                    xmlDate,     xmlTime, xmlLong64, xmlLong64Unsigned, xmlLongUnsigned,
                                    xmlUnsigned, xmlLast, xmlLong,   xmlLast,           xmlLast};
    Reader r(text);
    for (TXmlKeyword k : expected) {
        ASSERT_EQ(r.R.Kind(), tkStartTag);
        if (k == xmlLast) {
            EXPECT_EQ(FailureOf([&] { r.R.IsStartTag(xmlLong); }), "Unknown Identifier Foo");
        } else {
            EXPECT_TRUE(r.R.IsStartTag(k)) << XmlName(k);
            EXPECT_EQ(r.R.TagKeyword(), k) << XmlName(k);
        }
        r.R.Next();
    }
    r.R.ExpectStopTag(xmlLong);
    EXPECT_EQ(r.R.Kind(), tkEndOfText);
}
