# SPDX-License-Identifier: MIT
"""A whole conversation with one meter through libparley: open, get, set, action, release.

>>> with Client.tcp("127.0.0.1", 4059, wrapper=True) as meter:                 # doctest: +SKIP
...     print(meter.get("0.0.1.0.0.255", 8, 2).to_datetime())              # the clock
...     print(meter.read_register("1.0.1.8.0.255"))                          # 12345678 Wh

Settings (keywords of :class:`Client`, :meth:`Client.serial` and :meth:`Client.tcp`; see
:class:`SessionSettings`) mirror those of parley; values cross as Python objects (see
:mod:`dlms_toolkit.values`); failures raise the :class:`~dlms_toolkit.errors.SessionError` of parley's
category.
"""
from __future__ import annotations

import ctypes
import dataclasses
import datetime as _dt
import functools
import os
import threading
from typing import Any, Callable, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union

from . import _parley
from ._args import BytesOrHex, byte_string, integer, milliseconds
from .cosem import (CaptureObject, Obis, Profile, Quantity, capture_objects, columns_selected, obis_bytes,
                    scaled_quantity)
from .errors import SESSION_ERRORS, AccessRefused, DlmsError, SessionError
from .values import DlmsDateTime, from_xml, to_xml

__all__ = ["Client", "SessionSettings", "Range", "Entries", "RawSelection", "Selection", "TraceEvent",
           "Item"]

#: one attribute or method: (OBIS code, class id, attribute or method id)
Item = Tuple[Obis, int, int]
SendCallable = Callable[[bytes], None]
ReceiveCallable = Callable[[float], Optional[bytes]]
_Read = TypeVar("_Read")

_AUTH = {"none": 0, "low": 1, "hls-gmac": 2}
_TRACE_KINDS = ("frame-out", "frame-in", "apdu-out", "apdu-in")
_MULTIPLE_REFERENCES = 0x000200  # the conformance bit a Get with a list needs
# Attributes whose octet strings are date-times: (class id, attribute).
_DATE_TIME_ATTRIBUTES = {(8, 2), (8, 5), (8, 6)}
_CLOCK = (8, bytes([0, 0, 1, 0, 0, 255]), 2)


class TraceEvent(NamedTuple):
    """What the ``trace`` callable receives: ``kind`` ("frame-out", "frame-in", "apdu-out" or
    "apdu-in"), the clocks of the event in nanoseconds, the bytes, and ``mask``: None, or one byte per
    byte of ``data``, non-zero where a password was replaced by '*'."""

    kind: str
    monotonic_ns: int
    wall_clock_ns: int
    data: bytes
    mask: Optional[bytes]


@dataclasses.dataclass(frozen=True)
class Range:
    """Selective access by range (selector 1): the entries whose restricting value (by default the
    clock, 0.0.1.0.0.255 attribute 2) lies within ``from_`` to ``to``, all columns. A naive
    ``datetime`` leaves the deviation not specified (the meter reads it as its profile's time), an
    aware one carries it; a DlmsDateTime goes as it is."""

    from_: Union[_dt.datetime, DlmsDateTime]
    to: Union[_dt.datetime, DlmsDateTime]
    restricting: Tuple[Obis, int, int] = ("0.0.1.0.0.255", 8, 2)


@dataclasses.dataclass(frozen=True)
class Entries:
    """Selective access by entry (selector 2): entries ``from_entry`` to ``to_entry`` (from 1; 0 to the
    last) and columns ``from_value`` to ``to_value`` (from 1; 0 to the last)."""

    from_entry: int = 1
    to_entry: int = 0
    from_value: int = 1
    to_value: int = 0


@dataclasses.dataclass(frozen=True)
class RawSelection:
    """Any other selective access: the access selector (1 to 255) and its parameters as a Python value
    (written by :func:`~dlms_toolkit.values.to_xml`)."""

    selector: int
    parameters: Any


Selection = Union[Range, Entries, RawSelection]


@dataclasses.dataclass
class SessionSettings:
    """The keyword settings of a Client (parley's ParleySettings; time-outs in seconds).

    - ``client_address`` (0 to 127, default 16, the public client); ``server``: the upper address, or
      (upper, lower) (default (1, 0)); ``server_address_size``: 1, 2 or 4 bytes, 0 for the smallest
      that holds both (HDLC). With the wrapper the client and upper server address are the wPorts.
    - ``auth``: "none", "low" (with ``password``: bytes, or a str sent as its UTF-8 bytes) or
      "hls-gmac"; ``ciphered``: every xDLMS APDU glo-ciphered (security control 30).
    - ``system_title`` (8 bytes), ``ek`` and ``ak`` (16 bytes): bytes or hexadecimal text; needed for
      ``ciphered`` and "hls-gmac".
    - Invocation counters: ``counter_file`` (the file store; None: the default state folder's), or
      ``counter``, a callable ``counter(system_title) -> int`` giving the next counter to send, never
      the same twice, recorded durably before it returns; ``counter_expected(system_title, expected)``
      is told the counter the meter expects; ``counter_floor`` is the lowest counter to send.
    - ``conformance`` (the proposed conformance bits, None: parley's default), ``max_pdu`` (the
      client's maximum receive PDU, 64 to 65535), ``invoke_id`` (the invoke-id-and-priority byte).
    - Time-outs in seconds: ``first_byte_timeout`` (3.0), ``inter_byte_timeout`` (0.5),
      ``call_timeout`` (120.0; None: no bound), ``session_timeout`` (None: no bound); ``retries`` of
      the HDLC connect (1); ``max_response_bytes`` (16 MiB).
    - Observers: ``trace(event: TraceEvent)``, ``progress(bytes_so_far, blocks_so_far)``.
    """

    client_address: int = 16
    server: Union[int, Tuple[int, int]] = (1, 0)
    server_address_size: int = 0
    auth: str = "none"
    password: Union[bytes, str, None] = dataclasses.field(default=None, repr=False)
    ciphered: bool = False
    system_title: Optional[BytesOrHex] = None
    ek: Optional[BytesOrHex] = dataclasses.field(default=None, repr=False)
    ak: Optional[BytesOrHex] = dataclasses.field(default=None, repr=False)
    counter_file: Union[str, "os.PathLike[str]", None] = None
    counter: Optional[Callable[[bytes], int]] = None
    counter_expected: Optional[Callable[[bytes, int], None]] = None
    counter_floor: int = 0
    conformance: Optional[int] = None
    max_pdu: int = 65535
    invoke_id: int = 0xC1
    first_byte_timeout: float = 3.0
    inter_byte_timeout: float = 0.5
    call_timeout: Optional[float] = 120.0
    session_timeout: Optional[float] = None
    retries: int = 1
    max_response_bytes: int = 16 << 20
    trace: Optional[Callable[[TraceEvent], None]] = None
    progress: Optional[Callable[[int, int], None]] = None


def _int32(value: int, what: str) -> int:
    return integer(value, what, -0x80000000, 0x7FFFFFFF)


def _key_text(key: Optional[BytesOrHex], what: str) -> Optional[bytes]:
    return None if key is None else byte_string(key, what, 16).hex().upper().encode("ascii")


def _c_text(value: Union[str, bytes, "os.PathLike[str]"], what: str) -> bytes:
    """A text for a C string: NUL would end it early."""
    raw = os.fsencode(value) if not isinstance(value, str) else value.encode("utf-8")
    if b"\0" in raw:
        raise ValueError(f"{what} holds a NUL character")
    return raw


def _callable(function: Any, what: str) -> None:
    if function is not None and not callable(function):
        raise TypeError(f"{what} must be a callable")


@functools.lru_cache(maxsize=512, typed=True)
def _cached_item(code: Any, class_id: int, member: int) -> _parley.Item:
    return _parley.Item(integer(class_id, "class id", 0, 0xFFFF), (ctypes.c_uint8 * 6)(*obis_bytes(code)),
                        integer(member, "attribute or method id", 0, 0xFF))


def _item(code: Obis, class_id: int, member: int) -> _parley.Item:
    """The C item (cached for hashable codes: a str or a tuple)."""
    if isinstance(code, (str, tuple, bytes)):
        return _cached_item(code, class_id, member)
    return _cached_item.__wrapped__(code, class_id, member)


def _date_time(moment: Union[_dt.datetime, DlmsDateTime], what: str) -> bytes:
    if isinstance(moment, DlmsDateTime):
        return moment.to_bytes()
    if isinstance(moment, _dt.datetime):
        return DlmsDateTime.from_datetime(moment).to_bytes()
    raise TypeError(f"{what} must be a datetime or a DlmsDateTime, not {type(moment).__name__}")


def _selection(selection: Optional[Selection], keep: List[Any]) -> Optional[_parley.Selection]:
    """The C selection record; ``keep`` holds what must live until the call returns."""
    if selection is None:
        return None
    record = _parley.Selection()
    if isinstance(selection, Range):
        record.Kind = _parley.SELECT_RANGE
        record.From[:] = _date_time(selection.from_, "from_")
        record.To[:] = _date_time(selection.to, "to")
        code, class_id, attribute = selection.restricting
        record.RestrictingClassId = integer(class_id, "restricting class id", 0, 0xFFFF)
        record.RestrictingName[:] = obis_bytes(code)
        record.RestrictingAttribute = integer(attribute, "restricting attribute", -128, 127)
    elif isinstance(selection, Entries):
        record.Kind = _parley.SELECT_ENTRY
        record.FromEntry = integer(selection.from_entry, "from_entry", 0, 0xFFFFFFFF)
        record.ToEntry = integer(selection.to_entry, "to_entry", 0, 0xFFFFFFFF)
        record.FromValue = integer(selection.from_value, "from_value", 0, 0xFFFF)
        record.ToValue = integer(selection.to_value, "to_value", 0, 0xFFFF)
    elif isinstance(selection, RawSelection):
        record.Kind = _parley.SELECT_XML
        record.Selector = integer(selection.selector, "selector", 1, 255)
        text = to_xml(selection.parameters).encode("ascii")
        keep.append(text)
        record.ParametersXml = text
    else:
        raise TypeError(f"a selection is a Range, Entries or RawSelection, not {type(selection).__name__}")
    return record


def _value_for(class_id: int, attribute: int, value: Any) -> Any:
    """The value as read, with the octet strings of date-time attributes as DlmsDateTime."""
    if (class_id, attribute) in _DATE_TIME_ATTRIBUTES and isinstance(value, bytes) and len(value) == 12:
        return DlmsDateTime.from_bytes(value)
    return value


def _profile_rows(columns: Sequence[CaptureObject], buffer: Any) -> List[Tuple[Any, ...]]:
    if not isinstance(buffer, list):
        raise ValueError("a profile buffer is an array")
    clocks = [i for i, column in enumerate(columns) if column.is_clock]
    rows = []
    for row in buffer:
        if not isinstance(row, tuple):
            raise ValueError("a profile entry is a structure")
        if clocks:
            cells = list(row)
            for i in clocks:
                if i < len(cells) and isinstance(cells[i], bytes) and len(cells[i]) == 12:
                    cells[i] = DlmsDateTime.from_bytes(cells[i])
            row = tuple(cells)
        rows.append(row)
    return rows


def _text(raw: Optional[bytes]) -> str:
    return "" if raw is None else raw.decode("latin-1")


class Client:
    """One session with one meter (a libparley session).

    ``Client(send, receive, **settings)`` runs over the host's own channel: ``send(data: bytes)``
    writes all the bytes (raise to report a failed line); ``receive(timeout: float) -> bytes`` waits at
    most ``timeout`` seconds and returns what arrived (``b""`` when nothing came, ``None`` when the line
    is closed). ``wrapper=True`` frames the APDUs with the wrapper instead of HDLC. :meth:`serial` and
    :meth:`tcp` let parley own the line. Creating a Client checks the settings (ArgumentError, a
    ValueError) and opens nothing; :meth:`open` or the context manager does.

    A Client is used by one thread at a time (calls of several threads take turns); different clients
    run in parallel. Callables given to it run on the calling thread and must not call the same client.
    An exception raised in a callable ends the call: it is the ``__cause__`` of the TransportError or
    SecurityError raised (or raised itself after the call, for ``trace`` and ``progress``).
    """

    _host: Optional[Tuple[SendCallable, ReceiveCallable]]

    def __init__(self, send: SendCallable, receive: ReceiveCallable, *, wrapper: bool = False,
                 **settings: Any) -> None:
        if not callable(send) or not callable(receive):
            raise TypeError("send and receive must be callables")
        self._host = (send, receive)
        self._setup(_parley.TRANSPORT_CALLBACKS, wrapper, {}, settings)

    @classmethod
    def serial(cls, device: Union[str, "os.PathLike[str]"], baud: int = 9600, *, character_format: str = "8N1",
               wrapper: bool = False, **settings: Any) -> "Client":
        """A session over a serial line or optical probe (``device``: its path); ``baud`` 300 to 230400,
        ``character_format`` data bits 7|8, parity N|E|O, stop bits 1|2."""
        client = cls.__new__(cls)
        client._host = None
        line = {"Device": _c_text(device, "device"), "Baud": _int32(baud, "baud"),
                "CharacterFormat": _c_text(character_format, "character_format")}
        client._setup(_parley.TRANSPORT_SERIAL, wrapper, line, settings)
        return client

    @classmethod
    def tcp(cls, host: str, port: int, wrapper: bool = False, **settings: Any) -> "Client":
        """A session over TCP: ``host`` a name or an IPv4 or IPv6 address, ``port`` 1 to 65535;
        ``wrapper`` True for the wrapper (the usual framing over TCP), False for HDLC frames (a
        serial-to-TCP gateway)."""
        if not isinstance(host, str):
            raise TypeError(f"host must be a str, not {type(host).__name__}")
        client = cls.__new__(cls)
        client._host = None
        client._setup(_parley.TRANSPORT_TCP, wrapper, {"Host": _c_text(host, "host"),
                                                       "Port": integer(port, "port", 1, 65535)}, settings)
        return client

    # ---- construction ----------------------------------------------------------------------------------

    def _setup(self, transport: int, wrapper: bool, line: Dict[str, Any], keywords: Dict[str, Any]) -> None:
        self._session = ctypes.c_void_p()
        self._lock = threading.Lock()
        self._failure: Optional[BaseException] = None
        self._pending = b""
        self._open = False
        self._lib = _parley.api()
        settings = SessionSettings(**keywords)
        record = _parley.Settings()
        self._lib.ParleyDefaultSettings(ctypes.byref(record))
        record.Transport = transport
        record.Framing = _parley.FRAMING_WRAPPER if wrapper else _parley.FRAMING_HDLC
        for name, value in line.items():
            setattr(record, name, value)
        keep = self._fill(record, settings)
        result = _parley.Result()
        self._session.value = self._lib.ParleyCreate(ctypes.byref(record), ctypes.byref(result))
        del keep, settings
        if not self._session.value:
            self._raise(result)

    def _fill(self, record: _parley.Settings, s: SessionSettings) -> List[Any]:
        """Copies the settings into the C record; returns what must live until ParleyCreate copied it."""
        keep: List[Any] = []
        record.ClientAddress = _int32(s.client_address, "client_address")
        if isinstance(s.server, int):
            upper, lower = s.server, 0
        elif isinstance(s.server, tuple) and len(s.server) == 2:
            upper, lower = s.server
        else:
            raise TypeError(f"server is the upper address or (upper, lower), not {s.server!r}")
        record.ServerUpperAddress = _int32(upper, "server upper address")
        record.ServerLowerAddress = _int32(lower, "server lower address")
        record.ServerAddressSize = _int32(s.server_address_size, "server_address_size")
        if s.auth not in _AUTH:
            raise ValueError(f"auth must be one of {', '.join(_AUTH)}, not {s.auth!r}")
        record.Authentication = _AUTH[s.auth]
        if s.password is not None:
            secret = s.password.encode("utf-8") if isinstance(s.password, str) else byte_string(s.password, "password")
            buffer = (ctypes.c_uint8 * max(len(secret), 1)).from_buffer_copy(secret.ljust(1, b"\0"))
            keep.append(buffer)
            record.Password = ctypes.cast(buffer, ctypes.POINTER(ctypes.c_uint8))
            record.PasswordLength = len(secret)
        record.Ciphered = 1 if s.ciphered else 0
        if s.system_title is not None:
            record.SystemTitle[:] = byte_string(s.system_title, "system_title", 8)
        record.EncryptionKey = _key_text(s.ek, "ek")
        record.AuthenticationKey = _key_text(s.ak, "ak")
        if s.conformance is not None:
            record.ProposedConformance = integer(s.conformance, "conformance", 0, 0xFFFFFF)
        record.ProposedMaxPdu = _int32(s.max_pdu, "max_pdu")
        record.InvokeId = integer(s.invoke_id, "invoke_id", 0, 0xFF)
        if s.counter_file is not None:
            record.CounterFile = _c_text(s.counter_file, "counter_file")
        for function, what in [(s.counter, "counter"), (s.counter_expected, "counter_expected"),
                               (s.trace, "trace"), (s.progress, "progress")]:
            _callable(function, what)
        record.CounterFloor = integer(s.counter_floor, "counter_floor", 0, 0xFFFFFFFF)
        record.FirstByteTimeoutMs = milliseconds(s.first_byte_timeout, "first_byte_timeout")
        record.InterByteTimeoutMs = milliseconds(s.inter_byte_timeout, "inter_byte_timeout")
        record.CallTimeoutMs = milliseconds(s.call_timeout, "call_timeout")
        record.SessionTimeoutMs = milliseconds(s.session_timeout, "session_timeout")
        record.Retries = _int32(s.retries, "retries")
        record.MaxResponseBytes = integer(s.max_response_bytes, "max_response_bytes", 0, (1 << 63) - 1)
        # The C callbacks stay referenced by the client for as long as the session may call them.
        self._counter, self._counter_expected = s.counter, s.counter_expected
        self._trace, self._progress = s.trace, s.progress
        callbacks: Dict[str, Any] = {}
        if self._host is not None:
            callbacks["Send"] = _parley.SEND(self._send)
            callbacks["Receive"] = _parley.RECEIVE(self._receive)
        if s.counter is not None:
            callbacks["ReserveCounter"] = _parley.RESERVE_COUNTER(self._reserve_counter)
        if s.counter_expected is not None:
            callbacks["CounterExpected"] = _parley.COUNTER_EXPECTED(self._counter_told)
        if s.trace is not None:
            callbacks["Trace"] = _parley.TRACE(self._traced)
        if s.progress is not None:
            callbacks["Progress"] = _parley.PROGRESS(self._progressed)
        for name, function in callbacks.items():
            setattr(record, name, function)
        self._callbacks = callbacks
        return keep

    # ---- the callbacks parley calls; no exception may cross into C -------------------------------------

    def _keep_failure(self, error: BaseException) -> None:
        if self._failure is None:
            self._failure = error

    def _send(self, context: Any, data: Any, count: int) -> int:
        try:
            assert self._host is not None
            self._host[0](ctypes.string_at(data, count))
            return 0
        except BaseException as error:  # noqa: B902 - raised again once parley returns
            self._keep_failure(error)
            return -1

    def _receive(self, context: Any, buffer: Any, capacity: int, timeout_ms: int) -> int:
        try:
            data = self._pending
            if not data:
                assert self._host is not None
                received = self._host[1](timeout_ms / 1000.0)
                if received is None:
                    return -1
                if not isinstance(received, (bytes, bytearray, memoryview)):
                    raise TypeError(f"receive() must return bytes or None, not {type(received).__name__}")
                data = bytes(received)
            count = min(len(data), capacity)
            ctypes.memmove(buffer, data, count)
            self._pending = data[count:]
            return count
        except BaseException as error:  # noqa: B902
            self._keep_failure(error)
            return -1

    def _reserve_counter(self, context: Any, title: Any, counter: Any) -> int:
        try:
            value = self._counter(ctypes.string_at(title, 8))  # type: ignore[misc]
            counter[0] = integer(value, "the counter callable's result", 0, 0xFFFFFFFF)
            return 0
        except BaseException as error:  # noqa: B902
            self._keep_failure(error)
            return 1

    def _counter_told(self, context: Any, title: Any, expected: int) -> None:
        try:
            self._counter_expected(ctypes.string_at(title, 8), expected)  # type: ignore[misc]
        except BaseException as error:  # noqa: B902
            self._keep_failure(error)

    def _traced(self, context: Any, event: Any) -> None:
        try:
            e = event.contents
            data = ctypes.string_at(e.Bytes, e.Size) if e.Size > 0 else b""
            mask = ctypes.string_at(e.Mask, e.Size) if e.Mask and e.Size > 0 else None
            kind = _TRACE_KINDS[e.Kind] if 0 <= e.Kind < len(_TRACE_KINDS) else str(e.Kind)
            self._trace(TraceEvent(kind, e.MonotonicNs, e.WallClockNs, data, mask))  # type: ignore[misc]
        except BaseException as error:  # noqa: B902
            self._keep_failure(error)

    def _progressed(self, context: Any, received: int, blocks: int) -> None:
        try:
            self._progress(received, blocks)  # type: ignore[misc]
        except BaseException as error:  # noqa: B902
            self._keep_failure(error)

    # ---- calls -----------------------------------------------------------------------------------------

    def _raise(self, result: _parley.Result, reply: Optional[ctypes.c_void_p] = None) -> None:
        failure, self._failure = self._failure, None
        if result.Code == 0:
            if failure is not None:
                raise failure
            return
        message = result.Message.split(b"\0", 1)[0].decode("utf-8", "replace")
        kind = SESSION_ERRORS.get(result.Code, SessionError)
        if kind is AccessRefused and reply is not None and reply.value:
            lib = self._lib
            count = lib.ParleyReplyCount(reply)
            names = [lib.ParleyReplyResultName(reply, i).decode("ascii") for i in range(count)]
            values = [None if lib.ParleyReplyResult(reply, i) else self._read_value(reply, i) for i in range(count)]
            first = next((n for i, n in enumerate(names) if lib.ParleyReplyResult(reply, i)), "unknown")
            error: SessionError = AccessRefused(message, result.Detail, result.Value, result_name=first,
                                                results=names, values=values)
        else:
            error = kind(message, result.Detail, result.Value)
        if failure is not None:
            raise error from failure
        raise error

    def _first_value(self, reply: ctypes.c_void_p) -> Any:
        return self._read_value(reply, 0)

    def _read_value(self, reply: ctypes.c_void_p, index: int) -> Any:
        text = self._lib.ParleyReplyValue(reply, index)
        return None if text is None else from_xml(text.decode("latin-1"))

    def _call(self, function: Any, *args: Any) -> None:
        """Runs a call that gives no reply."""
        if not self._session.value:
            raise SessionError("the client is closed")
        result = _parley.Result()
        with self._lock:
            function(self._session, *args, ctypes.byref(result))
            self._raise(result)

    def _ask(self, function: Any, *args: Any, read: Callable[[ctypes.c_void_p], _Read]) -> _Read:
        """Runs a call that hands out a reply; ``read`` takes what is needed from it."""
        if not self._session.value:
            raise SessionError("the client is closed")
        result, reply = _parley.Result(), ctypes.c_void_p()
        lib = self._lib
        with self._lock:
            try:
                function(self._session, *args, ctypes.byref(reply), ctypes.byref(result))
                self._raise(result, reply)
                return read(reply)
            finally:
                lib.ParleyReleaseReply(ctypes.byref(reply))

    def open(self) -> None:
        """Opens the line, connects the link and opens the association (AARQ/AARE, with HLS-GMAC the
        challenge). After a failure the client is closed and may be opened again."""
        self._pending = b""
        self._call(self._lib.ParleyOpen)
        self._open = True

    def get(self, obis: Obis, class_id: int, attribute: int, *, selection: Optional[Selection] = None) -> Any:
        """Reads one attribute and returns its value as a Python object (see dlms_toolkit.values); the
        clock's time attributes come as DlmsDateTime. ``selection``: a Range, Entries or RawSelection.
        Raises AccessRefused when the meter refuses the attribute."""
        item = _item(obis, class_id, attribute)
        keep: List[Any] = []
        record = _selection(selection, keep)
        value: Any = self._ask(self._lib.ParleyGet, ctypes.byref(item),
                               None if record is None else ctypes.byref(record),
                               read=self._first_value)
        return _value_for(class_id, attribute, value)

    def get_xml(self, obis: Obis, class_id: int, attribute: int, *, selection: Optional[Selection] = None) -> str:
        """Reads one attribute and returns the value as the converter's ``<Data>`` XML."""
        item = _item(obis, class_id, attribute)
        keep: List[Any] = []
        record = _selection(selection, keep)
        return self._ask(self._lib.ParleyGet, ctypes.byref(item), None if record is None else ctypes.byref(record),
                         read=lambda reply: _text(self._lib.ParleyReplyValue(reply, 0)))

    def get_many(self, items: Iterable[Union[Item, Tuple[Obis, int, int, Optional[Selection]]]]) -> List[Any]:
        """Reads several attributes in one Get-Request-With-List; each item is (obis, class id,
        attribute) or (obis, class id, attribute, selection). Returns the values in order. When the
        meter refuses any, AccessRefused names the first refused result and carries every item's
        result name (``results``) and the values read (``values``, None where refused)."""
        entries: List[Tuple[Any, ...]] = [tuple(entry) for entry in items]
        if not entries:
            return []
        count = len(entries)
        records = (_parley.Item * count)()
        selections = (_parley.Selection * count)()
        keep: List[Any] = []
        selected = False
        for i, entry in enumerate(entries):
            if len(entry) not in (3, 4):
                raise ValueError(f"an item is (obis, class id, attribute[, selection]), not {entry!r}")
            records[i] = _item(entry[0], entry[1], entry[2])
            record = _selection(entry[3] if len(entry) == 4 else None, keep)
            if record is not None:
                selections[i], selected = record, True
        values = self._ask(self._lib.ParleyGetList, records, selections if selected else None, count,
                           read=lambda reply: [self._read_value(reply, i) for i in range(count)])
        return [_value_for(entry[1], entry[2], value) for entry, value in zip(entries, values)]

    def set(self, obis: Obis, class_id: int, attribute: int, value: Any) -> None:
        """Writes one attribute (``value`` a Python object, see dlms_toolkit.values; long values go in
        data blocks when the meter allows). Raises AccessRefused when the meter refuses."""
        item = _item(obis, class_id, attribute)
        text = to_xml(value).encode("ascii")
        self._ask(self._lib.ParleySet, ctypes.byref(item), text, read=lambda reply: None)

    def action(self, obis: Obis, class_id: int, method: int, argument: Any = None) -> Any:
        """Invokes a method; ``argument`` is a Python value (None sends the method without parameters;
        pass ``Integer(0)`` or similar for methods that take a data value). Returns the return
        parameters as a Python value, None when the meter returned none."""
        item = _item(obis, class_id, method)
        text = None if argument is None else to_xml(argument).encode("ascii")
        returned: Any = self._ask(self._lib.ParleyAction, ctypes.byref(item), text,
                                  read=self._first_value)
        return returned

    def exchange_xml(self, request_xml: str) -> str:
        """Sends any xDLMS request given as the converter's XML (ciphered when the session is) and
        returns the whole response as XML (a Get in data blocks joined into one response)."""
        if not isinstance(request_xml, str):
            raise TypeError("the request is the converter's XML text")
        if "\0" in request_xml:
            raise ValueError("XML text holds a NUL character")
        return self._ask(self._lib.ParleyExchange, request_xml.encode("utf-8"),
                         read=lambda reply: _text(self._lib.ParleyReplyXml(reply)))

    def read_register(self, obis: Obis, class_id: int = 3) -> Quantity:
        """A register's value (attribute 2) with its scaler and unit (attribute 3) applied, as a
        Quantity ("230.1 V"); read in one request when the meter takes lists."""
        items = [(obis, class_id, 2), (obis, class_id, 3)]
        if self.negotiated_conformance & _MULTIPLE_REFERENCES:
            raw, scaler_unit = self.get_many(items)
        else:
            raw, scaler_unit = (self.get(*item) for item in items)
        return scaled_quantity(raw, scaler_unit)

    def read_profile(self, obis: Obis, *, selection: Optional[Selection] = None, class_id: int = 7) -> Profile:
        """A profile's buffer (attribute 2, with ``selection``) with its capture objects (attribute 3)
        as the columns; the columns captured from a clock hold DlmsDateTime values."""
        columns = capture_objects(self.get(obis, class_id, 3))
        if isinstance(selection, Entries):
            columns = columns_selected(columns, selection.from_value, selection.to_value)
        return Profile(columns, _profile_rows(columns, self.get(obis, class_id, 2, selection=selection)))

    def release(self) -> None:
        """Releases the association (RLRQ/RLRE); the line stays open until close()."""
        self._call(self._lib.ParleyRelease)
        self._open = False

    def close(self) -> None:
        """Disconnects the link, closes the line and frees the session (its keys wiped); the client
        cannot be opened again. Does nothing when closed."""
        with self._lock:
            if self._session.value:
                self._lib.ParleyDestroy(ctypes.byref(self._session))
            self._open = False

    @property
    def negotiated_max_pdu(self) -> int:
        """The meter's maximum receive PDU size once open, else 0."""
        return int(self._lib.ParleyNegotiatedMaxPdu(self._session)) if self._session.value else 0

    @property
    def negotiated_conformance(self) -> int:
        """The negotiated conformance bits once open (bit 0 of the block is 0x800000), else 0."""
        return int(self._lib.ParleyNegotiatedConformance(self._session)) if self._session.value else 0

    @staticmethod
    def version() -> str:
        """parley's version text, for example "parley 0.1.0"."""
        return str(_parley.api().ParleyVersion().decode("ascii"))

    def __enter__(self) -> "Client":
        try:
            self.open()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind: Optional[type], error: Optional[BaseException], traceback: Any) -> None:
        try:
            if self._open:
                self.release()
        except DlmsError:
            pass  # the association ends with the line anyway
        finally:
            self.close()

    def __del__(self) -> None:
        session = getattr(self, "_session", None)
        if session is not None and session.value:
            self._lib.ParleyDestroy(ctypes.byref(session))
