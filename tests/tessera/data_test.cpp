// SPDX-License-Identifier: MIT
// Data values through the C interface: tables of two-way examples, accepted input forms, failures
// with their texts and positions, and the round-trip property.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "convert.h"

using namespace tessera_test;

namespace {

// Checks conversion of Data values, and of a few APDUs that hold only bytes, in both directions
// against tables and against generated input. Two-way rows must match exactly each way, form rows
// are accepted in a looser shape and come back canonical, and failure rows fix the code, text and
// position. The random part builds each value twice at once, as a sender might encode it and as
// the converter should write it back, then compares the two through XML. PDUs are written in the
// tables as spaced hex, which Hex and HexOf translate.
struct TwoWay {
    const char *Name;
    const char *Pdu;
    std::string Xml;
};

// GoogleTest prints a parameter when it lists or reports a test; without this it would dump the
// struct's bytes, padding included.
void PrintTo(const TwoWay &c, std::ostream *os) { *os << c.Name << ": " << c.Pdu; }

// A Data value held at the top: <Data>, the value's lines one level deeper, </Data>.
std::string InData(std::initializer_list<const char *> lines) {
    // For the single line of a null value this gives the Data start tag, CR LF, two blanks, the
    // NullData element, CR LF and the Data stop tag. Nothing follows the stop tag, so the
    // comparison also fixes that a top-level conversion ends without a line end.
    std::string s = "<Data>";
    for (const char *l : lines)
        s += std::string("\r\n  ") + l;
    return s + "\r\n</Data>";
}

// The first byte picks the kind of APDU, FF for Data, and the next one is the tag of the value.
// Lengths count bytes, except for bit strings, where they count bits: 0A FF C0 is ten bits, the
// eight of FF and the top two of C0. In the nested row, 01 03 opens three items: 02 01 11 01 is a
// structure holding one Unsigned, 02 00 an empty structure, and 00 a null.
const TwoWay kTwoWay[] = {
    {"null", "FF 00", InData({"<NullData />"})},
    {"dont_care", "FF FF", InData({"<DontCare />"})},
    {"boolean", "FF 03 01", InData({"<Boolean Value=\"01\" />"})},
    {"boolean_any_byte", "FF 03 7F", InData({"<Boolean Value=\"7F\" />"})},
    {"bit_string_1", "FF 04 01 80", InData({"<BitString Value=\"1\" />"})},
    {"bit_string_10", "FF 04 0A FF C0", InData({"<BitString Value=\"1111111111\" />"})},
    {"bit_string_empty", "FF 04 00", InData({"<BitString Value=\"\" />"})},
    {"double_long", "FF 05 FF FF FF FE", InData({"<DoubleLong Value=\"FFFFFFFE\" />"})},
    {"double_long_unsigned", "FF 06 00 01 E2 40", InData({"<DoubleLongUnsigned Value=\"0001E240\" />"})},
    {"floating_point", "FF 07 3F 80 00 00", InData({"<FloatingPoint Value=\"3F800000\" />"})},
    {"octet_string", "FF 09 02 01 02", InData({"<OctetString Value=\"0102\" />"})},
    {"octet_string_empty", "FF 09 00", InData({"<OctetString Value=\"\" />"})},
    {"visible_string", "FF 0A 02 41 42", InData({"<VisibleString Value=\"4142\" />"})},
    {"utf8_string", "FF 0C 02 C3 A9", InData({"<UTF8String Value=\"C3A9\" />"})},
    {"bcd", "FF 0D 99", InData({"<Bcd Value=\"99\" />"})},
    {"integer", "FF 0F 80", InData({"<Integer Value=\"80\" />"})},
    {"long", "FF 10 FF FE", InData({"<Long Value=\"FFFE\" />"})},
    {"unsigned", "FF 11 05", InData({"<Unsigned Value=\"05\" />"})},
    {"long_unsigned", "FF 12 12 34", InData({"<LongUnsigned Value=\"1234\" />"})},
    {"long64", "FF 14 80 00 00 00 00 00 00 01", InData({"<Long64 Value=\"8000000000000001\" />"})},
    {"long64_unsigned", "FF 15 00 00 00 00 00 00 00 00",
     InData({"<Long64Unsigned Value=\"0000000000000000\" />"})},
    {"enum", "FF 16 03", InData({"<Enum Value=\"03\" />"})},
    {"float32", "FF 17 3F 80 00 00", InData({"<Float32 Value=\"3F800000\" />"})},
    {"float64", "FF 18 3F F0 00 00 00 00 00 00", InData({"<Float64 Value=\"3FF0000000000000\" />"})},
    {"date_time", "FF 19 07 E5 01 01 05 FF 00 00 FF 80 00 00",
     InData({"<DateTime Value=\"07E5010105FF0000FF800000\" />"})},
    {"date", "FF 1A 07 E5 01 01 05", InData({"<Date Value=\"07E5010105\" />"})},
    {"time", "FF 1B 0C 1E 00 FF", InData({"<Time Value=\"0C1E00FF\" />"})},
    {"empty_array", "FF 01 00", InData({"<Array Qty=\"00\">", "</Array>"})},
    {"structure", "FF 02 02 11 05 09 02 01 02",
     InData({"<Structure Qty=\"02\">", "  <Unsigned Value=\"05\" />", "  <OctetString Value=\"0102\" />",
             "</Structure>"})},
    {"nested", "FF 01 03 02 01 11 01 02 00 00",
     InData({"<Array Qty=\"03\">", "  <Structure Qty=\"01\">", "    <Unsigned Value=\"01\" />",
             "  </Structure>", "  <Structure Qty=\"00\">", "  </Structure>", "  <NullData />", "</Array>"})},
    {"glo_get_request", "C8 05 30 00 00 00 01", "<glo_GetRequest Value=\"3000000001\" />"},
    {"glo_get_request_empty", "C8 00", "<glo_GetRequest Value=\"\" />"},
    {"ded_action_response", "D7 01 AA", "<ded_ActionResponse Value=\"AA\" />"},
    {"glo_initiate_request", "21 02 00 01", "<glo_InitiateRequest Value=\"0001\" />"},
};

// Accepted XML forms that convert to the bytes given (the XML written back is the canonical form).
const std::pair<const char *, const char *> kXmlForms[] = {
    {"<Data><Unsigned Value='05'></Data>", "FF 11 05"},
    {"<Data >\n\t<Unsigned Value = \"05\"/>\n</Data > trailing text is ignored", "FF 11 05"},
    {"<Data><OctetString Value=\"01 0 2\" /></Data>", "FF 09 02 01 02"},
    {"<Data><OctetString Value=\"ABC\" /></Data>", "FF 09 01 AB"},
    {"<Data><VisibleString Value=\"AB\" /></Data>", "FF 0A 01 AB"},
    {"<Data><NullData Value=\"ignored\" /></Data>", "FF 00"},
    {"<Data><Array Qty=\"0\"></Array></Data>", "FF 01 00"},
    {"<Data><Array Qty=\"\"></Array></Data>", "FF 01 00"},
    {"<Data><Structure Qty=\"02\"/><Integer Value=\"01\"/><Integer Value=\"02\"/></Structure></Data>",
     "FF 02 02 0F 01 0F 02"},
};

// PDUs in a longer form than the one written back, or followed by bytes that are ignored.
const std::pair<const char *, const char *> kPduForms[] = {
    {"FF 09 81 02 01 02", "FF 09 02 01 02"}, {"FF 09 82 00 01 AA", "FF 09 01 AA"},
    {"FF 01 81 01 11 07", "FF 01 01 11 07"}, {"FF 04 03 BF", "FF 04 03 A0"},
    {"FF 11 05 FF FF", "FF 11 05"},          {"C8 81 01 AA", "C8 01 AA"},
};

// Position counts the input consumed when the failure was raised, in characters for XML and in
// bytes for a PDU. In the row with the Long value FE, the Data tag takes 6 characters and the Long
// element 19, so the size check reports 25, just past the element.
struct Failure {
    const char *Input;
    const char *Message;
    int32_t Position;
};

// Qty is hexadecimal while the message prints decimal, so 10 is reported as 16, and FFFFFFFF
// appears as -1 because the count is signed. Spacing matters before Value: with two blanks after
// Unsigned the choice is refused at 16, which is 6 characters for the Data tag, 9 for the name and
// 1 blank. The bit string row reports position 0 although its bad digit comes later in the text.
const Failure kXmlFailures[] = {
    {"", "T_COSEMpdu : illegal choice", 0},
    {"<?xml version=\"1.0\"?><Data><NullData /></Data>", "T_COSEMpdu : illegal choice", 1},
    {"<Unsigned Value=\"05\" />", "T_COSEMpdu : illegal choice", 23},
    {"<GetReques>", "Unknown Identifier GetReques", 11},
    {"<Data Foo=\"1\">", "Unknown Identifier Foo", 9},
    {"<Data><Long Value=\"FE\" /></Data>", "T_Integer16: Illegal data size", 25},
    {"<Data><Long Value=\"0102 03\" /></Data>", "T_Integer16: Illegal data size", 30},
    {"<Data><Unsigned Value=\"0102\" /></Data>", "T_Unsigned8: Illegal data size", 31},
    {"<Data><Boolean Value=\"\" /></Data>", "T_Boolean: Illegal data size", 26},
    {"<Data><Float32 Value=\"3F80\" /></Data>", "T_Float32: Illegal data size", 30},
    {"<Data><Float64 Value=\"3F80\" /></Data>", "T_Float64: Illegal data size", 30},
    {"<Data><Bcd Value=\"1234\" /></Data>", "T_Bcd: Illegal data size", 26},
    {"<Data><Enum Value=\"1234\" /></Data>", "T_Enum: Illegal data size", 27},
    {"<Data><Integer Value=\"1234\" /></Data>", "T_Integer8: Illegal data size", 30},
    {"<Data><DoubleLong Value=\"12\" /></Data>", "T_Integer32: Illegal data size", 31},
    {"<Data><DoubleLongUnsigned Value=\"12\" /></Data>", "T_Unsigned32: Illegal data size", 39},
    {"<Data><LongUnsigned Value=\"12\" /></Data>", "T_Unsigned16: Illegal data size", 33},
    {"<Data><Long64 Value=\"12\" /></Data>", "T_Integer64: Illegal data size", 27},
    {"<Data><Long64Unsigned Value=\"12\" /></Data>", "T_Unsigned64: Illegal data size", 35},
    {"<Data><DateTime Value=\"07E5010105\" /></Data>",
     "TOctetString: Illegal data size, expected 12, found 5", 37},
    {"<Data><Date Value=\"07E50101\" /></Data>", "TOctetString: Illegal data size, expected 5, found 4", 31},
    {"<Data><Time Value=\"07\" /></Data>", "TOctetString: Illegal data size, expected 4, found 1", 25},
    {"<Data><FloatingPoint Value=\"07\" /></Data>", "TOctetString: Illegal data size, expected 4, found 1",
     34},
    {"<Data><Unsigned Value=\"0g\" /></Data>", "HexStrToByteStr: Illegal character", 29},
    {"<Data><Unsigned /></Data>", "\"Value\" expected", 18},
    {"<Data><Array Qty=\"03\"><Unsigned Value=\"01\" /><Unsigned Value=\"02\" /></Array></Data>",
     "T_Array: ExpectedQty=3, ActualQty=2", 76},
    {"<Data><Array Qty=\"10\"><Unsigned Value=\"01\" /></Array></Data>",
     "T_Array: ExpectedQty=16, ActualQty=1", 53},
    {"<Data><Array Qty=\"FFFFFFFF\"></Array></Data>", "T_Array: ExpectedQty=-1, ActualQty=0", 36},
    {"<Data><Structure Qty=\"02\"><Unsigned Value=\"01\" />x<Unsigned Value=\"02\" /></Structure></Data>",
     "T_Structure: UnexpectedKeyword", 49},
    {"<Data><Structure Qty=\"01\"><Unsigned  Value=\"01\" /></Structure></Data>",
     "T_Structure: UnexpectedKeyword", 36},
    {"<Data><Array Qty=\"0x\"></Array></Data>", "HexToInt: illegal character", 22},
    {"<Data><Array></Array></Data>", "\"Qty\" expected", 13},
    {"<Data><Foo /></Data>", "Unknown Identifier Foo", 13},
    {"<Data><GetRequest /></Data>", "T_Data : illegal choice", 20},
    {"<Data><CompactArray /></Data>", "Start tag ContentDescription expected", 29},
    {"<Data></Data>", "T_Data : illegal choice", 13},
    {"<Data><Structure Qty=\"01\"><Data><NullData /></Data></Structure></Data>", "T_Data : illegal choice",
     32},
    {"<Data><Unsigned  Value=\"05\" /></Data>", "T_Data : illegal choice", 16},
    {"<Data><Unsigned Value=\"05\" /></Date>", "Stop tag Data expected", 36},
    {"<Data><Unsigned Value=\"05\" /></Dat>", "Unknown Identifier Dat", 35},
    {"<Data><Unsigned Value=\"05\" />", "Stop tag Data expected", 29},
    {"<Data><Unsigned Value=\"05\" /><Unsigned Value=\"06\" /></Data>", "Stop tag Data expected", 52},
    {"<Data><BitString Value=\"1012\" /></Data>", "BERBitString: illegal character", 0},
    {"<glo_GetRequest Value=\"0a\" />", "HexStrToByteStr: Illegal character", 29},
    {"<glo_GetRequest />", "\"Value\" expected", 18},
    {"<Data>", "T_Data : illegal choice", 6},
};

// Messages give tags in decimal, so C6 appears as 198. An unknown tag is reported just after its
// byte, and input that runs out is reported at its end. Of the long length forms, 81 and 82 are
// read and the rows with 80 and 83 are refused right after that byte. In FF 04 09 FF, nine bits
// need two bytes but one is there, hence position 4.
const Failure kPduFailures[] = {
    {"", "TStringWrapper: No more bytes", 0},
    {"00", "T_COSEMpdu : illegal Tag 0", 1},
    {"02", "T_COSEMpdu : illegal Tag 2", 1},
    {"C6", "T_COSEMpdu : illegal Tag 198", 1},
    {"CA", "T_COSEMpdu : illegal Tag 202", 1},
    {"FF", "TStringWrapper: No more bytes", 1},
    {"FF 08", "T_Data : illegal Tag 8", 2},
    {"FF 0B", "T_Data : illegal Tag 11", 2},
    {"FF 0E", "T_Data : illegal Tag 14", 2},
    {"FF 1C", "T_Data : illegal Tag 28", 2},
    {"FF FE", "T_Data : illegal Tag 254", 2},
    {"FF 10 FF", "TStringWrapper: No more bytes", 3},
    {"FF 19 07 E5", "TStringWrapper: No more bytes", 4},
    {"FF 01 03 11 05 11 06", "TStringWrapper: No more bytes", 7},
    {"FF 02 01 08", "T_Data : illegal Tag 8", 4},
    {"FF 09 80", "Length 128 of variable-length integer is not implemented", 3},
    {"FF 09 83 00 00 01", "Length 131 of variable-length integer is not implemented", 3},
    {"FF 09 05 01 02", "TStringWrapper: No more bytes", 5},
    {"FF 09 82 01", "TStringWrapper: No more bytes", 4},
    {"FF 04 09 FF", "TStringWrapper: No more bytes", 4},
    {"C8 03 01", "TStringWrapper: No more bytes", 3},
};

class DataTwoWay : public testing::TestWithParam<TwoWay> {};

// The second conversion starts from the table's XML and not from the output of the first, so an
// error in one direction cannot be cancelled by the same error in the other.
TEST_P(DataTwoWay, ConvertsExactlyInBothDirections) {
    const TwoWay &c = GetParam();
    Outcome xml = ToXml(Hex(c.Pdu));
    ASSERT_TRUE(xml.Ok()) << xml.Message << " at " << xml.Position;
    EXPECT_EQ(xml.Output, c.Xml);
    Outcome pdu = ToPdu(c.Xml);
    ASSERT_TRUE(pdu.Ok()) << pdu.Message << " at " << pdu.Position;
    EXPECT_EQ(HexOf(pdu.Pdu()), c.Pdu);
}

// The row's Name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, DataTwoWay, testing::ValuesIn(kTwoWay),
                         [](const testing::TestParamInfo<TwoWay> &i) { return std::string(i.param.Name); });

TEST(DataForms, AcceptedXmlFormsGiveTheBytes) {
    for (auto [xml, pdu] : kXmlForms) {
        Outcome o = ToPdu(xml);
        // EXPECT rather than ASSERT keeps the loop going, so one run reports every form that
        // fails.
        EXPECT_TRUE(o.Ok()) << xml << ": " << o.Message;
        EXPECT_EQ(HexOf(o.Pdu()), pdu) << xml;
    }
}

TEST(DataForms, LongerPduFormsComeBackInTheShortestForm) {
    for (auto [raw, canonical] : kPduForms)
        ExpectCanonicalForm(raw, canonical);
}

TEST(DataForms, LargeCountsAndLengths) {
    std::string items;
    // FF is Data, 01 the array tag, and 82 01 2C a two-byte count: 0x012C is 300, the number of
    // items appended below.
    tessera_test::Bytes pdu = Hex("FF 01 82 01 2C");
    for (int i = 0; i < 300; ++i) {
        items += "<Unsigned Value=\"07\" />";
        pdu.push_back(0x11);
        pdu.push_back(0x07);
    }
    Outcome o = ToPdu("<Data><Array Qty=\"012C\">" + items + "</Array></Data>");
    ASSERT_TRUE(o.Ok()) << o.Message;
    EXPECT_EQ(o.Pdu(), pdu);
    Outcome x = ToXml(pdu);
    ASSERT_TRUE(x.Ok());
    // Items stand four blanks deep, two for the array inside Data and two for the item inside the
    // array.
    EXPECT_NE(x.Output.find("<Array Qty=\"012C\">\r\n    <Unsigned Value=\"07\" />"), std::string::npos);

    // 400 digits make 200 bytes, too many for a one-byte length (at most 127), so the length is
    // written as 81 C8. With FF and the tag 09 in front, that is 4 + 200 = 204 bytes.
    std::string hex(400, 'A');
    Outcome s = ToPdu("<Data><OctetString Value=\"" + hex + "\" /></Data>");
    ASSERT_TRUE(s.Ok());
    tessera_test::Bytes bytes = s.Pdu();
    EXPECT_EQ(HexOf(tessera_test::Bytes(bytes.begin(), bytes.begin() + 4)), "FF 09 81 C8");
    EXPECT_EQ(bytes.size(), 204u);

    // 131072 digits make 65536 bytes, one more than the two-byte length after 82 can express. The
    // failure comes from encoding the length and carries no place in the text, so Position is 0.
    Outcome big = ToPdu("<glo_GetRequest Value=\"" + std::string(2 * 65536, '0') + "\" />");
    EXPECT_EQ(big.Message, "Coding of variable-lenght integer 65536 not implemented");
    EXPECT_EQ(big.Position, 0);
}

TEST(DataFailures, XmlTextsAndPositions) {
    for (const Failure &f : kXmlFailures) {
        Outcome o = ToPdu(f.Input);
        // Failures of XmlToPdu carry code 1, those of PduToXml code 3.
        EXPECT_EQ(o.Code, 1) << f.Input;
        EXPECT_EQ(o.Message, f.Message) << f.Input;
        EXPECT_EQ(o.Position, f.Position) << f.Input;
    }
}

TEST(DataFailures, PduTextsAndPositions) {
    for (const Failure &f : kPduFailures)
        ExpectPduFailure(f.Input, f.Message, f.Position);
}

// A random Data value: its bytes as a sender might write them (lengths in any accepted form,
// presence-free) and in the converter's canonical form.
struct RandomValue {
    tessera_test::Bytes Raw, Canonical;
};

// Canonical gets the shortest form, and Raw any form wide enough for n. For 200, Canonical gets 81
// C8 and Raw either that or 82 00 C8. n must stay below 65536, as the casts keep only its low 16
// bits; the callers here reach at most 327.
void AppendLength(RandomValue &v, size_t n, std::mt19937 &rng) {
    if (n < 128)
        v.Canonical.push_back(static_cast<uint8_t>(n));
    else if (n < 256)
        v.Canonical.insert(v.Canonical.end(), {0x81, static_cast<uint8_t>(n)});
    else
        v.Canonical.insert(v.Canonical.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    // form is the number of length bytes after the prefix, 0 meaning no prefix. A length of 5 can
    // therefore become 05, 81 05 or 82 00 05, while 256 and above leave only form 2.
    int form = n < 128 ? static_cast<int>(rng() % 3) : n < 256 ? 1 + static_cast<int>(rng() % 2) : 2;
    if (form == 0)
        v.Raw.push_back(static_cast<uint8_t>(n));
    else if (form == 1)
        v.Raw.insert(v.Raw.end(), {0x81, static_cast<uint8_t>(n)});
    else
        v.Raw.insert(v.Raw.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
}

void AppendBoth(RandomValue &v, uint8_t b) {
    v.Raw.push_back(b);
    v.Canonical.push_back(b);
}

// Appends one value, tag first, to both encodings. Raw and Canonical must receive the same content
// and may differ only in the form of lengths and in the unused bits of a bit string; otherwise the
// comparison in the round-trip test means nothing.
void RandomData(RandomValue &v, std::mt19937 &rng, int depth) {
    // Pairs of a tag and the number of content bytes after it. The 19 rows are kinds 0 to 18, so a
    // new row also means moving the kind numbers used below.
    static const uint8_t fixed[][2] = {{3, 1},   {5, 4},  {6, 4},  {7, 4},  {13, 1}, {15, 1}, {16, 2},
                                       {17, 1},  {18, 2}, {20, 8}, {21, 8}, {22, 1}, {23, 4}, {24, 8},
                                       {25, 12}, {26, 5}, {27, 4}, {0, 0},  {255, 0}};
    // From depth 4 on, only kinds 0 to 20 are drawn. That leaves out arrays and structures, which
    // ends the recursion, and bit strings as well.
    int kind = static_cast<int>(rng() % (depth < 4 ? 24 : 21));
    if (kind < 19) {
        AppendBoth(v, fixed[kind][0]);
        for (int i = 0; i < fixed[kind][1]; ++i)
            AppendBoth(v, static_cast<uint8_t>(rng()));
    } else if (kind < 21) {
        // Kind 19 is tag 9; kind 20 is tag 10 or 12, skipping 11, which is not a Data tag.
        uint8_t tag = kind == 19 ? 9 : 10 + 2 * static_cast<uint8_t>(rng() % 2);
        AppendBoth(v, tag);
        // About a third of the strings have 128 to 327 bytes and the others 0 to 19, so all three
        // canonical length forms occur.
        size_t n = rng() % 3 == 0 ? 128 + rng() % 200 : rng() % 20;
        AppendLength(v, n, rng);
        for (size_t i = 0; i < n; ++i)
            AppendBoth(v, static_cast<uint8_t>(rng()));
    } else if (kind == 21) {
        AppendBoth(v, 4);
        // The length of a bit string counts bits, and the loop below appends that count rounded up
        // to whole bytes. With 0 bits no byte follows.
        size_t bits = rng() % 40;
        AppendLength(v, bits, rng);
        for (size_t i = 0; i < (bits + 7) / 8; ++i) {
            auto b = static_cast<uint8_t>(rng());
            // Keeps the bits in use, which stand at the high end of the byte. With 10 bits, the
            // first byte keeps FF, and the second has 2 bits left, so FF shifted by 6 and cut to a
            // byte gives C0. The loop bound leaves at least one bit for each byte, so the
            // subtraction cannot wrap and the shift is at most 7.
            uint8_t keep = static_cast<uint8_t>(bits - 8 * i >= 8 ? 0xFF : 0xFF << (8 - (bits - 8 * i)));
            v.Raw.push_back(b);
            v.Canonical.push_back(b & keep); // unused low bits come back as zeros
        }
    } else {
        AppendBoth(v, kind == 22 ? 1 : 2);
        size_t n = rng() % 5;
        AppendLength(v, n, rng);
        // Items are drawn independently, so an array may mix types here, as in the nested row of
        // the table.
        for (size_t i = 0; i < n; ++i)
            RandomData(v, rng, depth + 1);
    }
}

TEST(DataRoundTrip, PduToXmlToPduGivesTheCanonicalBytes) {
    // Every PDU case of the tables, then random values.
    for (const TwoWay &c : kTwoWay) {
        Outcome x = ToXml(Hex(c.Pdu));
        ASSERT_TRUE(x.Ok()) << c.Name;
        // Success of ToPdu needs no check of its own: on failure Output stays empty and differs
        // from the row's bytes.
        EXPECT_EQ(HexOf(ToPdu(x.Output).Pdu()), c.Pdu) << c.Name;
    }
    // With a fixed seed, and with plain remainders instead of library distributions, the same 2000
    // values are drawn on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 2000; ++i) {
        RandomValue v;
        // FF selects Data at the top level. Without it, the tag of the random value would be read
        // as the kind of APDU.
        AppendBoth(v, 0xFF);
        RandomData(v, rng, 0);
        Outcome x = ToXml(v.Raw);
        ASSERT_TRUE(x.Ok()) << HexOf(v.Raw) << ": " << x.Message;
        Outcome back = ToPdu(x.Output);
        ASSERT_TRUE(back.Ok()) << x.Output << ": " << back.Message;
        ASSERT_EQ(HexOf(back.Pdu()), HexOf(v.Canonical)) << HexOf(v.Raw);
        // The canonical bytes are a fixed point.
        ASSERT_EQ(ToXml(v.Canonical).Output, x.Output);
    }
}

} // namespace
