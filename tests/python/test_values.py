# SPDX-License-Identifier: MIT
"""COSEM values as Python objects: read from the converter's XML of encoded bytes, written back to the same
bytes; date-times with the standard's deviation sign and their unspecified fields; OBIS codes; scaling."""
import datetime
import unittest

from dlms_toolkit import (DONT_CARE, Bcd, BitString, DlmsDate, DlmsDateTime, DlmsTime, DoubleLong, DoubleLongUnsigned,
                          Enum, Float32, Float64, FloatingPoint, Integer, Long, Long64, Long64Unsigned, LongUnsigned,
                          Unsigned, Utf8String, VisibleString, from_xml, obis_bytes, pdu_to_xml, to_xml, unit_name,
                          xml_to_pdu)
from dlms_toolkit.cosem import capture_objects, scaled_quantity

# (encoded Data value after FF, the Python value read, its type)
READ = [
    ("00", None, type(None)),
    ("0301", True, bool),
    ("0300", False, bool),
    ("040AC040", BitString("1100000001"), BitString),
    ("05FFFFFFFE", -2, DoubleLong),
    ("060001E240", 123456, DoubleLongUnsigned),
    ("073F800000", 1.0, FloatingPoint),
    ("09060000010000FF", bytes([0, 0, 1, 0, 0, 255]), bytes),
    ("0A03414243", "ABC", VisibleString),
    ("0C02C3A9", "é", Utf8String),
    ("0D12", 0x12, Bcd),
    ("0FF6", -10, Integer),
    ("10FFFE", -2, Long),
    ("1105", 5, Unsigned),
    ("12012C", 300, LongUnsigned),
    ("14FFFFFFFFFFFFFFFF", -1, Long64),
    ("150000000000003039", 12345, Long64Unsigned),
    ("1603", 3, Enum),
    ("173F800000", 1.0, Float32),
    ("183FF0000000000000", 1.0, Float64),
    ("1907E5010105000000FF800000", DlmsDateTime(year=2021, month=1, day=1, weekday=5, hour=0, minute=0, second=0,
                                                clock_status=0), DlmsDateTime),
    ("1A07E5010105", DlmsDate(year=2021, month=1, day=1, weekday=5), DlmsDate),
    ("1B0C0000FF", DlmsTime(hour=12, minute=0, second=0), DlmsTime),
    ("FF", DONT_CARE, type(DONT_CARE)),
    ("0202110509020102", (5, b"\x01\x02"), tuple),
    ("0103110111020100", [1, 2, []], list),
    ("0100", [], list),
]


def read(hex_value):
    return from_xml(pdu_to_xml(bytes.fromhex("FF" + hex_value)))


def written(value):
    return xml_to_pdu(to_xml(value)).hex().upper()[2:]


class BothWays(unittest.TestCase):
    def test_each_type_reads_as_its_python_value_and_writes_back_the_same_bytes(self):
        for encoded, expected, kind in READ:
            with self.subTest(encoded=encoded):
                value = read(encoded)
                self.assertEqual(value, expected)
                self.assertIs(type(value), kind)
                self.assertEqual(written(value), encoded)

    def test_plain_python_values_take_the_documented_types(self):
        cases = [(5, "0600000005"), (0xFFFFFFFF, "06FFFFFFFF"), (-2, "05FFFFFFFE"), (1 << 32, "150000000100000000"),
                 (-(1 << 31) - 1, "14FFFFFFFF7FFFFFFF"), (1.5, "183FF8000000000000"), ("A b", "0A03412062"),
                 ("é", "0C02C3A9"), ("\n", "0C010A"), (bytearray(b"\x01"), "090101"), ([], "0100"), ((), "0200"),
                 (datetime.datetime(2026, 1, 1, 0, 15, tzinfo=datetime.timezone(datetime.timedelta(hours=1))),
                  "090C07EA010104000F0000FFC400"),
                 (datetime.datetime(2026, 1, 1, 0, 15, 0, 120000), "090C07EA010104000F000C800000")]
        for value, encoded in cases:
            with self.subTest(value=value):
                self.assertEqual(written(value), encoded)

    def test_long_containers_count_in_more_digits(self):
        self.assertEqual(read("0182012C" + "1105" * 300), [5] * 300)
        self.assertEqual(written([Unsigned(5)] * 300), "0182012C" + "1105" * 300)

    def test_a_compact_array_reads_as_its_rows(self):
        self.assertEqual(read("13010002020211120601000A020014"), [(1, 10), (2, 20)])
        self.assertEqual(read("130100031206000100020003"), [1, 2, 3])
        self.assertEqual(read("1309070548656C6C6F00"), [b"Hello", b""])

    def test_typed_values_are_their_python_type(self):
        value = DoubleLongUnsigned(7)
        self.assertEqual((value + 1, str(value), repr(value)), (8, "7", "DoubleLongUnsigned(7)"))
        self.assertEqual(f"{VisibleString('ab')}", "ab")

    def test_refusals(self):
        for call, kind in [(lambda: Unsigned(256), ValueError), (lambda: Integer(-129), ValueError),
                           (lambda: Long64Unsigned(-1), ValueError), (lambda: Unsigned(1.0), TypeError),
                           (lambda: to_xml(object()), TypeError), (lambda: to_xml(1 << 64), ValueError),
                           (lambda: BitString("012"), ValueError),
                           (lambda: from_xml("<Data><Foo /></Data>"), ValueError),
                           (lambda: from_xml("<Data>\r\n  <Unsigned Value=\"05\" />\r\n"), ValueError),
                           (lambda: from_xml("<Data><Unsigned Value=\"05\" />x</Data>"), ValueError),
                           (lambda: from_xml("<Data><Array Qty=\"02\"><NullData /></Array></Data>"), ValueError)]:
            with self.subTest(call=call):
                with self.assertRaises(kind):
                    call()


class DateTimes(unittest.TestCase):
    def test_the_deviation_is_minutes_from_local_time_to_utc(self):
        # (deviation field, the UTC offset of the datetime): UTC = local + deviation.
        for field, offset in [("FFC4", 60), ("003C", -60), ("0000", 0), ("FDA8", 600)]:
            with self.subTest(field=field):
                value = DlmsDateTime.from_bytes(bytes.fromhex("07EA0101040C000000" + field + "00"))
                moment = value.to_datetime()
                self.assertEqual(moment.utcoffset(), datetime.timedelta(minutes=offset))
                self.assertEqual(moment.astimezone(datetime.timezone.utc).hour, (12 - offset // 60) % 24)
                self.assertEqual(DlmsDateTime.from_datetime(moment).deviation, value.deviation)

    def test_unspecified_fields_and_the_clock_status_are_kept(self):
        value = DlmsDateTime.from_bytes(bytes.fromhex("FFFFFEFFFF0000FFFF800081"))
        self.assertEqual((value.year, value.month, value.day, value.weekday, value.hour, value.minute, value.second,
                          value.hundredths, value.deviation, value.clock_status),
                         (None, 0xFE, None, None, 0, 0, None, None, None, 0x81))
        self.assertTrue(value.daylight_saving)
        self.assertEqual(value.to_bytes().hex().upper(), "FFFFFEFFFF0000FFFF800081")
        with self.assertRaises(ValueError):
            value.to_datetime()
        naive = DlmsDateTime.from_bytes(bytes.fromhex("07EA010104000F00FF8000FF"))
        self.assertEqual(naive.to_datetime(), datetime.datetime(2026, 1, 1, 0, 15))
        self.assertIsNone(naive.clock_status)

    def test_from_datetime_sets_the_daylight_saving_bit_from_the_zone(self):
        class Summer(datetime.tzinfo):
            def utcoffset(self, moment):
                return datetime.timedelta(hours=2)

            def dst(self, moment):
                return datetime.timedelta(hours=1)
        value = DlmsDateTime.from_datetime(datetime.datetime(2026, 7, 1, 12, tzinfo=Summer()))
        self.assertEqual((value.deviation, value.clock_status, value.weekday), (-120, 0x80, 3))


class Names(unittest.TestCase):
    def test_obis_codes_in_every_form(self):
        for code in ["1.0.1.8.0.255", "1-0:1.8.0.255", (1, 0, 1, 8, 0, 255), [1, 0, 1, 8, 0, 255],
                     bytes([1, 0, 1, 8, 0, 255])]:
            self.assertEqual(obis_bytes(code), bytes([1, 0, 1, 8, 0, 255]))
        for code, kind in [("1.0.1.8.0", ValueError), ("1.0.1.8.0.256", ValueError), ((1, 0, 1, 8, 0), ValueError),
                           (("1", 0, 1, 8, 0, 255), TypeError), (0x0100010800FF, TypeError)]:
            with self.subTest(code=code):
                with self.assertRaises(kind):
                    obis_bytes(code)

    def test_scaler_and_unit_applied(self):
        cases = [(2301, (-1, 35), 230.1, "230.1 V"), (5, (3, 30), 5000, "5000 Wh"), (512, (-2, 33), 5.12, "5.12 A"),
                 (7, (0, 255), 7, "7")]
        for raw, scaler_unit, value, text in cases:
            with self.subTest(raw=raw, scaler_unit=scaler_unit):
                quantity = scaled_quantity(raw, (Integer(scaler_unit[0]), Enum(scaler_unit[1])))
                self.assertEqual((quantity.value, str(quantity)), (value, text))
                self.assertIs(type(quantity.value), type(value))
        self.assertEqual((unit_name(30), unit_name(56), unit_name(200)), ("Wh", "%", "unit 200"))

    def test_capture_objects_become_columns(self):
        columns = capture_objects(read("0102" "0204120008" "09060000010000FF" "0F02120000"
                                       "0204120003" "09060100010800FF" "0F02120000"))
        self.assertEqual([(c.class_id, c.obis, c.attribute, c.is_clock) for c in columns],
                         [(8, "0.0.1.0.0.255", 2, True), (3, "1.0.1.8.0.255", 2, False)])


if __name__ == "__main__":
    unittest.main()
