# SPDX-License-Identifier: MIT
"""The C interface of libparley (include/parley.h) for ctypes: its records, callbacks and functions."""
from __future__ import annotations

import ctypes
import functools

from . import _library

__all__ = ["Result", "Settings", "Selection", "Item", "TraceEvent", "SEND", "RECEIVE", "RESERVE_COUNTER",
           "COUNTER_EXPECTED", "TRACE", "PROGRESS", "api", "TRANSPORT_SERIAL", "TRANSPORT_TCP",
           "TRANSPORT_CALLBACKS", "FRAMING_HDLC", "FRAMING_WRAPPER", "SELECT_RANGE", "SELECT_ENTRY", "SELECT_XML"]

TRANSPORT_SERIAL, TRANSPORT_TCP, TRANSPORT_CALLBACKS = 0, 1, 2
FRAMING_HDLC, FRAMING_WRAPPER = 0, 1
SELECT_RANGE, SELECT_ENTRY, SELECT_XML = 1, 2, 3

_u8p = ctypes.POINTER(ctypes.c_uint8)


class Result(ctypes.Structure):
    _fields_ = [("Code", ctypes.c_int32), ("Detail", ctypes.c_int32), ("Value", ctypes.c_uint32),
                ("Message", ctypes.c_char * 256)]


class TraceEvent(ctypes.Structure):
    _fields_ = [("Kind", ctypes.c_int32), ("MonotonicNs", ctypes.c_int64), ("WallClockNs", ctypes.c_int64),
                ("Bytes", _u8p), ("Size", ctypes.c_int32), ("Mask", _u8p)]


SEND = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p, _u8p, ctypes.c_int32)
RECEIVE = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p, _u8p, ctypes.c_int32, ctypes.c_int32)
RESERVE_COUNTER = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p, _u8p, ctypes.POINTER(ctypes.c_uint32))
COUNTER_EXPECTED = ctypes.CFUNCTYPE(None, ctypes.c_void_p, _u8p, ctypes.c_uint32)
TRACE = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(TraceEvent))
PROGRESS = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int64, ctypes.c_int32)


class Settings(ctypes.Structure):
    _fields_ = [
        ("Transport", ctypes.c_int32), ("Framing", ctypes.c_int32), ("Device", ctypes.c_char_p),
        ("Baud", ctypes.c_int32), ("CharacterFormat", ctypes.c_char_p), ("Host", ctypes.c_char_p),
        ("Port", ctypes.c_int32), ("Send", SEND), ("Receive", RECEIVE), ("TransportContext", ctypes.c_void_p),
        ("ClientAddress", ctypes.c_int32), ("ServerUpperAddress", ctypes.c_int32),
        ("ServerLowerAddress", ctypes.c_int32), ("ServerAddressSize", ctypes.c_int32),
        ("Authentication", ctypes.c_int32), ("Password", _u8p), ("PasswordLength", ctypes.c_int32),
        ("Ciphered", ctypes.c_int32), ("SystemTitle", ctypes.c_uint8 * 8), ("EncryptionKey", ctypes.c_char_p),
        ("AuthenticationKey", ctypes.c_char_p), ("ProposedConformance", ctypes.c_uint32),
        ("ProposedMaxPdu", ctypes.c_int32), ("InvokeId", ctypes.c_uint8),
        ("CounterFile", ctypes.c_char_p), ("ReserveCounter", RESERVE_COUNTER),
        ("CounterExpected", COUNTER_EXPECTED), ("CounterContext", ctypes.c_void_p),
        ("CounterFloor", ctypes.c_uint32),
        ("FirstByteTimeoutMs", ctypes.c_int32), ("InterByteTimeoutMs", ctypes.c_int32),
        ("CallTimeoutMs", ctypes.c_int32), ("SessionTimeoutMs", ctypes.c_int32), ("Retries", ctypes.c_int32),
        ("MaxResponseBytes", ctypes.c_int64),
        ("Trace", TRACE), ("Progress", PROGRESS), ("ObserverContext", ctypes.c_void_p),
    ]


class Selection(ctypes.Structure):
    _fields_ = [("Kind", ctypes.c_int32), ("From", ctypes.c_uint8 * 12), ("To", ctypes.c_uint8 * 12),
                ("RestrictingClassId", ctypes.c_uint16), ("RestrictingName", ctypes.c_uint8 * 6),
                ("RestrictingAttribute", ctypes.c_int8), ("FromEntry", ctypes.c_uint32),
                ("ToEntry", ctypes.c_uint32), ("FromValue", ctypes.c_uint16), ("ToValue", ctypes.c_uint16),
                ("Selector", ctypes.c_int32), ("ParametersXml", ctypes.c_char_p)]


class Item(ctypes.Structure):
    _fields_ = [("ClassId", ctypes.c_uint16), ("LogicalName", ctypes.c_uint8 * 6), ("Id", ctypes.c_uint8)]


@functools.lru_cache(maxsize=None)
def api() -> ctypes.CDLL:
    """libparley with its functions' signatures (loaded once, found as the other libraries are)."""
    lib = _library.load("parley")
    session, reply, reply_p = ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)
    result, settings, item = ctypes.POINTER(Result), ctypes.POINTER(Settings), ctypes.POINTER(Item)
    selection = ctypes.POINTER(Selection)
    for name, args, res in [
        ("ParleyDefaultSettings", [settings], None),
        ("ParleyCreate", [settings, result], ctypes.c_void_p),
        ("ParleyOpen", [session, result], None),
        ("ParleyGet", [session, item, selection, reply_p, result], None),
        ("ParleyGetList", [session, item, selection, ctypes.c_int32, reply_p, result], None),
        ("ParleySet", [session, item, ctypes.c_char_p, reply_p, result], None),
        ("ParleyAction", [session, item, ctypes.c_char_p, reply_p, result], None),
        ("ParleyExchange", [session, ctypes.c_char_p, reply_p, result], None),
        ("ParleyRelease", [session, result], None),
        ("ParleyClose", [session], None),
        ("ParleyDestroy", [ctypes.POINTER(ctypes.c_void_p)], None),
        ("ParleyReplyCount", [reply], ctypes.c_int32),
        ("ParleyReplyResult", [reply, ctypes.c_int32], ctypes.c_int32),
        ("ParleyReplyResultName", [reply, ctypes.c_int32], ctypes.c_char_p),
        ("ParleyReplyValue", [reply, ctypes.c_int32], ctypes.c_char_p),
        ("ParleyReplyXml", [reply], ctypes.c_char_p),
        ("ParleyReplyPdu", [reply, ctypes.POINTER(ctypes.c_int32)], ctypes.c_void_p),
        ("ParleyReleaseReply", [reply_p], None),
        ("ParleyNegotiatedMaxPdu", [session], ctypes.c_int32),
        ("ParleyNegotiatedConformance", [session], ctypes.c_uint32),
        ("ParleyVersion", [], ctypes.c_char_p),
    ]:
        function = getattr(lib, name)
        function.argtypes, function.restype = args, res
    return lib
