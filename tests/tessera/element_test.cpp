// SPDX-License-Identifier: MIT
// The eight families on classes made for the test: a short declaration gives a working class.
#include <gtest/gtest.h>

#include <string>

#include "convert.h"
#include "tessera/data/compact_array.h"
#include "tessera/data/data.h"
#include "tessera/cosem_pdu.h"
#include "tessera/frame/element.h"
#include "tessera/frame/exception.h"

using namespace tessera;
using tessera_test::FromPdu;
using tessera_test::FromXml;

namespace {

// An enumeration and a sequence with an optional field, declared as the APDU classes still to come will be.
constexpr TEnumerationClass T_TestResult{
    "T_TestResult", FromHolder, {{0, "Success"}, {4, "ObjectUndefined"}, {250, "OtherReason"}}};
// The PDU holds the fields in this order without names. Optional puts a presence byte in front of
// the result, and in XML the element is simply left out. The class has a keyword of its own, which
// is why the tests pass FromHolder.
constexpr TSequenceClass T_TestRecord{"T_TestRecord",
                                      xmlAttributeDescriptor,
                                      {{&T_Unsigned8, xmlInvokeIdAndPriority},
                                       {&T_TestResult, xmlResult, Optional},
                                       {&T_Unsigned16, xmlClassId}}};
// The list has no keyword of its own, so the tests name it with xmlValueList, while each item
// appears under the record's own AttributeDescriptor.
constexpr TSequenceOfClass T_TestList{"T_TestList", FromHolder, &T_TestRecord,
                                      FromHolder,   FromHolder, TItemNames::Own};

} // namespace

TEST(Families, EnumerationNamesItsValuesAndRefusesTheOthers) {
    EXPECT_EQ(FromXml(T_TestResult, xmlResult, "<Result Value=\"ObjectUndefined\" />").Text, "04");
    // Names are matched with their case, so success is not Success. The position, 26, is the
    // length of the whole element: the name is looked up after the tag has been read.
    auto bad = FromXml(T_TestResult, xmlResult, "<Result Value=\"success\" />");
    EXPECT_EQ(bad.Failure, "T_TestResult: illegal element success");
    EXPECT_EQ(bad.Pos, 26);
    // The message quotes at most 80 characters of the refused name, so 10 of these 90 are cut.
    std::string longName(90, 'X');
    EXPECT_EQ(FromXml(T_TestResult, xmlResult, "<Result Value=\"" + longName + "\" />").Failure,
              "T_TestResult: illegal element " + longName.substr(0, 80));
    EXPECT_EQ(FromPdu(T_TestResult, xmlResult, "FA").Text, "<Result Value=\"OtherReason\" />\r\n");
    // A byte without a name is read without complaint and fails only when it is written.
    auto unnamed = FromPdu(T_TestResult, xmlResult, "05");
    EXPECT_EQ(unnamed.Failure, "T_TestResult: case range");
    // Position 1 shows that the byte had been consumed by the time the missing name was noticed.
    EXPECT_EQ(unnamed.Pos, 1);
}

TEST(Families, SequenceWithAnOptionalField) {
    const char *withResult =
        "<AttributeDescriptor>"
        "<InvokeIdAndPriority Value=\"C1\" /><Result Value=\"Success\" /><ClassId Value=\"0008\" />"
        "</AttributeDescriptor>";
    // C1 is the first field, 01 marks the result as present, 00 is Success, and 00 08 is the class
    // id.
    EXPECT_EQ(FromXml(T_TestRecord, FromHolder, withResult).Text, "C1 01 00 00 08");
    const char *without =
        "<AttributeDescriptor><InvokeIdAndPriority Value=\"C1\" /><ClassId Value=\"0008\" />"
        "</AttributeDescriptor>";
    // The presence byte is still written for an absent field, as 00, so the class id follows it
    // directly.
    EXPECT_EQ(FromXml(T_TestRecord, FromHolder, without).Text, "C1 00 00 08");
    // Any presence byte but 00 means present; it is written back as 01.
    auto fromPdu = FromPdu(T_TestRecord, FromHolder, "C1 05 04 00 08");
    EXPECT_EQ(fromPdu.Text, "<AttributeDescriptor>\r\n"
                            "  <InvokeIdAndPriority Value=\"C1\" />\r\n"
                            "  <Result Value=\"ObjectUndefined\" />\r\n"
                            "  <ClassId Value=\"0008\" />\r\n"
                            "</AttributeDescriptor>\r\n");
    auto missing = FromXml(T_TestRecord, FromHolder, "<AttributeDescriptor><ClassId Value=\"0008\" />");
    EXPECT_EQ(missing.Failure, "Start tag InvokeIdAndPriority expected");
    // The opening tag takes 21 characters and the ClassId element 24. The reader has thus passed
    // the whole wrong element when the missing field is reported.
    EXPECT_EQ(missing.Pos, 45);
    auto noStop =
        FromXml(T_TestRecord, FromHolder,
                "<AttributeDescriptor><InvokeIdAndPriority Value=\"C1\" /><ClassId Value=\"0008\" /><Data>");
    EXPECT_EQ(noStop.Failure, "Stop tag AttributeDescriptor expected");
}

TEST(Families, ListWritesItsItemsUnderTheirOwnNamesAndChecksTheCount) {
    const std::string item =
        "<AttributeDescriptor><InvokeIdAndPriority Value=\"01\" /><ClassId Value=\"0001\" />"
        "</AttributeDescriptor>";
    // The leading 02 is the count. Each item then takes four bytes: 01, presence 00 because Result
    // is absent, and 00 01.
    EXPECT_EQ(FromXml(T_TestList, xmlValueList, "<ValueList Qty=\"02\">" + item + item + "</ValueList>").Text,
              "02 01 00 00 01 01 00 00 01");
    // The declared count is compared with the items found once the list has ended, so the message
    // can give both numbers.
    EXPECT_EQ(
        FromXml(T_TestList, xmlValueList, "<ValueList Qty=\"03\">" + item + item + "</ValueList>").Failure,
        "T_TestList: ExpectedQty=3, ActualQty=2");
    EXPECT_EQ(FromXml(T_TestList, xmlValueList, "<ValueList Qty=\"02\">" + item + "x" + item + "</ValueList>")
                  .Failure,
              "T_TestList: UnexpectedKeyword");
    // 01 is the count, 07 the first field, 00 the absent result and 00 09 the class id.
    auto pdu = FromPdu(T_TestList, xmlValueList, "01 07 00 00 09");
    EXPECT_EQ(pdu.Text, "<ValueList Qty=\"01\">\r\n"
                        "  <AttributeDescriptor>\r\n"
                        "    <InvokeIdAndPriority Value=\"07\" />\r\n"
                        "    <ClassId Value=\"0009\" />\r\n"
                        "  </AttributeDescriptor>\r\n"
                        "</ValueList>\r\n");
}

TEST(Families, ChoiceTablesAreCheckedWhenTheyAreDeclared) {
    // Duplicate tags or names, too many entries or an item class missing do not compile; the
    // tables in use pass these checks (they are constexpr). Here: lookups of the Data table.
    EXPECT_EQ(T_Data.Alternatives.Count, 26);
    EXPECT_EQ(T_Data.ByTag(8), nullptr);
    EXPECT_EQ(T_Data.ByTag(19)->Class, &T_CompactArray);
    EXPECT_EQ(T_Data.ByKeyword(xmlDontCare)->Tag, 255);
    // GetRequest is a known keyword but no alternative of Data, so the lookup gives null. Within
    // XML, the same case is reported as an illegal choice.
    EXPECT_EQ(T_Data.ByKeyword(xmlGetRequest), nullptr);
}

TEST(Families, ApduInUserInformationCarriesItsLength) {
    // The choice of APDUs with its length in front, under the name of the plain choice.
    EXPECT_EQ(FromXml(T_BERCOSEMpdu, xmlIgnore, "<glo_InitiateRequest Value=\"0102\" />").Text,
              "04 21 02 01 02");
    EXPECT_EQ(FromXml(T_COSEMpdu, xmlIgnore, "<glo_InitiateRequest Value=\"0102\" />").Text, "21 02 01 02");
    EXPECT_EQ(FromXml(T_BERCOSEMpdu, xmlUserInformation,
                      "<UserInformation><Data><NullData /></Data></UserInformation>")
                  .Text,
              "02 FF 00");
    // Reading starts at the APDU's own tag: the input has no length in front, although writing
    // through the same class adds one.
    EXPECT_EQ(FromPdu(T_BERCOSEMpdu, xmlUserInformation, "FF 11 05").Text, "<UserInformation>\r\n"
                                                                           "  <Data>\r\n"
                                                                           "    <Unsigned Value=\"05\" />\r\n"
                                                                           "  </Data>\r\n"
                                                                           "</UserInformation>\r\n");
    EXPECT_EQ(FromPdu(T_BERCOSEMpdu, xmlIgnore, "07").Failure, "T_COSEMpdu : illegal Tag 7");
}
