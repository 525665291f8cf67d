// SPDX-License-Identifier: MIT
// Inputs that fail, with the text and the reading position. In XML inputs a '@' marks the expected
// position, in PDU inputs a '|'; an input without a mark fails at position 0 (while the output is made).
#include "cases.h"
#include "conversion.h"

namespace tex {

// Builds a case whose input is XML and whose output would be a PDU. Unmark hands back the text and
// stores the position of the '@' in mark, so the expected position refers to the text without the
// mark: "<Data>@" gives 6, the length of "<Data>".
ErrorCase X(std::string name, std::string_view marked, std::string message) {
    int32_t mark;
    std::string text = Unmark(marked, &mark);
    // A negative mark means the input had none, which becomes position 0. The prefix keeps names
    // distinct between the two directions, as compact_describing_compact is used for both an XML
    // and a PDU case.
    return {"xml_" + name, Direction::ToPdu, std::move(text), std::move(message), mark < 0 ? 0 : mark};
}

// The counterpart of X for the other direction: the input is written as hexadecimal pairs with a
// '|' and Bytes turns it into the raw bytes to decode. The result can hold zero bytes, as in "00
// |", so its length must come from the std::string and not from a terminator.
ErrorCase P(std::string name, std::string_view marked, std::string message) {
    int32_t mark;
    std::string bytes = Bytes(marked, &mark);
    return {"pdu_" + name, Direction::ToXml, std::move(bytes), std::move(message), mark < 0 ? 0 : mark};
}

namespace {

// These texts are shared by many cases, so changing one changes the expectation of every case that
// uses it. They are namespace-scope strings built during start-up; calling ErrorCases from a
// static initialiser in another source file could run before they exist.
const std::string kChoice = "T_COSEMpdu : illegal choice";
const std::string kDataChoice = "T_Data : illegal choice";
// Expected wherever a PDU ends before the decoder has what it needs, be it a tag, a length, a
// count or contents.
const std::string kNoMoreBytes = "TStringWrapper: No more bytes";
const std::string kBadHex = "HexStrToByteStr: Illegal character";

// Where the reader stands and how it reports what it cannot use.
std::vector<ErrorCase> ReaderErrors() {
    // Longer than a message can hold. "Unknown Identifier " takes 19 characters, so 236 characters
    // of the name remain visible in a message of 255. The marks still stand after all 300
    // characters, because the cut affects the message and not the reading.
    const std::string longName(300, 'A');
    // Three kinds of outcome are kept apart here. A name that is not known at all gives "Unknown
    // Identifier", even where the element itself would be refused, as with Foo on a top-level
    // Unsigned. A known name in the wrong place, or a tag the reader cannot make out, gives the
    // "illegal choice" of the type being read: T_COSEMpdu at the top, T_Data inside Data. A
    // well-formed tag that lacks its attribute gives "expected"; the Unsigned after an Integer
    // with Value="01" shows that the earlier value is not carried over.
    return {
        X("empty_text", "@", kChoice),
        X("xml_declaration", R"(<@?xml version="1.0"?><Data><NullData /></Data>)", kChoice),
        X("comment_first", "<@!-- value --><Data><NullData /></Data>", kChoice),
        X("text_first", "@hello", kChoice),
        X("white_space_only", " \t\r\n@", kChoice),
        X("end_tag_first", "</Data>@", kChoice),
        X("space_after_angle", "<@ Data><NullData /></Data>", kChoice),
        X("data_alternative_at_top", R"(<Unsigned Value="05" />@)", kChoice),
        X("last_is_never_a_name", "<Last />@", "Unknown Identifier Last"),
        X("names_are_case_sensitive", "<getrequest>@", "Unknown Identifier getrequest"),
        X("unknown_attribute_at_top", R"(<Unsigned Foo@="05" />)", "Unknown Identifier Foo"),
        X("unknown_attribute_inside", R"(<Data><Unsigned Foo@="05" /></Data>)", "Unknown Identifier Foo"),
        X("unknown_element_inside", R"(<Data><unsigned Value="05" />@</Data>)",
          "Unknown Identifier unsigned"),
        X("unknown_end_tag", R"(<Data><NullData /></Dat>@)", "Unknown Identifier Dat"),
        X("unknown_attribute_after_the_end", R"(<Data><NullData /></Data><Next Foo@="1" />)",
          "Unknown Identifier Foo"),
        X("message_cut_to_255_element", "<" + longName + ">@",
          "Unknown Identifier " + longName.substr(0, 236)),
        X("message_cut_to_255_attribute", "<Data " + std::string(300, 'B') + "@=\"1\"><NullData /></Data>",
          "Unknown Identifier " + std::string(236, 'B')),
        X("two_spaces_before_attribute", R"(<Data><Unsigned @ Value="05" /></Data>)", kDataChoice),
        X("two_attributes", R"(<Data><Unsigned Value="05" @Qty="01" /></Data>)", kDataChoice),
        X("text_ends_inside_a_tag", R"(<Data><Unsigned@)", kDataChoice),
        X("unclosed_quote", R"(<Data><Unsigned Value="05 />@)", kDataChoice),
        X("missing_equals", R"(<Data><Unsigned Value @"05" /></Data>)", kDataChoice),
        X("unquoted_value", R"(<Data><Unsigned Value=@05 /></Data>)", kDataChoice),
        X("space_after_slash", R"(<Data><Unsigned Value="05" /@ ></Data>)", kDataChoice),
        X("comment_inside", "<Data><@!-- c --><NullData /></Data>", kDataChoice),
        X("missing_value_attribute", R"(<Data><Unsigned />@</Data>)", R"("Value" expected)"),
        X("attribute_of_an_earlier_tag",
          R"(<Data><Structure Qty="02"><Integer Value="01" /><Unsigned>@</Structure></Data>)",
          R"("Value" expected)"),
        X("amp_is_not_decoded", R"(<Data><OctetString Value="&amp;" />@</Data>)", kBadHex),
        X("missing_data_end_tag", R"(<Data><Unsigned Value="05" />@)", "Stop tag Data expected"),
        X("wrong_data_end_tag", R"(<Data><Unsigned Value="05" /></Array>@)", "Stop tag Data expected"),
        X("end_tag_of_a_leaf", R"(<Data><NullData /></NullData>@</Data>)", "Stop tag Data expected"),
    };
}

// Covers the values inside Data and the ciphered elements. Size and hexadecimal errors are marked
// after the complete tag, since the attribute is converted once the tag has been read. Count
// mismatches are marked after the end tag, when the actual number of items is known.
std::vector<ErrorCase> DataXmlErrors() {
    // Qty is hexadecimal and ends up as a signed 32-bit number: "10" expects 16 items, "123456789"
    // loses its top digit and leaves 0x23456789, which is 591751049, and "FFFFFFFF" reads as -1.
    // Spaces are treated differently by the two conversions: "0102 03" in a Value passes as three
    // bytes and fails on size, while " 1" in a Qty is an illegal character. The cases with 65536
    // bytes or items are one above what a two-byte length can carry. They parse completely and
    // fail on output, so they have no mark; the array's Qty of 010000 matches its items to get
    // that far.
    std::vector<ErrorCase> v = {
        X("data_without_value", "<Data>@", kDataChoice),
        X("data_empty", "<Data></Data>@", kDataChoice),
        X("data_holding_an_apdu", "<Data><GetRequest />@</Data>", kDataChoice),
        X("long_too_short", R"(<Data><Long Value="FE" />@</Data>)", "T_Integer16: Illegal data size"),
        X("long_spaced_three_bytes", R"(<Data><Long Value="0102 03" />@</Data>)",
          "T_Integer16: Illegal data size"),
        X("date_time_too_short", R"(<Data><DateTime Value="07E5010105" />@</Data>)",
          "TOctetString: Illegal data size, expected 12, found 5"),
        X("date_too_short", R"(<Data><Date Value="07E50101" />@</Data>)",
          "TOctetString: Illegal data size, expected 5, found 4"),
        X("time_too_long", R"(<Data><Time Value="0C1E00FF00" />@</Data>)",
          "TOctetString: Illegal data size, expected 4, found 5"),
        X("floating_point_too_short", R"(<Data><FloatingPoint Value="3F8000" />@</Data>)",
          "TOctetString: Illegal data size, expected 4, found 3"),
        X("lower_case_hex", R"(<Data><OctetString Value="0a" />@</Data>)", kBadHex),
        X("lower_case_hex_integer", R"(<Data><Unsigned Value="0a" />@</Data>)", kBadHex),
        X("bit_string_bad_character", R"(<Data><BitString Value="1012" /></Data>)",
          "BERBitString: illegal character"),
        X("bit_string_without_value", R"(<Data><BitString />@</Data>)", R"("Value" expected)"),
        X("array_fewer_items", R"(<Data><Array Qty="03"><NullData /><NullData /></Array>@</Data>)",
          "T_Array: ExpectedQty=3, ActualQty=2"),
        X("array_more_items", R"(<Data><Array Qty="01"><NullData /><NullData /></Array>@</Data>)",
          "T_Array: ExpectedQty=1, ActualQty=2"),
        X("array_qty_is_hexadecimal", R"(<Data><Array Qty="10"><NullData /></Array>@</Data>)",
          "T_Array: ExpectedQty=16, ActualQty=1"),
        X("structure_fewer_items", R"(<Data><Structure Qty="02"><NullData /></Structure>@</Data>)",
          "T_Structure: ExpectedQty=2, ActualQty=1"),
        X("array_text_between_items", R"(<Data><Array Qty="02"><NullData />@x<NullData /></Array></Data>)",
          "T_Array: UnexpectedKeyword"),
        X("structure_malformed_item",
          R"(<Data><Structure Qty="02"><NullData /><@ NullData /></Structure></Data>)",
          "T_Structure: UnexpectedKeyword"),
        X("array_unterminated", R"(<Data><Array Qty="01"><NullData />@)", "Stop tag Array expected"),
        X("array_qty_beyond_eight_digits", R"(<Data><Array Qty="123456789"><NullData /></Array>@</Data>)",
          "T_Array: ExpectedQty=591751049, ActualQty=1"),
        X("array_qty_of_eight_f_is_minus_one", R"(<Data><Array Qty="FFFFFFFF"><NullData /></Array>@</Data>)",
          "T_Array: ExpectedQty=-1, ActualQty=1"),
        X("array_qty_lower_case", R"(<Data><Array Qty="0a">@</Array></Data>)", "HexToInt: illegal character"),
        X("array_qty_with_space", R"(<Data><Array Qty=" 1">@</Array></Data>)", "HexToInt: illegal character"),
        X("array_without_qty", R"(<Data><Array>@</Array></Data>)", R"("Qty" expected)"),
        X("array_with_value_for_qty", R"(<Data><Array Value="01">@</Array></Data>)", R"("Qty" expected)"),
        X("array_item_not_a_value", R"(<Data><Array Qty="01"><Data />@</Array></Data>)", kDataChoice),
        X("array_closed_by_another_end_tag", R"(<Data><Array Qty="01"><NullData /></Data>@)",
          "Stop tag Array expected"),
        X("octet_string_too_long", "<Data><OctetString Value=\"" + Repeat("AB", 65536) + "\" /></Data>",
          "Coding of variable-lenght integer 65536 not implemented"),
        X("array_too_long", "<Data><Array Qty=\"010000\">" + Repeat("<NullData/>", 65536) + "</Array></Data>",
          "Coding of variable-lenght integer 65536 not implemented"),
        X("ciphered_bad_hex", R"(<glo_GetRequest Value="3G" />@)", kBadHex),
        X("ciphered_without_value", R"(<glo_GetRequest />@)", R"("Value" expected)"),
        X("ciphered_too_long", "<ded_GetResponse Value=\"" + Repeat("00", 65536) + "\" />",
          "Coding of variable-lenght integer 65536 not implemented"),
    };
    return v;
}

// Follows the fixed order inside a CompactArray: ContentDescription, then ArrayContent, and within
// a described Array, NumberOfElements before TypeDescription. When a start tag is missing, the
// mark stands after the tag found in its place, because that tag has to be read before it can be
// refused.
std::vector<ErrorCase> CompactXmlErrors() {
    // This leaves three elements open for the case to fill, and close below ends them again.
    // Neither part contains a '@', so each case has to place its own between or after them.
    const std::string open = "<Data><CompactArray><ContentDescription>";
    const std::string close = "</ContentDescription><ArrayContent Value=\"\" /></CompactArray></Data>";
    // NumberOfElements needs exactly two bytes: "03" fails on size, whereas "0003" is accepted and
    // lets the next case reach the missing TypeDescription. Each item of a described Structure
    // must be wrapped in _TypeDescription, and Qty counts those wrappers, so Qty="02" with one
    // wrapper reports 2 against 1.
    return {
        X("compact_without_description",
          R"(<Data><CompactArray><ArrayContent Value="" />@</CompactArray></Data>)",
          "Start tag ContentDescription expected"),
        X("compact_without_contents", open + "<Unsigned /></ContentDescription></CompactArray>@</Data>",
          "Start tag ArrayContent expected"),
        X("compact_contents_without_value",
          open + "<Unsigned /></ContentDescription><ArrayContent />@</CompactArray></Data>",
          R"("Value" expected)"),
        X("compact_description_unclosed",
          open + "<Unsigned /><ArrayContent Value=\"\" />@</CompactArray></Data>",
          "Stop tag ContentDescription expected"),
        X("compact_description_empty",
          open + "</ContentDescription>@<ArrayContent Value=\"\" /></CompactArray></Data>",
          "T_TypeDescription : illegal choice"),
        X("compact_describing_compact", open + "<CompactArray />@" + close,
          "T_TypeDescription : illegal choice"),
        X("compact_number_of_elements_one_byte",
          open +
              R"(<Array><NumberOfElements Value="03" />@<TypeDescription><Unsigned /></TypeDescription></Array>)" +
              close,
          "T_Unsigned16: Illegal data size"),
        X("compact_array_without_element_type",
          open + R"(<Array><NumberOfElements Value="0003" /></Array>@)" + close,
          "Start tag TypeDescription expected"),
        X("compact_array_without_number",
          open + R"(<Array><TypeDescription>@<Unsigned /></TypeDescription></Array>)" + close,
          "Start tag NumberOfElements expected"),
        X("compact_structure_fewer_items",
          open + "<Structure Qty=\"02\"><_TypeDescription><Unsigned /></_TypeDescription></Structure>@" +
              close,
          "T_StructureTypeDescription: ExpectedQty=2, ActualQty=1"),
        X("compact_structure_text_between_items", open + "<Structure Qty=\"01\">@x</Structure>" + close,
          "T_StructureTypeDescription: UnexpectedKeyword"),
        X("compact_structure_item_unwrapped",
          open + "<Structure Qty=\"01\"><Unsigned />@</Structure>" + close,
          "Start tag _TypeDescription expected"),
    };
}

// In most of these inputs the leading FF selects the Data form, so the byte after it is judged as
// a data tag: "02" alone is an illegal T_COSEMpdu tag, while "FF 02" starts a structure. The bar
// stands after the last byte consumed, which includes the offending tag or length byte itself.
std::vector<ErrorCase> PduErrors() {
    // Messages show tags in decimal, so C6 appears as 198 and 1C as 28. A length byte of 81 or 82
    // announces one or two further length bytes; 80, 83 and FF are refused at once. The cut cases
    // promise more than follows: "09 05 01 02" announces five bytes and supplies two, and "04 09
    // FF" announces nine bits, which need two bytes, and supplies one. A count of 82 FF FF asks
    // for 65535 items, yet the failure is still the missing first item and not the count.
    return {
        P("empty_pdu", "|", kNoMoreBytes),
        P("tag_00", "00 |", "T_COSEMpdu : illegal Tag 0"),
        P("tag_02", "02 |", "T_COSEMpdu : illegal Tag 2"),
        P("tag_C6", "C6 |", "T_COSEMpdu : illegal Tag 198"),
        P("tag_CA", "CA |", "T_COSEMpdu : illegal Tag 202"),
        P("data_tag_missing", "FF |", kNoMoreBytes),
        P("data_tag_08", "FF 08 |", "T_Data : illegal Tag 8"),
        P("data_tag_1C", "FF 1C |", "T_Data : illegal Tag 28"),
        P("unsigned_cut", "FF 11 |", kNoMoreBytes),
        P("long_cut", "FF 10 01 |", kNoMoreBytes),
        P("date_time_cut", "FF 19 07 E5 |", kNoMoreBytes),
        P("length_80", "FF 09 80 |", "Length 128 of variable-length integer is not implemented"),
        P("length_83", "FF 09 83 |", "Length 131 of variable-length integer is not implemented"),
        P("length_FF", "FF 09 FF |", "Length 255 of variable-length integer is not implemented"),
        P("length_82_cut", "FF 09 82 01 |", kNoMoreBytes),
        P("length_81_cut", "FF 02 81 |", kNoMoreBytes),
        P("octet_string_cut", "FF 09 05 01 02 |", kNoMoreBytes),
        P("bit_string_cut", "FF 04 09 FF |", kNoMoreBytes),
        P("array_items_missing", "FF 01 02 11 05 |", kNoMoreBytes),
        P("array_count_without_items", "FF 01 82 FF FF |", kNoMoreBytes),
        P("bit_string_count_without_bits", "FF 04 82 FF FF |", kNoMoreBytes),
        P("array_item_bad_tag", "FF 01 01 08 |", "T_Data : illegal Tag 8"),
        P("structure_count_bad_length", "FF 02 80 |",
          "Length 128 of variable-length integer is not implemented"),
        P("compact_describing_compact", "FF 13 13 |", "T_TypeDescription : illegal Tag 19"),
        P("compact_description_bad_tag", "FF 13 08 |", "T_TypeDescription : illegal Tag 8"),
        P("compact_description_missing", "FF 13 |", kNoMoreBytes),
        P("compact_number_of_elements_cut", "FF 13 01 00 |", kNoMoreBytes),
        P("compact_element_type_missing", "FF 13 01 00 03 |", kNoMoreBytes),
        P("compact_contents_length_missing", "FF 13 12 |", kNoMoreBytes),
        P("compact_contents_cut", "FF 13 12 05 00 |", kNoMoreBytes),
        P("compact_structure_items_missing", "FF 13 02 02 11 |", kNoMoreBytes),
        P("compact_structure_item_bad_tag", "FF 13 02 01 13 |", "T_TypeDescription : illegal Tag 19"),
        P("ciphered_length_missing", "C8 |", kNoMoreBytes),
        P("ciphered_cut", "C8 05 30 |", kNoMoreBytes),
        P("ciphered_length_80", "C8 80 |", "Length 128 of variable-length integer is not implemented"),
    };
}

} // namespace

// Joins the cases of this file with those that belong to the other groups. The list is built on
// the first call and kept until the program ends, so callers may hold on to the reference and to
// the elements.
const std::vector<ErrorCase> &ErrorCases() {
    // A function-local static is initialised once, even if several threads make the first call
    // together. Building it here also delays the large repeated inputs until they are wanted.
    static const std::vector<ErrorCase> cases = [] {
        std::vector<ErrorCase> all;
        // The calls in a braced list run from left to right, so the order written here is the
        // order of the cases. A new function of this kind has to be added to this list, otherwise
        // its cases are not included.
        for (auto part : {ReaderErrors(), DataXmlErrors(), CompactXmlErrors(), PduErrors()})
            all.insert(all.end(), part.begin(), part.end());
        // These groups bring more than error cases, and just their errors member is taken here.
        // Their entries follow those of this file.
        for (auto group : {LnServiceCases(), AssociationCases(), ProtectedCases()})
            all.insert(all.end(), group.errors.begin(), group.errors.end());
        return all;
    }();
    return cases;
}

} // namespace tex
