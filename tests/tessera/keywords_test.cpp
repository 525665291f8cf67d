// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tessera/frame/exception.h"
#include "tessera/frame/keywords.h"

using namespace tessera;

// Checks the keyword table in both directions: number to name through XmlName, and name to number
// through KeywordOf and FindKeyword. Size, distinct names and a set of fixed numbers come first;
// the lookups build on that, since a name held twice could not lead back to both its numbers.
TEST(Keywords, TableHas420DistinctNamesInTheirOrder) {
    std::set<std::string_view> names;
    for (int k = 0; k < kKeywordCount; ++k)
        names.insert(XmlName(static_cast<TXmlKeyword>(k)));
    EXPECT_EQ(kKeywordCount, 420);
    EXPECT_EQ(names.size(), 420u);

    // An insertion and a removal together leave the count at 420, but shift the samples between
    // them by one.
    const std::pair<int, const char *> samples[] = {{0, "Null"},         {11, "glo_InitiateRequest"},
                                                    {33, "GetRequest"},  {61, "Data"},
                                                    {62, "_COSEMpdu"},   {182, "NullData"},
                                                    {207, "_Data"},      {323, "Value"},
                                                    {414, "Ignore"},     {415, "Name"},
                                                    {416, "Qty"},        {417, "_zDummy"},
                                                    {418, "SequenceOf"}, {419, "Last"}};
    for (auto [number, name] : samples)
        EXPECT_EQ(XmlName(static_cast<TXmlKeyword>(number)), name) << number;
    EXPECT_EQ(xmlGetRequest, 33);
    EXPECT_EQ(xmlValue, 323);
    EXPECT_EQ(xmlLast, 419);
}

TEST(Keywords, EveryNameButLastIsFoundAsItself) {
    // Stops short of 419: "Last" has a name in the table, yet the lookup refuses it.
    for (int k = 0; k < xmlLast; ++k) {
        auto keyword = static_cast<TXmlKeyword>(k);
        EXPECT_EQ(KeywordOf(XmlName(keyword)), keyword) << XmlName(keyword);
    }
}

TEST(Keywords, LookupIsExactAndCaseSensitive) {
    const char *unknown[] = {"Last", "getrequest", "GETREQUEST", "GetRequest2", "GetReques", "", "Foo", "_"};
    for (const char *name : unknown) {
        EXPECT_EQ(FindKeyword(name), kNoKeyword) << name;
        // KeywordOf reports the same miss by throwing, so getting past the call is the failure.
        try {
            KeywordOf(name);
            ADD_FAILURE() << name;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Text(), std::string("Unknown Identifier ") + name);
        }
    }
}
