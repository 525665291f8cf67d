# SPDX-License-Identifier: MIT
"""The client side of the DLMS HDLC link (libsextant) over a Python byte channel.

>>> from dlms_toolkit import HdlcLink, SerialTransport
>>> with SerialTransport("/dev/ttyUSB0", 9600) as port, HdlcLink(port, timeout=1.5) as link:  # doctest: +SKIP
...     response = link.exchange(bytes.fromhex("C001C100080000010000FF0200"))

The link takes either a transport (an object with ``send(data)`` and ``receive_byte(timeout)``, such as
SerialTransport or TcpTransport) or two callables, ``put(data: bytes) -> None`` and
``get(timeout: float) -> int | None``. ``get`` returns one received byte, or None when no byte came within
``timeout`` seconds; it must not wait longer, since every wait of the link happens there.

Time-outs: ``timeout`` bounds each wait for a byte (the first byte of an answer, and each next one). A
silent meter therefore fails ``connect`` after one time-out ("No response to SNRM") and ``exchange``
after four (the library polls three more times: "Retry count exceeded"). ``call_timeout``, when given,
bounds each call as a whole: once it has passed, every further wait ends at once, so the library's
retries run out immediately and the call fails.
"""
from __future__ import annotations

import ctypes
import functools
import time
from typing import Any, Callable, Optional

from . import _library
from ._args import BytesOrHex, byte_string, integer, seconds
from .errors import HdlcError

__all__ = ["HdlcLink", "PutCallable", "GetCallable"]

PutCallable = Callable[[bytes], None]
GetCallable = Callable[[float], Optional[int]]

#: the largest upper and lower server address for each address size (1: no lower address)
_ADDRESS_LIMITS = {1: (0x7F, 0), 2: (0x7F, 0x7F), 4: (0x3FFF, 0x3FFF)}

_PUT = ctypes.CFUNCTYPE(None, ctypes.POINTER(ctypes.c_uint8), ctypes.c_int32)
_GET = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.POINTER(ctypes.c_uint8))
_CHANGED = ctypes.CFUNCTYPE(None)


class _Link(ctypes.Structure):
    _fields_ = [("ClientAddress", ctypes.c_int32), ("ServerAddressSize", ctypes.c_int32),
                ("ServerUpperAddress", ctypes.c_int32), ("ServerLowerAddress", ctypes.c_int32),
                ("PutBytes", _PUT), ("GetByte", _GET), ("StateChanged", _CHANGED), ("Context", ctypes.c_void_p)]


class _Result(ctypes.Structure):
    _fields_ = [("Code", ctypes.c_int32), ("Message", ctypes.c_char * 256)]


@functools.lru_cache(maxsize=None)
def _api() -> ctypes.CDLL:
    lib = _library.load("sextant")
    link_p, result_p = ctypes.POINTER(_Link), ctypes.POINTER(_Result)
    for name, args, res in [
        ("HDLCCreateInstance", [link_p], ctypes.c_void_p),
        ("HDLCDestroyInstance", [link_p], None),
        ("HDLCConnect", [link_p, result_p], None),
        ("HDLCDisconnect", [link_p, result_p], None),
        ("HDLCPoll", [link_p, result_p], None),
        ("HDLCSendReceive", [link_p, ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p), result_p],
         None),
        ("HDLCState", [link_p], ctypes.c_int32),
        ("HDLCBufferData", [ctypes.c_void_p], ctypes.c_void_p),
        ("HDLCBufferSize", [ctypes.c_void_p], ctypes.c_int32),
        ("HDLCReleaseBuffer", [ctypes.POINTER(ctypes.c_void_p)], None),
        ("HDLCVersion", [], ctypes.c_char_p),
    ]:
        function = getattr(lib, name)
        function.argtypes, function.restype = args, res
    return lib


class HdlcLink:
    """One HDLC link to one logical device of a meter.

    Addresses: ``client_address`` (0x10 public client, 0x01 management client, ...), the server's
    ``server_upper_address`` (logical device: 1 management) and ``server_lower_address`` (physical
    device, often 0 or the last digits of the serial number), sent in ``server_address_size`` bytes (1,
    2 or 4; a lower address is sent only with 2 or 4). See docs/hdlc-addressing.md.

    As a context manager the link connects on entry and disconnects (and frees its context) on exit.
    The link is not thread-safe: use one link from one thread at a time.
    """

    def __init__(self, transport: Any = None, *, put: Optional[PutCallable] = None,
                 get: Optional[GetCallable] = None, client_address: int = 0x10, server_upper_address: int = 1,
                 server_lower_address: int = 0, server_address_size: int = 1, timeout: float = 1.0,
                 call_timeout: Optional[float] = None,
                 on_state_change: Optional[Callable[[bool], None]] = None) -> None:
        if transport is not None:
            if put is not None or get is not None:
                raise ValueError("give a transport or put/get callables, not both")
            if not callable(getattr(transport, "send", None)) or not callable(getattr(transport, "receive_byte", None)):
                raise TypeError("the transport needs send(data) and receive_byte(timeout) methods")
            put, get = transport.send, transport.receive_byte
        if put is None or get is None:
            raise ValueError("a transport or both put and get callables are needed")
        if not callable(put) or not callable(get):
            raise TypeError("put and get must be callables")
        integer(client_address, "client_address", 0, 0x7F)
        if server_address_size not in _ADDRESS_LIMITS:
            raise ValueError("server_address_size must be 1, 2 or 4")
        upper_limit, lower_limit = _ADDRESS_LIMITS[server_address_size]
        integer(server_upper_address, "server_upper_address", 0, upper_limit)
        integer(server_lower_address, "server_lower_address", 0, lower_limit)
        self.transport = transport
        self.timeout = timeout
        self.call_timeout = call_timeout
        if on_state_change is not None and not callable(on_state_change):
            raise TypeError("on_state_change must be a callable")
        self._put, self._get, self._on_state_change = put, get, on_state_change
        self._deadline: Optional[float] = None
        self._failure: Optional[BaseException] = None
        self._lib = _api()
        # The callbacks stay referenced by the link for as long as the library may call them.
        self._callbacks = (_PUT(self._put_bytes), _GET(self._get_byte), _CHANGED(self._state_changed))
        self._link = _Link(client_address, server_address_size, server_upper_address, server_lower_address,
                           *self._callbacks, None)
        if not self._lib.HDLCCreateInstance(ctypes.byref(self._link)):
            raise MemoryError("HDLCCreateInstance failed")

    @property
    def timeout(self) -> float:
        """Seconds each wait for a byte may last (finite, not negative)."""
        return self._timeout

    @timeout.setter
    def timeout(self, value: float) -> None:
        self._timeout = seconds(value, "timeout")

    @property
    def call_timeout(self) -> Optional[float]:
        """Seconds a whole call may last, or None for no bound."""
        return self._call_timeout

    @call_timeout.setter
    def call_timeout(self, value: Optional[float]) -> None:
        self._call_timeout = None if value is None else seconds(value, "call_timeout")

    # The library's callbacks. No exception may cross into C: one is kept and raised after the call.
    def _put_bytes(self, data: Any, count: int) -> None:
        if self._failure is not None:
            return
        try:
            self._put(ctypes.string_at(data, count))
        except BaseException as error:  # noqa: B902 - re-raised once the library returns
            self._failure = error

    def _get_byte(self, out: Any) -> int:
        if self._failure is not None:
            return 0
        wait = self.timeout
        if self._deadline is not None:
            wait = min(wait, self._deadline - time.monotonic())
            if wait <= 0:
                return 0
        try:
            byte = self._get(wait)
            if byte is None:
                return 0
            out[0] = byte
            return 1
        except BaseException as error:  # noqa: B902 - e.g. a get() that returned no int 0..255
            self._failure = error
            return 0

    def _state_changed(self) -> None:
        if self._on_state_change is not None and self._failure is None:
            try:
                self._on_state_change(self.connected)
            except BaseException as error:  # noqa: B902
                self._failure = error

    def _run(self, call: Callable[..., None], *args: Any) -> None:
        if self._link.Context is None:
            raise HdlcError("Link is closed")
        self._failure = None
        self._deadline = None if self.call_timeout is None else time.monotonic() + self.call_timeout
        result = _Result()
        try:
            call(ctypes.byref(self._link), *args, ctypes.byref(result))
        finally:
            self._deadline = None
        failure, self._failure = self._failure, None
        if failure is not None:
            message = result.Message.decode("latin-1") if result.Code else "callback failed"
            raise HdlcError(message) from failure
        if result.Code != 0:
            raise HdlcError(result.Message.decode("latin-1"))

    def connect(self) -> None:
        """Sends SNRM and reads the UA (again, when already connected). Raises HdlcError."""
        self._run(self._lib.HDLCConnect)

    def exchange(self, request: BytesOrHex) -> bytes:
        """Sends one request APDU (bytes or hexadecimal text) and returns the response APDU (LLC headers
        are the library's)."""
        data = byte_string(request, "request")
        if len(data) > 0x7FFFFFFF:
            raise ValueError("request longer than 2147483647 bytes")
        response = ctypes.c_void_p()
        self._run(self._lib.HDLCSendReceive, data, len(data), ctypes.byref(response))
        try:
            return ctypes.string_at(self._lib.HDLCBufferData(response), self._lib.HDLCBufferSize(response))
        finally:
            self._lib.HDLCReleaseBuffer(ctypes.byref(response))

    def poll(self) -> None:
        """Sends an RR and ignores the answer."""
        self._run(self._lib.HDLCPoll)

    def disconnect(self) -> None:
        """Sends DISC; the answer does not matter. Never fails once connect was called."""
        self._run(self._lib.HDLCDisconnect)

    @property
    def connected(self) -> bool:
        """True between a successful connect and the next disconnect."""
        return self._link.Context is not None and bool(self._lib.HDLCState(ctypes.byref(self._link)))

    def close(self) -> None:
        """Disconnects when connected (the DISC's answer is awaited as in every call, and any failure is
        dropped), then frees the library's context; the link cannot be used again."""
        if self._link.Context is not None:
            self._failure = None
            self._deadline = None if self.call_timeout is None else time.monotonic() + self.call_timeout
            try:
                self._lib.HDLCDestroyInstance(ctypes.byref(self._link))
            finally:
                self._deadline, self._failure = None, None

    def __enter__(self) -> "HdlcLink":
        try:
            self.connect()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        link = getattr(self, "_link", None)
        if link is not None and link.Context is not None:
            self._lib.HDLCDestroyInstance(ctypes.byref(link))

    @staticmethod
    def version() -> str:
        """The library's version text, for example "sextant 0.1.0"."""
        return str(_api().HDLCVersion().decode("ascii"))
