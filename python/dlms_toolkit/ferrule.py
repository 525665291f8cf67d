# SPDX-License-Identifier: MIT
"""Security suite 0 protection (libferrule): AES-128-GCM ciphered frames and RFC 3394 key wrap.

Keys (EK, AK, KEK) are given as 16 bytes or as hexadecimal text (32 digits; case and spaces do not
matter). The system title is 8 bytes. A ciphered frame is what a glo- or ded-ciphered APDU carries after
its tag and length: security control byte, invocation counter (4 bytes), body, and a 12-byte tag when
the security control selects authentication (0x10).

>>> ek, ak = "000102030405060708090A0B0C0D0E0F", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"
>>> title = bytes.fromhex("4D4D4D0000BC614E")
>>> frame = protect(b"\\xC0\\x01", title, ek, ak, invocation_counter=1)
>>> unprotect(frame, title, ek, ak)
b'\\xc0\\x01'
"""
from __future__ import annotations

import ctypes
import functools
from typing import Any, List, Optional, Union

from . import _library
from ._args import BytesOrHex, byte_string, integer
from .errors import CipherError

__all__ = ["protect", "unprotect", "wrap_key", "version", "AUTHENTICATED", "ENCRYPTED",
           "AUTHENTICATED_ENCRYPTED", "TAG_SIZE", "HEADER_SIZE"]

Key = Union[bytes, bytearray, memoryview, str]

AUTHENTICATED = 0x10            #: security control: authentication only
ENCRYPTED = 0x20                #: security control: encryption only
AUTHENTICATED_ENCRYPTED = 0x30  #: security control: both
HEADER_SIZE = 5                 #: security control byte and invocation counter
TAG_SIZE = 12                   #: the authentication tag of suite 0


class _Result(ctypes.Structure):
    _fields_ = [("Success", ctypes.c_uint8), ("Message", ctypes.c_char * 256)]


@functools.lru_cache(maxsize=None)
def _api() -> ctypes.CDLL:
    lib = _library.load("ferrule")
    u8p, u32p, res = ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint32), ctypes.POINTER(_Result)
    common: List[Any] = [ctypes.c_int32, u8p, ctypes.c_int32, u8p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p,
                         u32p, res]
    lib.Cipher0.argtypes = common + [ctypes.c_uint32]
    lib.Cipher0.restype = None
    lib.Cipher.argtypes = common
    lib.Cipher.restype = None
    lib.DeCipher.argtypes = [u8p, ctypes.c_int32, u8p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p, u32p, res]
    lib.DeCipher.restype = None
    lib.MakeWrappedKey.argtypes = [u8p, u8p, ctypes.c_void_p, ctypes.c_int32]
    lib.MakeWrappedKey.restype = ctypes.c_int32
    lib.FerruleVersion.argtypes = []
    lib.FerruleVersion.restype = ctypes.c_char_p
    return lib


def _key_text(key: Key, what: str) -> bytes:
    """The key as the library's hexadecimal text. A str goes as it is and the library checks it (32
    hexadecimal digits, blanks allowed: CipherError otherwise); bytes become that text."""
    if isinstance(key, str):
        if "\0" in key:
            raise ValueError(f"{what} holds a NUL character")
        return key.encode("ascii", "replace")
    return byte_string(key, what).hex().encode("ascii")


def _title(system_title: BytesOrHex) -> bytes:
    return byte_string(system_title, "system title", 8)


def _check(result: _Result) -> None:
    if not result.Success:
        raise CipherError(result.Message.split(b"\0", 1)[0].decode("latin-1"))


def protect(apdu: BytesOrHex, system_title: BytesOrHex, encryption_key: Key, authentication_key: Key, *,
            security_control: int = AUTHENTICATED_ENCRYPTED, invocation_counter: Optional[int] = None) -> bytes:
    """Protects an APDU and returns the ciphered frame (SC, IC, body, tag).

    ``invocation_counter`` given: that counter is used (``Cipher0``); a production host keeps its own
    counter per key, stores it across restarts and passes the next value here. ``None``: the library
    derives it from the local clock (``Cipher``), which can repeat a counter after a restart of the
    process. ``apdu`` and ``system_title`` are bytes or hexadecimal text. Raises CipherError with the
    library's text; TypeError for an argument of the wrong type (an int where bytes are expected);
    ValueError for a system title that is not 8 bytes, text that is not hexadecimal, a security control
    outside 0 to 255 or a counter outside 0 to 0xFFFFFFFF.
    """
    data = byte_string(apdu, "APDU")
    title = _title(system_title)
    integer(security_control, "security control", 0, 0xFF)
    if invocation_counter is not None:
        integer(invocation_counter, "invocation counter", 0, 0xFFFFFFFF)
    ek, ak = _key_text(encryption_key, "encryption key"), _key_text(authentication_key, "authentication key")
    capacity = HEADER_SIZE + len(data) + TAG_SIZE
    out = ctypes.create_string_buffer(capacity)
    size, result = ctypes.c_uint32(capacity), _Result()
    lib = _api()
    if invocation_counter is None:
        lib.Cipher(security_control, data, len(data), title, ek, ak, out, ctypes.byref(size), ctypes.byref(result))
    else:
        lib.Cipher0(security_control, data, len(data), title, ek, ak, out, ctypes.byref(size),
                    ctypes.byref(result), invocation_counter)
    _check(result)
    return out.raw[:size.value]


def unprotect(frame: BytesOrHex, system_title: BytesOrHex, encryption_key: Key, authentication_key: Key) -> bytes:
    """Checks and opens a ciphered frame; returns the APDU. ``system_title`` is that of the party that
    protected the frame. Raises CipherError ("Deciphering FAILED" for a wrong tag); TypeError and
    ValueError as protect() does."""
    data = byte_string(frame, "frame")
    title = _title(system_title)
    ek, ak = _key_text(encryption_key, "encryption key"), _key_text(authentication_key, "authentication key")
    capacity = max(len(data), 1)
    out = ctypes.create_string_buffer(capacity)
    size, result = ctypes.c_uint32(capacity), _Result()
    _api().DeCipher(data, len(data), title, ek, ak, out, ctypes.byref(size), ctypes.byref(result))
    _check(result)
    return out.raw[:size.value]


def wrap_key(key: Key, kek: Key) -> bytes:
    """Wraps a 16-byte key under a 16-byte key-encrypting key (RFC 3394); returns 24 bytes. Both are
    bytes or hexadecimal text (ValueError when not hexadecimal or not 16 bytes)."""
    data, wrapping = byte_string(key, "key", 16), byte_string(kek, "KEK", 16)
    out = ctypes.create_string_buffer(24)
    if _api().MakeWrappedKey(data, wrapping, out, 24) != 0:
        raise CipherError("Wrong assertion")
    return out.raw


def version() -> str:
    """The library's version text, for example "ferrule 0.1.0"."""
    return str(_api().FerruleVersion().decode("ascii"))
