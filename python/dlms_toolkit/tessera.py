# SPDX-License-Identifier: MIT
"""The APDU converter (libtessera): XML text to APDU bytes and back.

>>> pdu_to_xml(bytes.fromhex("FF1105"))
'<Data>\\r\\n  <Unsigned Value="05" />\\r\\n</Data>'
>>> xml_to_pdu('<Data>\\r\\n  <Unsigned Value="05" />\\r\\n</Data>').hex().upper()
'FF1105'
"""
from __future__ import annotations

import ctypes
import functools
from typing import Union

from . import _library
from ._args import BytesOrHex, byte_string
from .errors import ConversionError

__all__ = ["xml_to_pdu", "pdu_to_xml", "version"]


class _Result(ctypes.Structure):
    _fields_ = [("Code", ctypes.c_int32), ("Message", ctypes.c_char * 256), ("Position", ctypes.c_int32)]


@functools.lru_cache(maxsize=None)
def _api() -> ctypes.CDLL:
    lib = _library.load("tessera")
    handle_p = ctypes.POINTER(ctypes.c_void_p)
    result_p = ctypes.POINTER(_Result)
    lib.XmlToPdu.argtypes = [ctypes.c_char_p, handle_p, result_p]
    lib.XmlToPdu.restype = None
    lib.PduToXml.argtypes = [ctypes.c_char_p, ctypes.c_int32, handle_p, result_p]
    lib.PduToXml.restype = None
    lib.TesseraBufferData.argtypes = [ctypes.c_void_p]
    lib.TesseraBufferData.restype = ctypes.c_void_p
    lib.TesseraBufferSize.argtypes = [ctypes.c_void_p]
    lib.TesseraBufferSize.restype = ctypes.c_int32
    lib.TesseraReleaseBuffer.argtypes = [handle_p]
    lib.TesseraReleaseBuffer.restype = None
    lib.TesseraVersion.argtypes = []
    lib.TesseraVersion.restype = ctypes.c_char_p
    return lib


def _take(lib: ctypes.CDLL, handle: ctypes.c_void_p) -> bytes:
    try:
        return ctypes.string_at(lib.TesseraBufferData(handle), lib.TesseraBufferSize(handle))
    finally:
        lib.TesseraReleaseBuffer(ctypes.byref(handle))


def _check(result: _Result) -> None:
    if result.Code != 0:
        raise ConversionError(result.Code, result.Message.decode("latin-1"), result.Position)


def xml_to_pdu(text: Union[str, bytes, bytearray, memoryview]) -> bytes:
    """Converts the XML text of one APDU (or of a ``<Data>`` value) into its encoded bytes.

    A str is passed to the library as UTF-8; the dialect itself is ASCII, so positions in errors count
    characters. Raises ConversionError (code 1) when the text is refused, ValueError when it holds a NUL
    character (the library's text ends at the first NUL), TypeError when it is neither str nor bytes.
    """
    if isinstance(text, str):
        raw = text.encode("utf-8")
    elif isinstance(text, (bytes, bytearray, memoryview)):
        raw = bytes(text)
    else:
        raise TypeError(f"XML text must be str or bytes, not {type(text).__name__}")
    if b"\0" in raw:
        raise ValueError("XML text holds a NUL character")
    lib = _api()
    handle, result = ctypes.c_void_p(), _Result()
    lib.XmlToPdu(raw, ctypes.byref(handle), ctypes.byref(result))
    _check(result)
    return _take(lib, handle)


def pdu_to_xml(data: BytesOrHex) -> str:
    """Converts the bytes of one APDU (or FF and a Data value) into the converter's XML text.

    ``data`` is bytes or hexadecimal text. The text has CR LF between lines, two spaces of indentation
    per level and no line end after the last line. Bytes after the end of the APDU are ignored. Raises
    ConversionError (code 3); TypeError for an int or another type, ValueError for text that is not
    hexadecimal.
    """
    raw = byte_string(data, "PDU")
    if len(raw) > 0x7FFFFFFF:
        raise ValueError("PDU longer than 2147483647 bytes")
    lib = _api()
    handle, result = ctypes.c_void_p(), _Result()
    lib.PduToXml(raw, len(raw), ctypes.byref(handle), ctypes.byref(result))
    _check(result)
    return _take(lib, handle).decode("latin-1")


def version() -> str:
    """The library's version text, for example "tessera 0.1.0"."""
    return str(_api().TesseraVersion().decode("ascii"))
