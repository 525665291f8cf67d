// SPDX-License-Identifier: MIT
// The worked examples and value tables, converted in both directions, and the round-trip property over
// every PDU of the tables: PduToXml then XmlToPdu gives back the bytes in their canonical form (shortest
// lengths, unused bits of a bit string cleared, bytes after the APDU dropped).
#include <gtest/gtest.h>

#include "cases.h"
#include "conversion.h"
#include "one_line.h"

namespace tex {
namespace {

// PduToXml(pdu) gives the expected text (when one is given), XmlToPdu of that text gives the canonical
// bytes, and PduToXml of those bytes gives the same text again.
void ExpectConversions(const std::string &pdu, const std::string *xml, const std::string &canonical) {
    const Outcome text = ToXml(pdu);
    ASSERT_TRUE(text.ok()) << text;
    if (xml != nullptr) {
        EXPECT_EQ(text.output, *xml);
    }
    const Outcome bytes = ToPdu(xml != nullptr ? *xml : text.output);
    ASSERT_TRUE(bytes.ok()) << bytes;
    EXPECT_EQ(Hex(bytes.output), Hex(canonical));
    const Outcome again = ToXml(bytes.output);
    ASSERT_TRUE(again.ok()) << again;
    EXPECT_EQ(again.output, text.output);
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return TestName(info.param.name);
}

class TwoWay : public testing::TestWithParam<TwoWayCase> {};

TEST_P(TwoWay, ConvertsExactlyInBothDirections) {
    ExpectConversions(GetParam().pdu, &GetParam().xml, GetParam().pdu);
}

// The reader takes the tags without the line ends and indentation between them.
TEST_P(TwoWay, ReadsTheTextInOneLine) {
    const Outcome pdu = ToPdu(OneLine(GetParam().xml));
    ASSERT_TRUE(pdu.ok()) << pdu;
    EXPECT_EQ(Hex(pdu.output), Hex(GetParam().pdu));
}

INSTANTIATE_TEST_SUITE_P(Examples, TwoWay, testing::ValuesIn(TwoWayCases()), CaseName<TwoWayCase>);
INSTANTIATE_TEST_SUITE_P(Behaviours, TwoWay, testing::ValuesIn(BehaviourCases().twoWay),
                         CaseName<TwoWayCase>);

class PduRead : public testing::TestWithParam<PduReadCase> {};

TEST_P(PduRead, ReadsTheLongerFormsAndWritesTheCanonicalOne) {
    ExpectConversions(GetParam().pdu, &GetParam().xml, GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(Examples, PduRead, testing::ValuesIn(PduReadCases()), CaseName<PduReadCase>);
INSTANTIATE_TEST_SUITE_P(Behaviours, PduRead, testing::ValuesIn(BehaviourCases().pduRead),
                         CaseName<PduReadCase>);

class XmlRead : public testing::TestWithParam<XmlReadCase> {};

TEST_P(XmlRead, AcceptsTheLooserTextForms) {
    const Outcome pdu = ToPdu(GetParam().xml);
    ASSERT_TRUE(pdu.ok()) << pdu;
    EXPECT_EQ(Hex(pdu.output), Hex(GetParam().pdu));
}

INSTANTIATE_TEST_SUITE_P(Examples, XmlRead, testing::ValuesIn(XmlReadCases()), CaseName<XmlReadCase>);
INSTANTIATE_TEST_SUITE_P(Behaviours, XmlRead, testing::ValuesIn(BehaviourCases().xmlRead),
                         CaseName<XmlReadCase>);

class RoundTripProperty : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripProperty, XmlOfAPduConvertsBackToItsCanonicalBytes) {
    ExpectConversions(GetParam().pdu, nullptr, GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(AllPduCases, RoundTripProperty, testing::ValuesIn(RoundTrips()),
                         CaseName<RoundTrip>);

} // namespace
} // namespace tex
