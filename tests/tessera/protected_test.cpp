// SPDX-License-Identifier: MIT
// The protected APDUs inside the user-information field of the association and release APDUs: the
// length-prefixed APDU choice knows them as the top-level choice does, so an AARQ or AARE whose user
// information is a general-glo-ciphering converts once its holder is there.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "tessera/cosem_pdu.h"

using namespace tessera;
using tessera_test::FromPdu;
using tessera_test::FromXml;
using tessera_test::HexOf;

namespace {

struct UserInformationCase {
    const char *name;
    std::string length; // of the APDU, in hex
    std::string pdu;    // the APDU, tag first, without the length in front of it
    std::string xml;    // lines, each ended by CR LF
};

// Lines as the writer leaves them, each ended by CR LF.
std::string L(std::initializer_list<const char *> lines) {
    return tessera_test::Lines(lines) + "\r\n";
}

const UserInformationCase kCases[] = {
    {"general_glo_ciphering", "12", "DB 08 5A 5A 5A 5A 00 00 00 01 07 30 00 00 00 01 AA BB",
     L({"<GeneralGloCiphering>", "  <SystemTitle Value=\"5A5A5A5A00000001\" />",
        "  <CipheredService Value=\"3000000001AABB\" />", "</GeneralGloCiphering>"})},
    {"general_ded_ciphering", "05", "DC 00 02 AA BB",
     L({"<GeneralDedCiphering>", "  <SystemTitle Value=\"\" />", "  <CipheredService Value=\"AABB\" />",
        "</GeneralDedCiphering>"})},
    {"general_ciphering", "09", "DD 00 00 00 00 00 00 01 AA",
     L({"<GeneralCiphering>", "  <TransactionId Value=\"\" />", "  <OriginatorSystemTitle Value=\"\" />",
        "  <RecipientSystemTitle Value=\"\" />", "  <DateTime Value=\"\" />",
        "  <OtherInformation Value=\"\" />", "  <CipheredContent Value=\"AA\" />", "</GeneralCiphering>"})},
};

TEST(UserInformation, CarriesTheProtectedApdusWithTheirLength) {
    for (const UserInformationCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // The holder reads the length itself; the choice reads the APDU from its tag on.
        const auto read = FromPdu(T_BERCOSEMpdu, xmlIgnore, c.pdu);
        ASSERT_EQ(read.Failure, "");
        EXPECT_EQ(read.Text, c.xml);
        // Encoded, the APDU is preceded by its length.
        const auto encoded = FromXml(T_BERCOSEMpdu, xmlIgnore, c.xml);
        ASSERT_EQ(encoded.Failure, "");
        EXPECT_EQ(encoded.Text, HexOf(tessera_test::Hex(c.length + " " + c.pdu)));
    }
}

TEST(UserInformation, WrittenUnderItsElementInTheReleaseApdus) {
    const auto read = FromPdu(T_BERCOSEMpdu, xmlUserInformation, kCases[1].pdu);
    ASSERT_EQ(read.Failure, "");
    EXPECT_EQ(read.Text, "<UserInformation>\r\n" +
                             std::string("  <GeneralDedCiphering>\r\n"
                                         "    <SystemTitle Value=\"\" />\r\n"
                                         "    <CipheredService Value=\"AABB\" />\r\n"
                                         "  </GeneralDedCiphering>\r\n") +
                             "</UserInformation>\r\n");
}

} // namespace
