// SPDX-License-Identifier: MIT
// Every element class on its own: the table of classes the fuzzers iterate holds them all, each
// choice names its alternatives as their classes expect, and what a class writes it reads back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert.h"
#include "tessera/frame/element.h"
#include "tests/support/element_classes.h"

namespace {

using namespace tessera;
using tessera_test::ElementClasses;

TEST(ElementClasses, HoldEveryFamilyAndEveryClassOnce) {
    std::set<const TElementClass *> seen;
    std::set<TFamily> families;
    for (const auto &u : ElementClasses()) {
        EXPECT_TRUE(seen.insert(u.Class).second) << u.Class->Name;
        families.insert(u.Class->Family);
        EXPECT_EQ(u.Class->Name.substr(0, 2), "T_");
        // A class without a keyword of its own is always given one by its holders (or is the root).
        EXPECT_TRUE(u.Class->Keyword != FromHolder || u.Holder != FromHolder) << u.Class->Name;
    }
    EXPECT_EQ(families.size(), 11u);
    EXPECT_GT(ElementClasses().size(), 150u);
    ASSERT_NE(tessera_test::ElementClassNamed("T_AssociationRequest"), nullptr);
    ASSERT_NE(tessera_test::ElementClassNamed("T_Conformance"), nullptr);
    ASSERT_NE(tessera_test::ElementClassNamed("T_MechanismName"), nullptr);
}

// The compile-time check of the choices whose alternatives are defined beside them, for all.
TEST(ElementClasses, ChoicesNameTheirAlternativesByTheClassesOwnKeywords) {
    int choices = 0;
    for (const auto &u : ElementClasses()) {
        if (u.Class->Family != TFamily::Choice) continue;
        ++choices;
        EXPECT_TRUE(static_cast<const TChoiceClass *>(u.Class)->NamesAreTheClassesOwn()) << u.Class->Name;
    }
    EXPECT_GT(choices, 15);
}

// ReadOnItsOwn over bytes in hexadecimal.
std::string ReadOnItsOwn(const tessera_test::TClassUse &u, const std::string &hex) {
    const auto bytes = tessera_test::Hex(hex);
    const auto read = tessera_test::ReadOnItsOwn(
        u, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    return tessera_test::HexOf(tessera_test::Bytes(read.begin(), read.end()));
}

// Each class read from a few byte patterns: whatever it accepts and writes, it reads back from that
// XML into bytes that give the same XML again.
TEST(ElementClasses, ReadBackWhatTheyWrite) {
    const char *patterns[] = {
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01",
        "02 02 01 11 05 09 02 01 02 00 00 00 00 00 00 00", "FF 01 01 11 05 00 00 00 00 00 00 00 00 00 00 00"};
    int written = 0;
    for (const auto &u : ElementClasses()) {
        for (const char *pattern : patterns) {
            auto xml = tessera_test::FromPdu(*u.Class, u.Holder, pattern);
            if (!xml.Failure.empty()) continue;
            ++written;
            auto pdu = tessera_test::FromXml(*u.Class, u.Holder, xml.Text);
            ASSERT_EQ(pdu.Failure, "") << u.Class->Name << " " << pattern << "\n" << xml.Text;
            auto again = tessera_test::FromPdu(*u.Class, u.Holder, ReadOnItsOwn(u, pdu.Text));
            EXPECT_EQ(again.Text, xml.Text) << u.Class->Name << " " << pattern;
        }
    }
    EXPECT_GT(written, 100);
}

} // namespace
