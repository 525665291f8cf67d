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
from typing import Optional, Union

from . import _library
from .errors import CipherError

__all__ = ["protect", "unprotect", "wrap_key", "version", "AUTHENTICATED", "ENCRYPTED",
           "AUTHENTICATED_ENCRYPTED", "TAG_SIZE", "HEADER_SIZE"]

Key = Union[bytes, bytearray, memoryview, str]
BytesLike = Union[bytes, bytearray, memoryview]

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
    common = [ctypes.c_int32, u8p, ctypes.c_int32, u8p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p, u32p, res]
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
    """The key as the library's hexadecimal text; the library checks it (16 bytes, hex digits)."""
    if isinstance(key, str):
        if "\0" in key:
            raise ValueError(f"{what} holds a NUL character")
        return key.encode("ascii", "replace")
    return bytes(key).hex().encode("ascii")


def _key_bytes(key: Key, what: str) -> bytes:
    raw = bytes.fromhex(key.replace(" ", "")) if isinstance(key, str) else bytes(key)
    if len(raw) != 16:
        raise ValueError(f"{what} must be 16 bytes, got {len(raw)}")
    return raw


def _title(system_title: BytesLike) -> bytes:
    raw = bytes(system_title)
    if len(raw) != 8:
        raise ValueError(f"system title must be 8 bytes, got {len(raw)}")
    return raw


def _check(result: _Result) -> None:
    if not result.Success:
        raise CipherError(result.Message.split(b"\0", 1)[0].decode("latin-1"))


def protect(apdu: BytesLike, system_title: BytesLike, encryption_key: Key, authentication_key: Key, *,
            security_control: int = AUTHENTICATED_ENCRYPTED, invocation_counter: Optional[int] = None) -> bytes:
    """Protects an APDU and returns the ciphered frame (SC, IC, body, tag).

    ``invocation_counter`` given: that counter is used (``Cipher0``); a production host keeps its own
    counter per key, stores it across restarts and passes the next value here. ``None``: the library
    derives it from the local clock (``Cipher``), which can repeat a counter after a restart of the
    process. Raises CipherError with the library's text, ValueError for a system title that is not 8
    bytes or a counter outside 0 to 0xFFFFFFFF.
    """
    data = bytes(apdu)
    title = _title(system_title)
    ek, ak = _key_text(encryption_key, "encryption key"), _key_text(authentication_key, "authentication key")
    capacity = HEADER_SIZE + len(data) + TAG_SIZE
    out = ctypes.create_string_buffer(capacity)
    size, result = ctypes.c_uint32(capacity), _Result()
    lib = _api()
    if invocation_counter is None:
        lib.Cipher(security_control, data, len(data), title, ek, ak, out, ctypes.byref(size), ctypes.byref(result))
    else:
        if not 0 <= invocation_counter <= 0xFFFFFFFF:
            raise ValueError("invocation counter must be within 0 to 0xFFFFFFFF")
        lib.Cipher0(security_control, data, len(data), title, ek, ak, out, ctypes.byref(size),
                    ctypes.byref(result), invocation_counter)
    _check(result)
    return out.raw[:size.value]


def unprotect(frame: BytesLike, system_title: BytesLike, encryption_key: Key, authentication_key: Key) -> bytes:
    """Checks and opens a ciphered frame; returns the APDU. ``system_title`` is that of the party that
    protected the frame. Raises CipherError ("Deciphering FAILED" for a wrong tag)."""
    data = bytes(frame)
    title = _title(system_title)
    ek, ak = _key_text(encryption_key, "encryption key"), _key_text(authentication_key, "authentication key")
    capacity = max(len(data), 1)
    out = ctypes.create_string_buffer(capacity)
    size, result = ctypes.c_uint32(capacity), _Result()
    _api().DeCipher(data, len(data), title, ek, ak, out, ctypes.byref(size), ctypes.byref(result))
    _check(result)
    return out.raw[:size.value]


def wrap_key(key: Key, kek: Key) -> bytes:
    """Wraps a 16-byte key under a 16-byte key-encrypting key (RFC 3394); returns 24 bytes."""
    data, wrapping = _key_bytes(key, "key"), _key_bytes(kek, "KEK")
    out = ctypes.create_string_buffer(24)
    if _api().MakeWrappedKey(data, wrapping, out, 24) != 0:
        raise CipherError("Wrong assertion")
    return out.raw


def version() -> str:
    """The library's version text, for example "ferrule 0.1.0"."""
    return _api().FerruleVersion().decode("ascii")
