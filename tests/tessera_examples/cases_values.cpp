// SPDX-License-Identifier: MIT
// Values that convert: the worked examples, every Data type, containers, compact arrays, ciphered APDUs,
// and the non-canonical forms that the readers accept.
#include <string_view>

#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

// One line of XML held under <Data>.
std::string InData(std::string_view line) {
    // Only the first line gets its two spaces here, so a caller passing several lines, as the
    // empty array case does, must indent the later ones itself. There is no line end after the
    // closing tag, which matches the exact text comparison the tables are written for.
    return "<Data>\r\n  " + std::string(line) + "\r\n</Data>";
}

// A compact array of the long-unsigned values 1, 2, 3, written where its Data has no element of its own.
const std::string kCompactExample = Crlf(R"(
<CompactArray>
  <ContentDescription>
    <Array>
      <NumberOfElements Value="0003" />
      <TypeDescription>
        <LongUnsigned />
      </TypeDescription>
    </Array>
  </ContentDescription>
  <ArrayContent Value="000100020003" />
</CompactArray>)");

// Shared by the two-way table and by the case with trailing bytes. The PDU it pairs with is C0 01
// C1 00 08 00 00 01 00 00 FF 02 00: C1, 0008, 0000010000FF and 02 each fill one Value, while the
// final 00 has no element of its own in the XML.
const std::string kGetRequestNormal = Crlf(R"(
<GetRequest>
  <GetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="02" />
    </AttributeDescriptor>
  </GetRequestNormal>
</GetRequest>)");

// Pairs with FF 02 02 11 05 09 02 01 02: after the FF of Data come tag 02 and count 02, then 11 05
// for the first item and 09 02 01 02 for the second, where the inner 02 is a byte length.
const std::string kStructureExample = Crlf(R"(
<Data>
  <Structure Qty="02">
    <Unsigned Value="05" />
    <OctetString Value="0102" />
  </Structure>
</Data>)");

// A compact array under <Data> whose content description is the given lines and contents the given bytes.
std::string CompactInData(std::string_view description, std::string_view contents) {
    // Three levels put the description at six spaces, one step inside ContentDescription. The
    // description must already use CR LF between its lines and must not end with one, or Indent
    // would leave a line of bare spaces. The contents are raw bytes, not hexadecimal text, and an
    // empty view gives an empty Value.
    return "<Data>\r\n  <CompactArray>\r\n    <ContentDescription>\r\n" + Indent(description, 3) +
           "\r\n    </ContentDescription>\r\n    <ArrayContent Value=\"" + Hex(contents, "") +
           "\" />\r\n  </CompactArray>\r\n</Data>";
}

// An array under <Data> of `count` copies of one item, given as bytes and as its XML line.
TwoWayCase ArrayOf(std::string name, std::string_view countBytes, std::string_view qty, size_t count,
                   std::string_view itemBytes, std::string_view itemLine) {
    // The parameters mix two notations that the compiler cannot tell apart: countBytes is
    // hexadecimal text decoded below, while itemBytes is already raw. The count is also given
    // three times, and nothing here checks that they agree: 300 items need count 300, countBytes
    // "82 01 2C" and qty "012C".
    std::string xml = "<Data>\r\n  <Array Qty=\"" + std::string(qty) + "\">\r\n";
    // Each copy carries its own CR LF, so the closing tag starts on a fresh line whatever the
    // count is.
    xml += Repeat("    " + std::string(itemLine) + "\r\n", count);
    xml += "  </Array>\r\n</Data>";
    return {std::move(name), Bytes("FF 01") + Bytes(countBytes) + Repeat(itemBytes, count), std::move(xml)};
}

// The sizes sit on both sides of each change in the length prefix: 127 is the last to fit one byte
// (7F), 128 needs 81 80, 256 needs 82 01 00, and 65535 fills the two-byte form as 82 FF FF. The
// tag changes between some of them, so the length rule is seen with more than one APDU.
std::vector<TwoWayCase> FrameCases() {
    return {
        {"get_request_normal", Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00"), kGetRequestNormal},
        {"glo_get_request", Bytes("C8 05 30 00 00 00 01"), R"(<glo_GetRequest Value="3000000001" />)"},
        {"glo_get_request_empty", Bytes("C8 00"), R"(<glo_GetRequest Value="" />)"},
        {"ciphered_127_bytes", Bytes("C8 7F") + Pattern(127),
         "<glo_GetRequest Value=\"" + Hex(Pattern(127), "") + "\" />"},
        {"ciphered_128_bytes", Bytes("D4 81 80") + Pattern(128),
         "<ded_GetResponse Value=\"" + Hex(Pattern(128), "") + "\" />"},
        {"ciphered_200_bytes", Bytes("C8 81 C8") + Pattern(200),
         "<glo_GetRequest Value=\"" + Hex(Pattern(200), "") + "\" />"},
        {"ciphered_256_bytes", Bytes("21 82 01 00") + Pattern(256),
         "<glo_InitiateRequest Value=\"" + Hex(Pattern(256), "") + "\" />"},
        {"ciphered_65535_bytes", Bytes("CC 82 FF FF") + Pattern(65535),
         "<glo_GetResponse Value=\"" + Hex(Pattern(65535), "") + "\" />"},
    };
}

// Every ciphered APDU, glo- and ded-, with the same five bytes.
std::vector<TwoWayCase> CipheredCases() {
    std::vector<TwoWayCase> v;
    // Driven by the vocabulary table, so an entry added there gets its case without a change here.
    // Only the tag byte and the element name differ between cases.
    for (const NamedTag &c : kCipheredApdus) {
        // The count comes first in this string constructor: it makes a string of one character
        // holding the tag byte, ready to be joined to the length and the payload.
        const std::string name(c.name), tag(1, static_cast<char>(c.tag));
        v.push_back(
            {"ciphered_" + name, tag + Bytes("05 30 00 00 00 01"), "<" + name + " Value=\"3000000001\" />"});
    }
    return v;
}

std::vector<TwoWayCase> SimpleDataCases() {
    // Plain pointers to literals let the table below be listed compactly; the strings the cases
    // need are built later, in the loop that walks it.
    struct Leaf {
        const char *name;
        // Hexadecimal text that includes the leading FF of Data.
        const char *pdu;
        // The inner element alone; InData adds the enclosing tags.
        const char *line;
    };
    // Values are kept as raw digits and are not interpreted: a negative number shows its two's
    // complement bytes (FFFE, not -2), a boolean of 7F stays 7F, and a visible string is written
    // in hexadecimal. Bit strings are the exception, one character per bit from the top of each
    // byte: 03 A0 is three bits of 1010 0000, so "101", and 0A FF C0 is ten ones followed by six
    // unused zero bits.
    static const Leaf kLeaves[] = {
        {"null_data", "FF 00", R"(<NullData />)"},
        {"dont_care", "FF FF", R"(<DontCare />)"},
        {"boolean", "FF 03 01", R"(<Boolean Value="01" />)"},
        {"boolean_any_byte", "FF 03 7F", R"(<Boolean Value="7F" />)"},
        {"bit_string_three_bits", "FF 04 03 A0", R"(<BitString Value="101" />)"},
        {"bit_string_empty", "FF 04 00", R"(<BitString Value="" />)"},
        {"bit_string_one_bit", "FF 04 01 80", R"(<BitString Value="1" />)"},
        {"bit_string_full_byte", "FF 04 08 81", R"(<BitString Value="10000001" />)"},
        {"bit_string_ten_bits", "FF 04 0A FF C0", R"(<BitString Value="1111111111" />)"},
        {"double_long_negative", "FF 05 FF FF FF FE", R"(<DoubleLong Value="FFFFFFFE" />)"},
        {"double_long_unsigned", "FF 06 00 01 E2 40", R"(<DoubleLongUnsigned Value="0001E240" />)"},
        {"double_long_unsigned_zero", "FF 06 00 00 00 00", R"(<DoubleLongUnsigned Value="00000000" />)"},
        {"floating_point", "FF 07 3F 80 00 00", R"(<FloatingPoint Value="3F800000" />)"},
        {"octet_string", "FF 09 02 01 02", R"(<OctetString Value="0102" />)"},
        {"octet_string_empty", "FF 09 00", R"(<OctetString Value="" />)"},
        {"visible_string", "FF 0A 02 41 42", R"(<VisibleString Value="4142" />)"},
        {"visible_string_is_hex", "FF 0A 01 AB", R"(<VisibleString Value="AB" />)"},
        {"utf8_string", "FF 0C 03 E2 82 AC", R"(<UTF8String Value="E282AC" />)"},
        {"bcd", "FF 0D 12", R"(<Bcd Value="12" />)"},
        {"integer", "FF 0F 80", R"(<Integer Value="80" />)"},
        {"long_negative", "FF 10 FF FE", R"(<Long Value="FFFE" />)"},
        {"unsigned", "FF 11 05", R"(<Unsigned Value="05" />)"},
        {"long_unsigned", "FF 12 01 2C", R"(<LongUnsigned Value="012C" />)"},
        {"long64", "FF 14 80 00 00 00 00 00 00 01", R"(<Long64 Value="8000000000000001" />)"},
        {"long64_unsigned", "FF 15 00 00 00 00 00 00 00 2A",
         R"(<Long64Unsigned Value="000000000000002A" />)"},
        {"enum", "FF 16 03", R"(<Enum Value="03" />)"},
        {"float32", "FF 17 3F 80 00 00", R"(<Float32 Value="3F800000" />)"},
        {"float64", "FF 18 3F F0 00 00 00 00 00 00", R"(<Float64 Value="3FF0000000000000" />)"},
        {"date_time", "FF 19 07 E5 01 01 05 FF 00 00 FF 80 00 00",
         R"(<DateTime Value="07E5010105FF0000FF800000" />)"},
        {"date", "FF 1A 07 E5 01 01 05", R"(<Date Value="07E5010105" />)"},
        {"time", "FF 1B 0C 1E 00 FF", R"(<Time Value="0C1E00FF" />)"},
    };
    std::vector<TwoWayCase> v;
    // Case names come straight from the table, so they must differ from each other and from the
    // generated names added further down.
    for (const Leaf &l : kLeaves)
        v.push_back({l.name, Bytes(l.pdu), InData(l.line)});
    // Lengths and bit counts at the edges of the one-, two- and three-byte forms.
    for (auto [n, prefix] : {std::pair<size_t, const char *>{127, "FF 09 7F"},
                             {128, "FF 09 81 80"},
                             {200, "FF 09 81 C8"},
                             {255, "FF 09 81 FF"},
                             {256, "FF 09 82 01 00"}})
        v.push_back({"octet_string_" + std::to_string(n) + "_bytes", Bytes(prefix) + Pattern(n),
                     InData("<OctetString Value=\"" + Hex(Pattern(n), "") + "\" />")});
    // The prefix of a bit string counts bits, not bytes: C8 is 200, held in 25 bytes. Being above
    // 127, it needs the 81 form. C3 is 1100 0011, so repeating the byte and its eight characters
    // 25 times keeps both sides in step.
    v.push_back({"bit_string_200_bits", Bytes("FF 04 81 C8") + Repeat(Bytes("C3"), 25),
                 InData("<BitString Value=\"" + Repeat("11000011", 25) + "\" />")});
    return v;
}

// Only the outermost value has the FF of Data; nested items start directly with their type tag. In
// the array of structures, 02 02 12 00 01 01 01 03 01 is one item: a structure of two holding the
// long-unsigned 0001 and an array of one boolean. The next item ends in 01 00, an empty array,
// which still gets separate start and end tags on their own lines.
std::vector<TwoWayCase> ContainerCases() {
    std::vector<TwoWayCase> v = {
        {"structure_example", Bytes("FF 02 02 11 05 09 02 01 02"), kStructureExample},
        {"array_empty", Bytes("FF 01 00"), InData("<Array Qty=\"00\">\r\n  </Array>")},
        {"structure_empty", Bytes("FF 02 00"), InData("<Structure Qty=\"00\">\r\n  </Structure>")},
        {"array_of_mixed_items", Bytes("FF 01 03 11 01 00 09 01 AA"), Crlf(R"(
<Data>
  <Array Qty="03">
    <Unsigned Value="01" />
    <NullData />
    <OctetString Value="AA" />
  </Array>
</Data>)")},
        {"array_of_structures", Bytes("FF 01 02 02 02 12 00 01 01 01 03 01 02 02 12 00 02 01 00"), Crlf(R"(
<Data>
  <Array Qty="02">
    <Structure Qty="02">
      <LongUnsigned Value="0001" />
      <Array Qty="01">
        <Boolean Value="01" />
      </Array>
    </Structure>
    <Structure Qty="02">
      <LongUnsigned Value="0002" />
      <Array Qty="00">
      </Array>
    </Structure>
  </Array>
</Data>)")},
    };
    // Qty is hexadecimal, so twelve items are written 0C and not 12.
    v.push_back(ArrayOf("array_12_items", "0C", "0C", 12, Bytes("11 2A"), R"(<Unsigned Value="2A" />)"));
    // The wire count and Qty part ways here: 255 takes the extra byte 81 on the wire, but Qty is
    // still two digits.
    v.push_back(ArrayOf("array_255_items", "81 FF", "FF", 255, Bytes("00"), "<NullData />"));
    // One item more moves both forms: the wire count becomes 82 01 00 and Qty grows to four
    // digits.
    v.push_back(ArrayOf("array_256_items", "82 01 00", "0100", 256, Bytes("00"), "<NullData />"));
    // Two-byte items with a count whose two bytes are both non-zero, so swapped count bytes would
    // show: 012C is 300, while 2C01 would be 11265.
    v.push_back(
        ArrayOf("array_300_items", "82 01 2C", "012C", 300, Bytes("11 05"), R"(<Unsigned Value="05" />)"));
    return v;
}

// In FF 13 01 00 03 12 06 and the six bytes after it, 13 starts the compact array, 01 describes an
// array, 00 03 is its element count in a fixed two bytes, 12 is the element type, and 06 is the
// length of the contents in bytes. The contents are carried as they are: the same description with
// nine bytes, where three elements of two bytes would need six, still converts.
std::vector<TwoWayCase> CompactArrayCases() {
    std::vector<TwoWayCase> v = {
        {"compact_example", Bytes("FF 13 01 00 03 12 06 00 01 00 02 00 03"),
         "<Data>\r\n" + Indent(kCompactExample, 1) + "\r\n</Data>"},
        {"compact_example_as_array_item", Bytes("FF 01 01 13 01 00 03 12 06 00 01 00 02 00 03"),
         "<Data>\r\n  <Array Qty=\"01\">\r\n" + Indent(kCompactExample, 2) + "\r\n  </Array>\r\n</Data>"},
        {"compact_contents_not_checked", Bytes("FF 13 01 00 03 12 09 00 01 00 02 00 03 00 04 00"),
         CompactInData(Crlf(R"(
<Array>
  <NumberOfElements Value="0003" />
  <TypeDescription>
    <LongUnsigned />
  </TypeDescription>
</Array>)"),
                       Bytes("00 01 00 02 00 03 00 04 00"))},
        {"compact_structure_description", Bytes("FF 13 02 02 11 12 03 05 00 07"),
         CompactInData(Crlf(R"(
<Structure Qty="02">
  <_TypeDescription>
    <Unsigned />
  </_TypeDescription>
  <_TypeDescription>
    <LongUnsigned />
  </_TypeDescription>
</Structure>)"),
                       Bytes("05 00 07"))},
        {"compact_structure_description_empty", Bytes("FF 13 02 00 00"),
         CompactInData("<Structure Qty=\"00\">\r\n</Structure>", "")},
        {"compact_nested_descriptions", Bytes("FF 13 01 00 02 02 02 01 00 03 11 09 04 AA BB CC DD"),
         CompactInData(Crlf(R"(
<Array>
  <NumberOfElements Value="0002" />
  <TypeDescription>
    <Structure Qty="02">
      <_TypeDescription>
        <Array>
          <NumberOfElements Value="0003" />
          <TypeDescription>
            <Unsigned />
          </TypeDescription>
        </Array>
      </_TypeDescription>
      <_TypeDescription>
        <OctetString />
      </_TypeDescription>
    </Structure>
  </TypeDescription>
</Array>)"),
                       Bytes("AA BB CC DD"))},
    };
    // Every simple type as the whole content description (dont-care gives 13 FF 00).
    for (const DataType &t : kDataTypes) {
        // The generated case writes the type as one empty element, which suits only descriptions
        // without parts of their own; types the predicate refuses are passed over.
        if (!IsSimpleDescribable(t)) continue;
        const std::string name(t.name), tag(1, static_cast<char>(t.tag));
        // The bytes are FF 13, the type tag and a contents length of 00; Unsigned gives FF 13 11
        // 00. A described type has no Value attribute, since only its kind is being stated.
        v.push_back({"compact_of_" + name, Bytes("FF 13") + tag + Bytes("00"),
                     CompactInData("<" + name + " />", "")});
    }
    return v;
}

// Declared ahead because the accessors below call these while the long tables stand further down.
// All unnamed namespaces of one source file are the same namespace, so the later definitions match
// these declarations.
std::vector<PduReadCase> FramePduReadCases();
std::vector<XmlReadCase> FrameXmlReadCases();

} // namespace

// The table is built on the first call and kept until the program ends, so callers may hold
// references into it. Building on demand also avoids depending on the order in which the source
// files initialise their globals.
const std::vector<TwoWayCase> &TwoWayCases() {
    static const std::vector<TwoWayCase> cases = [] {
        std::vector<TwoWayCase> all;
        // A braced list needs a single element type, so each builder here must return the same
        // vector type. The loop variable is a copy, a cost paid once.
        for (auto part :
             {FrameCases(), CipheredCases(), SimpleDataCases(), ContainerCases(), CompactArrayCases()})
            all.insert(all.end(), part.begin(), part.end());
        // The same three groups are named in each of the three accessors, which each take a
        // different member. A new group has to be added to all three, or part of its cases would
        // silently not run.
        for (auto group : {LnServiceCases(), AssociationCases(), ProtectedCases()})
            all.insert(all.end(), group.twoWay.begin(), group.twoWay.end());
        return all;
    }();
    return cases;
}

const std::vector<PduReadCase> &PduReadCases() {
    static const std::vector<PduReadCase> cases = [] {
        // The cases of this file come first and the groups are appended, so the order is stable
        // between runs.
        std::vector<PduReadCase> all = FramePduReadCases();
        for (auto group : {LnServiceCases(), AssociationCases(), ProtectedCases()})
            all.insert(all.end(), group.pduRead.begin(), group.pduRead.end());
        return all;
    }();
    return cases;
}

const std::vector<XmlReadCase> &XmlReadCases() {
    static const std::vector<XmlReadCase> cases = [] {
        std::vector<XmlReadCase> all = FrameXmlReadCases();
        for (auto group : {LnServiceCases(), AssociationCases(), ProtectedCases()})
            all.insert(all.end(), group.xmlRead.begin(), group.xmlRead.end());
        return all;
    }();
    return cases;
}

namespace {

// Each entry gives the input bytes, the XML expected from them and the canonical bytes that this
// XML produces. Reading stops at the end of the first value, so FF 11 05 AA BB yields the XML of
// FF 11 05. Longer length forms are accepted but not kept: 81 02 and 82 00 01 come back as 02 and
// 01.
std::vector<PduReadCase> FramePduReadCases() {
    return {
        {"data_trailing_bytes", Bytes("FF 11 05 AA BB"), InData(R"(<Unsigned Value="05" />)"),
         Bytes("FF 11 05")},
        {"get_request_trailing_bytes", Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00 C0 01"),
         kGetRequestNormal, Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00")},
        {"ciphered_trailing_bytes", Bytes("C8 01 AA 00"), R"(<glo_GetRequest Value="AA" />)",
         Bytes("C8 01 AA")},
        {"ciphered_length_long_form", Bytes("C8 81 01 AA"), R"(<glo_GetRequest Value="AA" />)",
         Bytes("C8 01 AA")},
        {"octet_string_length_81", Bytes("FF 09 81 02 01 02"), InData(R"(<OctetString Value="0102" />)"),
         Bytes("FF 09 02 01 02")},
        {"octet_string_length_82", Bytes("FF 09 82 00 01 AA"), InData(R"(<OctetString Value="AA" />)"),
         Bytes("FF 09 01 AA")},
        {"array_count_81", Bytes("FF 01 81 02 11 01 11 02"),
         InData("<Array Qty=\"02\">\r\n    <Unsigned Value=\"01\" />\r\n    <Unsigned Value=\"02\" />\r\n  "
                "</Array>"),
         Bytes("FF 01 02 11 01 11 02")},
        {"structure_count_82", Bytes("FF 02 82 00 01 00"),
         InData("<Structure Qty=\"01\">\r\n    <NullData />\r\n  </Structure>"), Bytes("FF 02 01 00")},
        {"bit_string_count_81", Bytes("FF 04 81 03 A0"), InData(R"(<BitString Value="101" />)"),
         Bytes("FF 04 03 A0")},
        // The unused low bits of the last byte are not kept: they come back as zeros.
        {"bit_string_unused_bits_set", Bytes("FF 04 03 FF"), InData(R"(<BitString Value="111" />)"),
         Bytes("FF 04 03 E0")},
        {"bit_string_ten_bits_unused_set", Bytes("FF 04 0A FF FF"),
         InData(R"(<BitString Value="1111111111" />)"), Bytes("FF 04 0A FF C0")},
        {"compact_contents_length_81", Bytes("FF 13 11 81 01 07"), CompactInData("<Unsigned />", Bytes("07")),
         Bytes("FF 13 11 01 07")},
        {"compact_structure_count_81", Bytes("FF 13 02 81 01 11 00"),
         CompactInData("<Structure Qty=\"01\">\r\n  <_TypeDescription>\r\n    <Unsigned />\r\n  "
                       "</_TypeDescription>\r\n</Structure>",
                       ""),
         Bytes("FF 13 02 01 11 00")},
    };
}

// Each entry gives XML in a loose form and the PDU it must produce. Spaces in hexadecimal are
// removed before digits are paired, so "0 00102" is 00 01 02, and a digit left without a partner
// is dropped, so "ABC" is AB. Qty "10" means sixteen items, and an empty Qty means none. A Value
// on a described type is ignored, as the one-line compact array shows with 12 02 00 01.
std::vector<XmlReadCase> FrameXmlReadCases() {
    return {
        {"one_line", R"(<Data><Unsigned Value="05"/></Data>)", Bytes("FF 11 05")},
        {"single_quotes_without_slash", R"(<Data><Unsigned Value='05'></Data>)", Bytes("FF 11 05")},
        {"single_spaces_inside_tags", R"(<Data ><Unsigned Value = "05" /></Data >)", Bytes("FF 11 05")},
        {"tabs_and_line_feeds", "\t\r\n <Data>\n\t<Unsigned\tValue=\"05\"\t/>\r\n</Data>\n",
         Bytes("FF 11 05")},
        {"text_after_the_end_tag", R"(<Data><NullData /></Data>trailing <text> & <<)", Bytes("FF 00")},
        {"attributes_ignored_where_unused", R"(<Data Qty="01"><NullData Value="05" /></Data>)",
         Bytes("FF 00")},
        {"hex_with_spaces", R"(<Data><OctetString Value="00 01 02" /></Data>)", Bytes("FF 09 03 00 01 02")},
        {"hex_space_inside_a_byte", R"(<Data><OctetString Value="0 00102" /></Data>)",
         Bytes("FF 09 03 00 01 02")},
        {"hex_odd_digit_dropped", R"(<Data><OctetString Value="ABC" /></Data>)", Bytes("FF 09 01 AB")},
        {"hex_single_digit_dropped", R"(<Data><OctetString Value="0" /></Data>)", Bytes("FF 09 00")},
        {"integer_with_spaces", R"(<Data><Long Value="F F F E" /></Data>)", Bytes("FF 10 FF FE")},
        {"qty_is_hexadecimal", "<Data><Array Qty=\"10\">" + Repeat("<NullData />", 16) + "</Array></Data>",
         Bytes("FF 01 10") + Repeat(Bytes("00"), 16)},
        {"qty_with_leading_zeros", R"(<Data><Array Qty="0002"><NullData /><NullData /></Array></Data>)",
         Bytes("FF 01 02 00 00")},
        {"qty_empty_is_zero", R"(<Data><Array Qty=""></Array></Data>)", Bytes("FF 01 00")},
        {"container_closed_by_slash_still_needs_end_tag",
         R"(<Data><Array Qty="01"/><NullData/></Array></Data>)", Bytes("FF 01 01 00")},
        {"bit_string_single_quotes", R"(<Data><BitString Value='0'></Data>)", Bytes("FF 04 01 00")},
        {"ciphered_hex_with_spaces", R"(<glo_GetRequest Value="30 00 00 00 01" />)",
         Bytes("C8 05 30 00 00 00 01")},
        {"ciphered_without_slash", R"(<ded_GetRequest Value='AB'>)", Bytes("D0 01 AB")},
        {"compact_on_one_line",
         R"(<Data><CompactArray><ContentDescription><LongUnsigned Value="05"></ContentDescription>)"
         R"(<ArrayContent Value="0001"/></CompactArray></Data>)",
         Bytes("FF 13 12 02 00 01")},
    };
}

} // namespace

// Each entry is a name, the PDU to start from and the PDU expected after going to XML and back.
// The behaviour cases are not included.
std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> v;
    // The prefixes keep names apart when two tables use the same one; GoogleTest requires unique
    // names within a parameterised suite.
    for (const TwoWayCase &c : TwoWayCases())
        v.push_back({"two_way_" + c.name, c.pdu, c.pdu});
    // The one table where the result differs from the input: C8 81 01 AA must come back as C8 01
    // AA.
    for (const PduReadCase &c : PduReadCases())
        v.push_back({"pdu_read_" + c.name, c.pdu, c.canonical});
    // Starts from the PDU, not from the loose XML, so input and expectation are equal again.
    for (const XmlReadCase &c : XmlReadCases())
        v.push_back({"xml_read_" + c.name, c.pdu, c.pdu});
    return v;
}

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the case types and outside the unnamed one. The cut at 32 bytes keeps the 65535-byte case
// from flooding the output, and substr accepts shorter or empty strings when it starts at 0.
void PrintTo(const TwoWayCase &c, std::ostream *os) {
    *os << c.name << " [" << Hex(c.pdu.substr(0, 32)) << "]";
}
void PrintTo(const PduReadCase &c, std::ostream *os) {
    *os << c.name << " [" << Hex(c.pdu.substr(0, 32)) << "]";
}
// Here the input is the XML, so its text is shown and not the bytes.
void PrintTo(const XmlReadCase &c, std::ostream *os) {
    *os << c.name << " [" << c.xml.substr(0, 80) << "]";
}
void PrintTo(const RoundTrip &c, std::ostream *os) {
    *os << c.name << " [" << Hex(c.pdu.substr(0, 32)) << "]";
}
// The input is XML or raw bytes depending on the direction; bytes go through Hex because they may
// be unprintable.
void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.name << " ["
        << (c.direction == Direction::ToPdu ? c.input.substr(0, 80) : Hex(c.input.substr(0, 32))) << "]";
}

// The three functions append to one group passed by reference. It is kept apart from the accessors
// above, so a test must ask for it by name, as the failure suite does for its errors.
const CaseGroup &BehaviourCases() {
    static const CaseGroup cases = [] {
        CaseGroup g;
        LnServiceBehaviours(g);
        AssociationBehaviours(g);
        ProtectedBehaviours(g);
        return g;
    }();
    return cases;
}

} // namespace tex
