# SPDX-License-Identifier: MIT
"""dlms_toolkit's protection functions against the published vectors; key forms; failures."""
import unittest

from dlms_toolkit import CipherError, protect, unprotect, wrap_key
from dlms_toolkit.ferrule import AUTHENTICATED

import vectors


def spaced_lower(text):
    """The same key as lower-case text with a space after every byte."""
    return " ".join(text[i:i + 2] for i in range(0, len(text), 2)).lower()


class Suite0Vectors(unittest.TestCase):
    def test_every_vector_protects_and_opens_with_keys_in_every_form(self):
        cases = vectors.read("suite0.txt")
        self.assertGreater(len(cases), 10)
        for v in cases:
            title, apdu, frame = bytes.fromhex(v["SystemTitle"]), bytes.fromhex(v["APDU"]), bytes.fromhex(v["Frame"])
            sc, ic = int(v["SC"], 16), int(v["IC"], 16)
            for ek, ak in [(v["EK"], v["AK"]), (bytes.fromhex(v["EK"]), bytes.fromhex(v["AK"])),
                           (spaced_lower(v["EK"]), spaced_lower(v["AK"]))]:
                with self.subTest(sc=v["SC"], apdu=len(apdu), key=type(ek).__name__):
                    self.assertEqual(protect(apdu, title, ek, ak, security_control=sc, invocation_counter=ic), frame)
                    self.assertEqual(unprotect(frame, title, ek, ak), apdu)

    def test_a_changed_byte_fails_the_tag(self):
        v = next(v for v in vectors.read("suite0.txt") if int(v["SC"], 16) & 0x10 and len(v["APDU"]) > 4)
        frame = bytearray.fromhex(v["Frame"])
        frame[6] ^= 0x01
        with self.assertRaises(CipherError) as caught:
            unprotect(frame, bytes.fromhex(v["SystemTitle"]), v["EK"], v["AK"])
        self.assertEqual(caught.exception.message, "Deciphering FAILED")


class ClockCounter(unittest.TestCase):
    def test_the_clock_counter_strictly_increases_within_one_process(self):
        title, key = bytes(8), bytes(16)
        counters = [int.from_bytes(protect(b"\xC0", title, key, key)[1:5], "big") for _ in range(50)]
        self.assertEqual(counters, sorted(set(counters)))


class Failures(unittest.TestCase):
    def test_library_texts_and_argument_checks(self):
        title, key = bytes(8), bytes(16)
        library = [
            (lambda: protect(b"\xC0", title, "00" * 15, key), "Wrong assertion"),
            (lambda: protect(b"\xC0", title, "0G" * 16, key), "HexStrToByteStr: Illegal character"),
            (lambda: protect(b"\xC0", title, key, key, security_control=0x00, invocation_counter=1),
             "Security control selects neither authentication nor encryption"),
            (lambda: unprotect(b"\x30\x00\x00", title, key, key), "Ciphered frame too short"),
        ]
        for call, text in library:
            with self.subTest(text=text):
                with self.assertRaises(CipherError) as caught:
                    call()
                self.assertEqual(caught.exception.message, text)
        # What the C interface cannot check (it reads a fixed number of bytes) is checked before the call.
        for call in [lambda: protect(b"", bytes(7), key, key), lambda: unprotect(bytes(30), bytes(9), key, key),
                     lambda: protect(b"", title, key, key, invocation_counter=1 << 32),
                     lambda: wrap_key(bytes(15), key), lambda: wrap_key(key, "00" * 17)]:
            with self.assertRaises(ValueError):
                call()


class KeyWrap(unittest.TestCase):
    def test_rfc3394_vectors_with_128_bit_keys(self):
        cases = [v for v in vectors.read("keywrap.txt") if "KeyData" in v and len(v["KeyData"]) == 32
                 and len(v["KEK"]) == 32]
        self.assertTrue(cases)
        for v in cases:
            with self.subTest(kek=v["KEK"]):
                self.assertEqual(wrap_key(bytes.fromhex(v["KeyData"]), v["KEK"]).hex().upper(), v["Wrapped"])


class HlsGmac(unittest.TestCase):
    def test_the_gmac_response_is_sc_ic_and_the_tag_over_the_challenge(self):
        # HLS-GMAC: f(StoC) = SC 10 || IC || GMAC tag over SC || AK || StoC, with the client's title and IC.
        challenge, title = bytes.fromhex("4B35366956616759"), bytes.fromhex("4D4D4D0000000001")
        ek, ak = "000102030405060708090A0B0C0D0E0F", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"
        frame = protect(challenge, title, ek, ak, security_control=AUTHENTICATED, invocation_counter=1)
        self.assertEqual(frame[:5], bytes.fromhex("1000000001"))
        self.assertEqual(frame[5:-12], challenge)
        response = frame[:5] + frame[-12:]
        self.assertEqual(len(response), 17)
        # The meter's check: the same computation over its own challenge gives the same tag.
        self.assertEqual(unprotect(frame, title, ek, ak), challenge)


if __name__ == "__main__":
    unittest.main()
