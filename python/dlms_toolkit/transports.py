# SPDX-License-Identifier: MIT
"""Byte channels for the HDLC link: a serial port (termios) and a TCP connection (socket).

A transport has two operations that HdlcLink uses:

``send(data: bytes) -> None``
    writes one whole frame;
``receive_byte(timeout: float) -> int | None``
    the next received byte, or None when none arrived within ``timeout`` seconds.

Both classes read what has arrived in chunks and hand it out byte by byte, so a frame costs one system
call per chunk, not per byte. Both are context managers that close the channel on exit.
"""
from __future__ import annotations

import errno
import os
import select
import socket
import termios
import time
from typing import Optional, Union

from ._args import integer, seconds
from .errors import TransportError

__all__ = ["Transport", "SerialTransport", "TcpTransport"]


class Transport:
    """Base of the two transports: buffered reception over a file descriptor with a time-out."""

    _chunk = 4096

    def __init__(self) -> None:
        self._pending = b""
        self._next = 0

    def fileno(self) -> int:
        raise NotImplementedError

    def _read_chunk(self) -> bytes:
        raise NotImplementedError

    def _write_some(self, data: memoryview) -> int:
        raise NotImplementedError

    #: seconds a write may wait for the channel to take more bytes before TimeoutError
    write_timeout: float = 10.0

    def send(self, data: bytes) -> None:
        """Writes all of ``data``; raises TimeoutError when the channel takes nothing for write_timeout."""
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError(f"data must be bytes, not {type(data).__name__}")
        seconds(self.write_timeout, "write_timeout")
        view = memoryview(data)
        while view:
            _, writable, _ = select.select([], [self.fileno()], [], self.write_timeout)
            if not writable:
                raise TimeoutError(f"the channel took no byte for {self.write_timeout} s")
            try:
                written = self._write_some(view)
            except (BlockingIOError, InterruptedError):
                continue
            view = view[written:]

    def receive_byte(self, timeout: float) -> Optional[int]:
        """The next byte, or None when none arrives within ``timeout`` seconds (0 polls; a negative or
        non-finite wait raises ValueError)."""
        if self._next < len(self._pending):
            byte = self._pending[self._next]
            self._next += 1
            return byte
        seconds(timeout, "timeout")
        deadline = time.monotonic() + max(timeout, 0.0)
        while True:
            remaining = max(deadline - time.monotonic(), 0.0)
            readable, _, _ = select.select([self.fileno()], [], [], remaining)
            if readable:
                try:
                    chunk = self._read_chunk()
                except (BlockingIOError, InterruptedError):
                    chunk = None
                if chunk == b"":
                    raise ConnectionError("the channel was closed by the other side")
                if chunk:
                    self._pending, self._next = chunk, 1
                    return chunk[0]
            if time.monotonic() >= deadline:
                return None

    def discard_input(self) -> None:
        """Drops whatever was received and not yet handed out."""
        self._pending, self._next = b"", 0

    def close(self) -> None:
        raise NotImplementedError

    def __enter__(self) -> "Transport":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()


_BAUD = {rate: getattr(termios, f"B{rate}") for rate in
         (300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400)}
_PARITY = {"N": 0, "E": termios.PARENB, "O": termios.PARENB | termios.PARODD}
_SIZE = {5: termios.CS5, 6: termios.CS6, 7: termios.CS7, 8: termios.CS8}


class SerialTransport(Transport):
    """A serial port or optical probe in raw mode, through termios (no third-party module).

    ``SerialTransport("/dev/ttyUSB0", 9600)`` opens the port with 8 data bits, no parity and one stop bit
    (the HDLC mode of IEC 62056-21 mode E); ``parity`` is "N", "E" or "O". A device that cannot be set
    up as a serial line (not a terminal: termios refuses it) raises TransportError with detail OPEN,
    the termios error as its cause; a device that cannot be opened raises the OSError of ``open``.
    """

    def __init__(self, port: Union[str, "os.PathLike[str]"], baudrate: int = 9600, *, bytesize: int = 8,
                 parity: str = "N", stopbits: int = 1) -> None:
        super().__init__()
        self._fd = -1
        integer(baudrate, "baudrate", 0, 0x7FFFFFFF)
        if baudrate not in _BAUD:
            raise ValueError(f"unsupported baud rate {baudrate}; one of {sorted(_BAUD)}")
        if bytesize not in _SIZE or parity not in _PARITY or stopbits not in (1, 2):
            raise ValueError("bytesize 5 to 8, parity N/E/O, stopbits 1 or 2")
        self.port = port
        self._fd = os.open(port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            attrs = termios.tcgetattr(self._fd)
            attrs[0] = termios.IGNBRK | (termios.INPCK if parity != "N" else 0)  # iflag
            attrs[1] = 0                                                          # oflag
            attrs[2] = (_SIZE[bytesize] | _PARITY[parity] | (termios.CSTOPB if stopbits == 2 else 0)
                        | termios.CREAD | termios.CLOCAL)                          # cflag
            attrs[3] = 0                                                          # lflag: raw
            attrs[4] = attrs[5] = _BAUD[baudrate]
            attrs[6][termios.VMIN] = 0
            attrs[6][termios.VTIME] = 0
            termios.tcsetattr(self._fd, termios.TCSANOW, attrs)
            termios.tcflush(self._fd, termios.TCIOFLUSH)
        except termios.error as error:
            self.close()
            raise TransportError(f"{port} is not a serial line: {error.args[-1]}", TransportError.OPEN) from error
        except BaseException:
            self.close()
            raise

    def fileno(self) -> int:
        return self._fd

    def _read_chunk(self) -> bytes:
        try:
            return os.read(self._fd, self._chunk)
        except OSError as error:  # EIO: the device went away (unplugged probe, closed pseudo-terminal)
            if error.errno == errno.EIO:
                return b""
            raise

    def _write_some(self, data: memoryview) -> int:
        return os.write(self._fd, data)

    def close(self) -> None:
        if self._fd >= 0:
            os.close(self._fd)
            self._fd = -1


class TcpTransport(Transport):
    """A TCP connection to a meter or to a serial-to-TCP gateway that passes the HDLC frames through.

    ``TcpTransport("192.0.2.10", 4059)`` connects, waiting at most ``connect_timeout`` seconds. An already
    connected socket can be given instead: ``TcpTransport(sock=s)``.
    """

    def __init__(self, host: Optional[str] = None, port: Optional[int] = None, *, connect_timeout: float = 10.0,
                 sock: Optional[socket.socket] = None) -> None:
        super().__init__()
        if sock is None:
            if host is None or port is None:
                raise ValueError("give host and port, or sock")
            integer(port, "port", 1, 65535)
            seconds(connect_timeout, "connect_timeout")
            sock = socket.create_connection((host, port), timeout=connect_timeout)
        sock.setblocking(False)
        self._sock = sock

    def fileno(self) -> int:
        return self._sock.fileno()

    def _read_chunk(self) -> bytes:
        return self._sock.recv(self._chunk)

    def _write_some(self, data: memoryview) -> int:
        return self._sock.send(data)

    def close(self) -> None:
        self._sock.close()
