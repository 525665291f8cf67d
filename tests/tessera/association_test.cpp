// SPDX-License-Identifier: MIT
// The BER leaves of the association APDUs on their own, and the nesting of APDUs inside the
// user information of APDUs in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "convert.h"
#include "tessera/association/association.h"
#include "tessera/association/ber_elements.h"
#include "tessera/association/ber_record.h"

using namespace tessera;
using tessera_test::FromPdu;
using tessera_test::FromXml;

namespace {

// Checks BER encoding from the leaves up to whole nested APDUs. ValueLine and the bit-string table
// supply text and octets for single elements, which FromXml and FromPdu convert alone.
// NestedReleasePdu and NestedReleaseXml build the same nested message as octets and as text, so
// the result of one direction can be compared with the other builder. The nesting tests then
// convert whole messages both ways, first at depths that fit and then past the 256-level bound,
// where the code, message and sometimes the position are checked.
std::string ValueLine(const char *name, const std::string &value) {
    std::string line = "<";
    line += name;
    line += " Value=\"";
    line += value;
    return line + "\" />";
}

// Bit text <-> BER bit string (length octet, unused-bits octet, contents).
struct BitCase {
    // One character per bit, first character in the most significant position. "100000001" fills
    // 80 and puts its ninth bit on top of a second 80, leaving 7 bits unused.
    std::string bits;
    std::string ber;
};

TEST(BerBitString, EncodesAndReadsTheTextBitByBit) {
    // The length octet counts the unused-bits octet as well as the contents. The last row is the
    // largest that fits: 1008 bits make 126 contents octets, plus one gives 127, or 7F. The empty
    // string still carries its unused-bits octet, hence 01 00.
    const BitCase cases[] = {
        {"1", "02 07 80"},
        {"10000000", "02 00 80"},
        {"100000001", "03 07 80 80"},
        {"", "01 00"},
        {"0000000000000001", "03 00 00 01"},
        {std::string(1008, '1'), "7F 00" + [] {
             std::string s;
             for (int i = 0; i < 126; ++i)
                 s += " FF";
             return s;
         }()},
    };
    for (const BitCase &c : cases) {
        SCOPED_TRACE(c.ber.substr(0, 20));
        const std::string line = ValueLine("ProtocolVersion", c.bits);
        // Passing the expected octets through Hex and HexOf gives them the same spacing as the
        // converter's text, so the layout used in the table does not matter.
        EXPECT_EQ(FromXml(T_ProtocolVersion, xmlProtocolVersion, line).Text, tessera_test::HexOf(tessera_test::Hex(c.ber)));
        EXPECT_EQ(FromPdu(T_ProtocolVersion, xmlProtocolVersion, c.ber).Text, line + "\r\n");
    }
}

TEST(BerBitString, RejectsWhatASingleLengthOctetCannotHold) {
    // One bit more than the largest accepted string: 1009 bits need 127 contents octets, and with
    // the unused-bits octet the length would be 128, which no longer fits the short form.
    const auto tooLong = FromXml(T_ACSERequirement, xmlSenderACSERequirements,
                                 ValueLine("SenderACSERequirements", std::string(1009, '0')));
    EXPECT_EQ(tooLong.Failure, "BERBitString: more than 126 contents octets");
    EXPECT_EQ(FromPdu(T_ACSERequirement, xmlSenderACSERequirements, "80 00").Failure,
              "BERBitString: more than 126 contents octets");
    EXPECT_EQ(FromPdu(T_ACSERequirement, xmlSenderACSERequirements, "02 08 FF").Failure,
              "BERBitString: unused bits 8 above 7");
    // The unused-bits octet of an empty string is not looked at.
    EXPECT_EQ(FromPdu(T_ACSERequirement, xmlSenderACSERequirements, "01 FF").Text,
              ValueLine("SenderACSERequirements", "") + "\r\n");
    // A length of zero leaves no room for the unused-bits octet. The failure is reported at 3, the
    // end of the input, although two octets follow the length.
    const auto zero = FromPdu(T_ACSERequirement, xmlSenderACSERequirements, "00 00 AA");
    EXPECT_EQ(zero.Failure, "TStringWrapper: No more bytes");
    EXPECT_EQ(zero.Pos, 3);
}

TEST(BerLeaves, ObjectIdentifiersAndSingleOctetIntegers) {
    // Names stand for complete object identifiers: the text carries only the name, while the PDU
    // carries a length of 7 and the full identifier.
    EXPECT_EQ(FromXml(T_ApplicationContextName, xmlApplicationContextName, ValueLine("ApplicationContextName", "LN")).Text,
              "07 60 85 74 05 08 01 01");
    EXPECT_EQ(FromPdu(T_MechanismName, xmlMechanismName, "07 60 85 74 05 08 02 06").Text,
              ValueLine("MechanismName", "HIGH_SECURITY_SHA256") + "\r\n");
    // The octet that differs, 09, is at offset 5. Message and position both say 6 because the
    // octet has already been consumed when the comparison fails.
    const auto prefix = FromPdu(T_MechanismName, xmlMechanismName, "07 60 85 74 05 09");
    EXPECT_EQ(prefix.Failure, "Expected 08 found 09 at index 6");
    EXPECT_EQ(prefix.Pos, 6);
    EXPECT_EQ(FromXml(T_InvocationId, xmlCalledAPInvocationId, ValueLine("CalledAPInvocationId", "7F")).Text, "01 7F");
    // An invocation id is exactly one octet long, so a length of 2 is refused even though both
    // octets are present.
    EXPECT_EQ(FromPdu(T_InvocationId, xmlCalledAPInvocationId, "02 00 01").Failure, "T_InvocationId: Illegal data size");
    // 600 hex digits are 300 octets, or 012C. That is above 255, so the length takes the long form
    // 82 01 2C; the first eight characters of the output are exactly those three octets.
    EXPECT_EQ(FromXml(T_APTitle, xmlCallingAPTitle, ValueLine("CallingAPTitle", std::string(600, 'A'))).Text.substr(0, 8),
              "82 01 2C");
}

TEST(BerWrap, PutsTagAndShortestLengthInFront) {
    // The sizes sit on both sides of each change of length form: 127 and 128, then 255 and 256.
    // Zero covers an element without contents.
    for (size_t n : {0u, 1u, 127u, 128u, 255u, 256u, 300u}) {
        TPduOutput out;
        out.Append(0xBE);
        // The mark is taken after the tag and before the contents. The length is not known until
        // the contents are written, so it is inserted at this place afterwards.
        const size_t mark = out.Size();
        for (size_t i = 0; i < n; ++i)
            out.Append(static_cast<uint8_t>(i));
        out.InsertLength(mark);
        // Octets in front of the contents, tag included: 2 for the short form, 3 with 81 and one
        // length octet, 4 with 82 and two. For 300 octets that is BE 82 01 2C.
        const size_t head = n < 128 ? 2 : n < 256 ? 3 : 4;
        ASSERT_EQ(out.Size(), head + n);
        EXPECT_EQ(out.Data()[0], 0xBE);
        if (head > 2) {
            EXPECT_EQ(out.Data()[1], head == 3 ? 0x81 : 0x82);
        }
        // Inserting the length moves the contents along, so every octet is compared at its new
        // place.
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(out.Data()[head + i], static_cast<uint8_t>(i)) << n;
    }
}

// A release request whose user information holds a release request, `levels` deep, around the
// innermost APDU; each request has the reason field `reason` (none when empty) before its user
// information.
tessera_test::Bytes NestedReleasePdu(int levels, tessera_test::Bytes inner = {0x62, 0x00},
                                     const tessera_test::Bytes &reason = {}) {
    // Puts a tag and the shortest definite length before the content. It is written independently
    // of TPduOutput so that the expected octets do not come from the code under test. Two length
    // octets are the most it writes, so content must stay below 65536 octets.
    auto withLength = [](uint8_t tag, const tessera_test::Bytes &content) {
        const size_t n = content.size();
        std::string head(1, static_cast<char>(tag));
        if (n >= 256)
            head += {'\x82', static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
        else if (n >= 128)
            head += {'\x81', static_cast<char>(n)};
        else
            head += static_cast<char>(n);
        tessera_test::Bytes out(head.begin(), head.end());
        out.resize(head.size() + n);
        std::copy(content.begin(), content.end(), out.begin() + static_cast<std::ptrdiff_t>(head.size()));
        return out;
    };
    // Builds from the inside out, because each length depends on everything it encloses. One level
    // around the default 62 00 gives 04 02 62 00, then BE 04 04 02 62 00, then 62 06 BE 04 04 02
    // 62 00.
    for (int i = 0; i < levels; ++i) {
        tessera_test::Bytes record = reason;
        const tessera_test::Bytes user = withLength(0xBE, withLength(0x04, inner));
        record.insert(record.end(), user.begin(), user.end());
        inner = withLength(0x62, record);
    }
    return inner;
}

// Text counterpart of NestedReleasePdu. With the same level count and matching inner and reason
// arguments, the two describe the same message; zero levels return the inner text alone.
std::string NestedReleaseXml(int levels, const std::string &inner = "<ReleaseRequest></ReleaseRequest>",
                             const std::string &reason = "") {
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += "<ReleaseRequest>" + reason + "<UserInformation>";
    xml += inner;
    for (int i = 0; i < levels; ++i)
        xml += "</UserInformation></ReleaseRequest>";
    return xml;
}

TEST(UserInformationNesting, OrdinaryDepthConvertsBothWays) {
    // Forty levels grow the message beyond 255 octets, so short, 81 and 82 lengths all occur
    // within one PDU.
    const tessera_test::Bytes pdu = NestedReleasePdu(40);
    const auto xml = tessera_test::ToXml(pdu);
    ASSERT_TRUE(xml.Ok()) << xml.Message;
    const auto back = tessera_test::ToPdu(xml.Output);
    ASSERT_TRUE(back.Ok()) << back.Message;
    EXPECT_EQ(back.Pdu(), pdu);
    // The text built by hand must give the same octets as the generated text, so a mistake made
    // alike in both directions cannot cancel out.
    const auto fromText = tessera_test::ToPdu(NestedReleaseXml(40));
    ASSERT_TRUE(fromText.Ok()) << fromText.Message;
    EXPECT_EQ(fromText.Pdu(), pdu);
}

TEST(UserInformationNesting, TheFrameBoundHoldsInBothDirections) {
    const auto xml = tessera_test::ToXml(NestedReleasePdu(300));
    EXPECT_EQ(xml.Code, 3);
    EXPECT_EQ(xml.Message, "Nesting deeper than 256 levels");
    const auto pdu = tessera_test::ToPdu(NestedReleaseXml(300));
    EXPECT_EQ(pdu.Code, 1);
    EXPECT_EQ(pdu.Message, "Nesting deeper than 256 levels");
    // Association requests nested through their bare user information.
    std::string aarq;
    // The elements are left open on purpose: the bound is reached long before the text runs out,
    // so the missing end tags are never reported.
    for (int i = 0; i < 300; ++i)
        aarq += "<AssociationRequest><ApplicationContextName Value=\"LN\" />";
    const auto deep = tessera_test::ToPdu(aarq);
    EXPECT_EQ(deep.Code, 1);
    EXPECT_EQ(deep.Message, "Nesting deeper than 256 levels");
}

// Release requests nested through their user information around an InitiateRequest: the APDU
// choice, then two levels per request (the record and the APDU in its user information), then the
// InitiateRequest, whose conformance block is a leaf both ways. 127 requests take 256 levels and
// convert both ways; the 128th request's APDU is one level too deep in either direction.
TEST(UserInformationNesting, ReleaseRequestsAroundAnInitiateRequestNestAlikeBothWays) {
    const tessera_test::Bytes initiate = tessera_test::Hex("01 00 00 00 06 5F 1F 04 00 00 00 10 04 B0");
    const tessera_test::Bytes reason = tessera_test::Hex("80 01 00");
    const std::string initiateXml = "<InitiateRequest><ProposedDlmsVersionNumber Value=\"06\" />"
                                    "<ProposedConformance><ConformanceBit Name=\"Get\" /></ProposedConformance>"
                                    "<ProposedMaxPduSize Value=\"04B0\" /></InitiateRequest>";
    const std::string reasonXml = "<Reason Value=\"Normal\" />";
    const tessera_test::Bytes reproducer = NestedReleasePdu(127, initiate, reason);
    // Pins the builder itself before it is used as a reference. The outer length 070E is 1806,
    // which with its four header octets makes 1810; each following length is smaller by the
    // headers and reason in between.
    ASSERT_EQ(reproducer.size(), 1810u);
    ASSERT_EQ(tessera_test::HexOf(tessera_test::Bytes(reproducer.begin(), reproducer.begin() + 16)),
              "62 82 07 0E 80 01 00 BE 82 07 07 04 82 07 03 62");
    for (int n : {1, 126, 127}) {
        const tessera_test::Bytes pdu = NestedReleasePdu(n, initiate, reason);
        const auto fromText = tessera_test::ToPdu(NestedReleaseXml(n, initiateXml, reasonXml));
        ASSERT_TRUE(fromText.Ok()) << n << ": " << fromText.Message;
        EXPECT_EQ(fromText.Pdu(), pdu) << n;
        const auto xml = tessera_test::ToXml(pdu);
        ASSERT_TRUE(xml.Ok()) << n << ": " << xml.Message;
        const auto back = tessera_test::ToPdu(xml.Output);
        ASSERT_TRUE(back.Ok()) << n << ": " << back.Message;
        EXPECT_EQ(back.Pdu(), pdu) << n;
    }
    const tessera_test::Bytes deep = NestedReleasePdu(128, initiate, reason);
    const auto deepPdu = tessera_test::ToXml(deep);
    EXPECT_EQ(deepPdu.Code, 3);
    EXPECT_EQ(deepPdu.Message, "Nesting deeper than 256 levels");
    // Nothing follows the innermost APDU, so subtracting its 14 octets from the total gives its
    // start: 1825 - 14 = 1811.
    EXPECT_EQ(deepPdu.Position, static_cast<int32_t>(deep.size() - initiate.size())); // where it begins
    const auto deepXml = tessera_test::ToPdu(NestedReleaseXml(128, initiateXml, reasonXml));
    EXPECT_EQ(deepXml.Code, 1);
    EXPECT_EQ(deepXml.Message, "Nesting deeper than 256 levels");
    const std::string open = "<ReleaseRequest>" + reasonXml + "<UserInformation>";
    // Each repeated opening is 58 characters, so the position is 128 * 58 = 7424.
    EXPECT_EQ(deepXml.Position, static_cast<int32_t>(128 * open.size())); // after the last <UserInformation>
}

} // namespace
