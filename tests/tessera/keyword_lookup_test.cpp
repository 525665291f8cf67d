// SPDX-License-Identifier: MIT
// The keyword table against an independently written list of the vocabulary, and the lookup of names
// that differ from a keyword in a single character.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "tessera/frame/keywords.h"
#include "tests/support/keyword_names.h"

using namespace tessera;

TEST(KeywordLookup, EveryNumberCarriesItsName) {
    ASSERT_EQ(test_support::kKeywordNames.size(), static_cast<size_t>(kKeywordCount));
    for (int k = 0; k < kKeywordCount; ++k)
        EXPECT_EQ(XmlName(static_cast<TXmlKeyword>(k)), test_support::kKeywordNames[static_cast<size_t>(k)])
            << k;
}

// Each name changed in one place (a character replaced, removed or added, at every position) is
// found exactly when the changed text is itself a name, and then as that keyword.
TEST(KeywordLookup, NamesOneCharacterAwayAreFoundOnlyWhenTheyAreNames) {
    std::map<std::string, uint16_t> names;
    for (int k = 0; k < xmlLast; ++k)
        names.emplace(std::string(XmlName(static_cast<TXmlKeyword>(k))), static_cast<uint16_t>(k));
    auto expectLookup = [&](const std::string &text) {
        auto it = names.find(text);
        EXPECT_EQ(FindKeyword(text), it == names.end() ? kNoKeyword : it->second) << text;
    };
    const char replacements[] = {'_', '0', 'z', 'A', 'e', 'E'};
    size_t checked = 0;
    for (const auto &[name, keyword] : names) {
        for (size_t i = 0; i <= name.size(); ++i) {
            for (char c : replacements) {
                std::string inserted = name;
                inserted.insert(i, 1, c);
                expectLookup(inserted);
                if (i == name.size() || name[i] == c) continue;
                std::string replaced = name;
                replaced[i] = c;
                expectLookup(replaced);
                checked += 2;
            }
            if (i < name.size()) {
                std::string removed = name;
                removed.erase(i, 1);
                expectLookup(removed);
                std::string flipped = name; // the same letter in the other case
                flipped[i] = static_cast<char>(std::isupper(static_cast<unsigned char>(flipped[i]))
                                                   ? std::tolower(static_cast<unsigned char>(flipped[i]))
                                                   : std::toupper(static_cast<unsigned char>(flipped[i])));
                expectLookup(flipped);
            }
        }
    }
    EXPECT_GT(checked, 50000u);
    EXPECT_EQ(FindKeyword("Last"), kNoKeyword);
}
