# SPDX-License-Identifier: MIT
"""A scripted HDLC meter (server side) for the tests of HdlcLink.

It builds its frames itself, with an FCS computed bit by bit as RFC 1662 describes it (independent of the
library's table), answers SNRM and DISC with UA, and answers a request APDU with the response that its
`respond` callable gives, cut into segments of `segment` bytes when the response is longer. It can be
driven by callables (put/get), over a TCP socket or over a pseudo-terminal.
"""
from __future__ import annotations

import os
import queue
import select
import socket
import threading
from typing import Callable, List, Optional

FLAG = 0x7E


def fcs16(data: bytes) -> int:
    """The 16-bit frame check sequence of RFC 1662, computed one bit at a time."""
    fcs = 0xFFFF
    for byte in data:
        fcs ^= byte
        for _ in range(8):
            fcs = (fcs >> 1) ^ 0x8408 if fcs & 1 else fcs >> 1
    return fcs ^ 0xFFFF


def server_address(upper: int, lower: int, size: int) -> bytes:
    """The server address on the wire: 7 bits per byte, shifted left, the last byte's bit 0 set."""
    if size == 1:
        parts = [upper & 0x7F]
    elif size == 2:
        parts = [upper & 0x7F, lower & 0x7F]
    else:
        parts = [(upper >> 7) & 0x7F, upper & 0x7F, (lower >> 7) & 0x7F, lower & 0x7F]
    wire = [p << 1 for p in parts]
    wire[-1] |= 1
    return bytes(wire)


def client_address(address: int) -> bytes:
    return bytes([(address & 0x7F) << 1 | 1])


def build_frame(destination: bytes, source: bytes, control: int, information: bytes = b"",
                segmented: bool = False) -> bytes:
    """A type-3 frame: flag, format and length, addresses, control, HCS (with information), information,
    FCS, flag."""
    length = 2 + len(destination) + len(source) + 1 + 2 + (len(information) + 2 if information else 0)
    header = bytes([0xA0 | (0x08 if segmented else 0) | (length >> 8), length & 0xFF]) + destination + source
    header += bytes([control])
    body = header + (fcs16(header).to_bytes(2, "little") + information if information else b"")
    return bytes([FLAG]) + body + fcs16(body).to_bytes(2, "little") + bytes([FLAG])


class Frame:
    """A frame the meter received, split into its fields (the checks are the meter's own)."""

    def __init__(self, raw: bytes) -> None:
        assert raw[0] == FLAG and raw[-1] == FLAG, raw.hex()
        body = raw[1:-1]
        assert (body[0] & 0xF0) == 0xA0, raw.hex()
        assert ((body[0] & 0x07) << 8 | body[1]) == len(body), raw.hex()
        assert fcs16(body[:-2]).to_bytes(2, "little") == body[-2:], "FCS " + raw.hex()
        self.raw = raw
        self.segmented = bool(body[0] & 0x08)
        i = 2
        while not body[i] & 1:
            i += 1
        self.destination = body[2:i + 1]
        self.source = body[i + 1:i + 2]
        assert self.source[0] & 1
        self.control = body[i + 2]
        rest = body[i + 3:-2]
        if rest:
            assert fcs16(body[:i + 3]).to_bytes(2, "little") == rest[:2], "HCS " + raw.hex()
            rest = rest[2:]
        self.information = rest

    @property
    def kind(self) -> str:
        c = self.control
        if not c & 1:
            return "I"
        if c & 3 == 1:
            return {0x01: "RR", 0x05: "RNR"}.get(c & 0x0F, "?")
        return {0x83: "SNRM", 0x43: "DISC", 0x63: "UA"}.get(c & 0xEF, "?")


UA_PARAMETERS = bytes.fromhex("818012050180060180070400000001080400000001")


class FakeMeter:
    """Answers the frames of one client. `respond(request_apdu) -> response_apdu`; `silent` makes it
    answer nothing (it still records what it received)."""

    def __init__(self, respond: Callable[[bytes], bytes] = lambda request: b"\xC4" + request[1:],
                 segment: int = 128, silent: bool = False) -> None:
        self.respond = respond
        self.segment = segment
        self.silent = silent
        self.received: List[Frame] = []
        self._stream = b""
        self._vs = self._vr = 0
        self._request = b""
        self._pending: List[bytes] = []
        self._me = b""
        self._client = b""

    def _answer(self, frame: Frame) -> List[bytes]:
        self._me, self._client = frame.destination, frame.source
        kind = frame.kind
        if kind == "SNRM":
            self._vs = self._vr = 0
            return [build_frame(self._client, self._me, 0x73, UA_PARAMETERS)]
        if kind == "DISC":
            return [build_frame(self._client, self._me, 0x73)]
        if kind == "I":
            self._request += frame.information
            self._vr = (self._vr + 1) % 8
            if frame.segmented:
                return [build_frame(self._client, self._me, 0x11 | self._vr << 5)]
            assert self._request[:3] == b"\xE6\xE6\x00", self._request.hex()
            response = b"\xE6\xE7\x00" + self.respond(self._request[3:])
            self._request = b""
            self._pending = [response[i:i + self.segment] for i in range(0, len(response), self.segment)]
            return [self._next_segment()]
        if kind == "RR" and self._pending:
            return [self._next_segment()]
        return [build_frame(self._client, self._me, 0x11 | self._vr << 5)]

    def _next_segment(self) -> bytes:
        piece = self._pending.pop(0)
        frame = build_frame(self._client, self._me, self._vr << 5 | 0x10 | self._vs << 1, piece,
                            segmented=bool(self._pending))
        self._vs = (self._vs + 1) % 8
        return frame

    def feed(self, data: bytes) -> bytes:
        """Takes received bytes (any split) and returns the bytes to send back."""
        self._stream += data
        out = b""
        while len(self._stream) >= 3:
            if self._stream[0] != FLAG:
                self._stream = self._stream[1:]
                continue
            size = ((self._stream[1] & 0x07) << 8 | self._stream[2]) + 2
            if len(self._stream) < size:
                break
            frame = Frame(self._stream[:size])
            self._stream = self._stream[size:]
            self.received.append(frame)
            if not self.silent:
                out += b"".join(self._answer(frame))
        return out


class CallableChannel:
    """put/get callables for HdlcLink that talk to a FakeMeter in the same thread."""

    def __init__(self, meter: FakeMeter) -> None:
        self.meter = meter
        self.incoming = b""
        self.waits: List[float] = []

    def put(self, data: bytes) -> None:
        self.incoming += self.meter.feed(data)

    def get(self, timeout: float) -> Optional[int]:
        if not self.incoming:
            self.waits.append(timeout)
            return None
        byte, self.incoming = self.incoming[0], self.incoming[1:]
        return byte


class _Server(threading.Thread):
    """Runs a FakeMeter on one end of a byte stream until stop()."""

    def __init__(self, meter: FakeMeter, read: Callable[[], bytes], write: Callable[[bytes], None],
                 fileno: int) -> None:
        super().__init__(daemon=True)
        self.meter, self._read, self._write, self._fileno = meter, read, write, fileno
        self._stop_r, self._stop_w = os.pipe()
        self.errors: "queue.Queue[BaseException]" = queue.Queue()

    def run(self) -> None:
        try:
            while True:
                readable, _, _ = select.select([self._fileno, self._stop_r], [], [])
                if self._stop_r in readable:
                    return
                data = self._read()
                if not data:
                    return
                reply = self.meter.feed(data)
                if reply:
                    self._write(reply)
        except OSError:
            return
        except BaseException as error:  # an assertion of the meter: reported by stop()
            self.errors.put(error)

    def stop(self) -> None:
        os.write(self._stop_w, b"x")
        self.join(5)
        os.close(self._stop_r)
        os.close(self._stop_w)
        if not self.errors.empty():
            raise self.errors.get()


class TcpMeter:
    """A FakeMeter behind a TCP listener on 127.0.0.1; `port` to connect to."""

    def __init__(self, meter: FakeMeter) -> None:
        self.meter = meter
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.port = self._listener.getsockname()[1]
        self._server: Optional[_Server] = None
        self._accept = threading.Thread(target=self._run, daemon=True)
        self._accept.start()
        self.connection: Optional[socket.socket] = None

    def _run(self) -> None:
        connection, _ = self._listener.accept()
        self.connection = connection
        self._server = _Server(self.meter, lambda: connection.recv(4096), connection.sendall, connection.fileno())
        self._server.start()

    def close(self) -> None:
        self._accept.join(5)
        if self._server is not None:
            self._server.stop()
        if self.connection is not None:
            self.connection.close()
        self._listener.close()


class PtyMeter:
    """A FakeMeter on the master side of a pseudo-terminal; `port` is the slave's device name."""

    def __init__(self, meter: FakeMeter) -> None:
        self.meter = meter
        self._master, self._slave = os.openpty()
        self.port = os.ttyname(self._slave)
        self._server = _Server(meter, lambda: os.read(self._master, 4096), lambda b: os.write(self._master, b),
                               self._master)
        self._server.start()

    def close(self) -> None:
        self._server.stop()
        os.close(self._master)
        os.close(self._slave)
