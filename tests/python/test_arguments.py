# SPDX-License-Identifier: MIT
"""Arguments are checked before the libraries see them: an int where bytes are expected is a TypeError
(ctypes would turn it into that many zero bytes), hexadecimal text stands for bytes and other text is
refused, numbers outside what the C parameter holds are refused instead of cut."""
import os
import unittest

from dlms_toolkit import HdlcLink, SerialTransport, TransportError, pdu_to_xml, protect, unprotect, wrap_key, xml_to_pdu
from dlms_toolkit.transports import TcpTransport

TITLE, KEY = bytes.fromhex("4D4D4D0000BC614E"), bytes(16)
APDU = bytes.fromhex("C001C100080000010000FF0200")


def link(**kwargs):
    return HdlcLink(put=lambda data: None, get=lambda timeout: None, **kwargs)


class Refused(unittest.TestCase):
    CASES = [
        # (exception, call)
        (TypeError, lambda: protect(16, TITLE, KEY, KEY, invocation_counter=1)),
        (TypeError, lambda: protect(APDU, 8, KEY, KEY, invocation_counter=1)),
        (TypeError, lambda: protect(APDU, TITLE, 16, KEY, invocation_counter=1)),
        (TypeError, lambda: unprotect(30, TITLE, KEY, KEY)),
        (TypeError, lambda: wrap_key(16, KEY)),
        (TypeError, lambda: pdu_to_xml(2 ** 31)),
        (TypeError, lambda: xml_to_pdu(5)),
        (ValueError, lambda: protect("C0 0G", TITLE, KEY, KEY, invocation_counter=1)),
        (ValueError, lambda: protect(APDU, "4D4D4D", KEY, KEY, invocation_counter=1)),
        (ValueError, lambda: pdu_to_xml("FF1")),
        (ValueError, lambda: wrap_key("00" * 16, "XY" * 16)),
        (ValueError, lambda: protect(APDU, TITLE, KEY, KEY, security_control=0x130, invocation_counter=1)),
        (ValueError, lambda: protect(APDU, TITLE, KEY, KEY, security_control=-1, invocation_counter=1)),
        (ValueError, lambda: protect(APDU, TITLE, KEY, KEY, invocation_counter=-1)),
        (TypeError, lambda: protect(APDU, TITLE, KEY, KEY, invocation_counter=1.0)),
        (ValueError, lambda: link(timeout=-1)),
        (ValueError, lambda: link(timeout=float("nan"))),
        (ValueError, lambda: link(call_timeout=-0.5)),
        (ValueError, lambda: link(client_address=0x80)),
        (ValueError, lambda: link(server_address_size=1, server_upper_address=0x80)),
        (ValueError, lambda: link(server_address_size=1, server_lower_address=1)),
        (ValueError, lambda: link(server_address_size=2, server_lower_address=0x80)),
        (ValueError, lambda: link(server_address_size=4, server_upper_address=0x4000)),
        (TypeError, lambda: link(client_address="16")),
        (TypeError, lambda: HdlcLink(object())),
        (TypeError, lambda: link().exchange(5)),
        (ValueError, lambda: TcpTransport("127.0.0.1", 70000)),
        (TypeError, lambda: SerialTransport("/dev/null", 9600.0)),
    ]

    def test_each_is_refused_before_the_library_call(self):
        for kind, call in self.CASES:
            with self.subTest(case=self.CASES.index((kind, call))):
                with self.assertRaises(kind):
                    call()

    def test_a_device_that_is_no_terminal_is_a_transport_error(self):
        with self.assertRaises(TransportError) as caught:
            SerialTransport(os.devnull, 9600)
        self.assertEqual(caught.exception.detail, TransportError.OPEN)
        self.assertIsNotNone(caught.exception.__cause__)


class HexText(unittest.TestCase):
    def test_hexadecimal_text_stands_for_bytes(self):
        frame = protect(APDU, TITLE, KEY, KEY, invocation_counter=1)
        self.assertEqual(protect(APDU.hex(" "), "4D4D4D0000BC614E", KEY.hex(), KEY, invocation_counter=1), frame)
        self.assertEqual(unprotect(frame.hex().upper(), TITLE.hex(), KEY, KEY.hex()), APDU)
        self.assertEqual(pdu_to_xml("FF 11 05"), pdu_to_xml(b"\xFF\x11\x05"))
        self.assertEqual(wrap_key("00112233445566778899AABBCCDDEEFF", "000102030405060708090A0B0C0D0E0F").hex().upper(),
                         "1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5")


if __name__ == "__main__":
    unittest.main()
