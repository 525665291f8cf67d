# SPDX-License-Identifier: MIT
"""dlms_toolkit's converter functions: exact text both ways, the error record, argument forms."""
import unittest

import dlms_toolkit
from dlms_toolkit import ConversionError, pdu_to_xml, xml_to_pdu

CRLF = "\r\n"

# (PDU, lines of the XML text with their indentation)
TWO_WAY = [
    ("FF0202110509020102", ['<Data>', '  <Structure Qty="02">', '    <Unsigned Value="05" />',
                            '    <OctetString Value="0102" />', '  </Structure>', '</Data>']),
    ("C8053000000001", ['<glo_GetRequest Value="3000000001" />']),
    ("FF130100031206000100020003", [
        '<Data>', '  <CompactArray>', '    <ContentDescription>', '      <Array>',
        '        <NumberOfElements Value="0003" />', '        <TypeDescription>', '          <LongUnsigned />',
        '        </TypeDescription>', '      </Array>', '    </ContentDescription>',
        '    <ArrayContent Value="000100020003" />', '  </CompactArray>', '</Data>']),
    ("FF0401" + "80", ['<Data>', '  <BitString Value="1" />', '</Data>']),
]


class TwoWay(unittest.TestCase):
    def test_examples_convert_exactly_in_both_directions(self):
        for pdu, lines in TWO_WAY:
            with self.subTest(pdu=pdu):
                text = CRLF.join(lines)
                self.assertEqual(pdu_to_xml(bytes.fromhex(pdu)), text)
                self.assertEqual(xml_to_pdu(text), bytes.fromhex(pdu))

    def test_accepts_any_bytes_like_and_bytes_text(self):
        self.assertEqual(pdu_to_xml(bytearray(b"\xFF\x11\x05")), pdu_to_xml(memoryview(b"\xFF\x11\x05")))
        self.assertEqual(xml_to_pdu(b'<Data><Unsigned Value="05" /></Data>'), b"\xFF\x11\x05")

    def test_version_names_the_library(self):
        self.assertRegex(dlms_toolkit.tessera.version(), r"^tessera \d+\.\d+\.\d+$")


class Errors(unittest.TestCase):
    CASES = [
        # (direction, input, code, message, position)
        ("xml", "", 1, "T_COSEMpdu : illegal choice", 0),
        ("xml", "<Data>\r\n  <Long Value=\"FE\" />\r\n</Data>", 1, "T_Integer16: Illegal data size", 29),
        ("xml", "<Data><Unsigned Value=\"0a\" /></Data>", 1, "HexStrToByteStr: Illegal character", 29),
        ("pdu", "", 3, "TStringWrapper: No more bytes", 0),
        ("pdu", "02", 3, "T_COSEMpdu : illegal Tag 2", 1),
        ("pdu", "FF08", 3, "T_Data : illegal Tag 8", 2),
    ]

    def test_failures_carry_code_message_and_position(self):
        for direction, data, code, message, position in self.CASES:
            with self.subTest(data=data):
                with self.assertRaises(ConversionError) as caught:
                    if direction == "xml":
                        xml_to_pdu(data)
                    else:
                        pdu_to_xml(bytes.fromhex(data))
                error = caught.exception
                self.assertEqual((error.code, error.message, error.position), (code, message, position))
                self.assertIsInstance(error, dlms_toolkit.DlmsError)
                self.assertEqual(str(error), f"{message} (position {position})")

    def test_a_nul_in_the_text_is_refused_before_the_library_sees_a_shorter_text(self):
        with self.assertRaises(ValueError):
            xml_to_pdu('<Data><NullData />\0</Data>')


if __name__ == "__main__":
    unittest.main()
