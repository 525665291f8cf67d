# SPDX-License-Identifier: MIT
"""HdlcLink against a scripted meter: over callables, TCP and a pseudo-terminal; addresses; a silent
meter ends the calls within their time-outs; failures of the host's channel come back as exceptions."""
import time
import unittest

from dlms_toolkit import HdlcError, HdlcLink, SerialTransport, TcpTransport

from fake_meter import CallableChannel, FakeMeter, PtyMeter, TcpMeter, build_frame, client_address, server_address

GET_CLOCK = bytes.fromhex("C001C100080000010000FF0200")
SNRM = bytes.fromhex("7EA0070321930F017E")  # client 0x10, server 1, one address byte


def long_response(request):
    return b"\xC4\x01\xC1\x00\x09\x82\x02\x58" + bytes(i % 251 for i in range(600))


class OverCallables(unittest.TestCase):
    def test_context_manager_connects_exchanges_and_disconnects(self):
        meter = FakeMeter()
        channel = CallableChannel(meter)
        changes = []
        with HdlcLink(put=channel.put, get=channel.get, on_state_change=changes.append) as link:
            self.assertTrue(link.connected)
            self.assertEqual(link.exchange(GET_CLOCK), b"\xC4" + GET_CLOCK[1:])
        self.assertFalse(link.connected)
        self.assertEqual(changes, [True, False])
        self.assertEqual([f.kind for f in meter.received], ["SNRM", "I", "DISC"])
        self.assertEqual(meter.received[0].raw, SNRM)
        self.assertEqual(meter.received[2].raw, build_frame(server_address(1, 0, 1), client_address(0x10), 0x53))
        self.assertEqual(meter.received[1].information, b"\xE6\xE6\x00" + GET_CLOCK)

    def test_server_address_sizes_put_the_addresses_on_the_wire(self):
        # (size, upper, lower, client): the destination bytes the meter sees
        cases = [(1, 0x01, 0x00, 0x10, "03"), (2, 0x01, 0x11, 0x01, "0223"), (4, 0x01, 0x3FFF, 0x10, "0002FEFF"),
                 (4, 0x81, 0x0011, 0x10, "02020023")]
        for size, upper, lower, client, wire in cases:
            with self.subTest(size=size, upper=upper, lower=lower):
                meter = FakeMeter()
                channel = CallableChannel(meter)
                with HdlcLink(put=channel.put, get=channel.get, client_address=client, server_upper_address=upper,
                              server_lower_address=lower, server_address_size=size):
                    pass
                self.assertEqual(meter.received[0].destination.hex().upper(), wire)
                self.assertEqual(meter.received[0].source, client_address(client))

    def test_a_long_response_is_gathered_from_its_segments(self):
        meter = FakeMeter(respond=long_response, segment=100)
        channel = CallableChannel(meter)
        with HdlcLink(put=channel.put, get=channel.get) as link:
            self.assertEqual(link.exchange(GET_CLOCK), long_response(GET_CLOCK))
        self.assertGreater([f.kind for f in meter.received].count("RR"), 5)

    def test_the_wait_passed_to_get_is_the_time_out(self):
        channel = CallableChannel(FakeMeter(silent=True))
        link = HdlcLink(put=channel.put, get=channel.get, timeout=0.25)
        with self.assertRaises(HdlcError) as caught:
            link.connect()
        self.assertEqual(caught.exception.message, "No response to SNRM")
        self.assertEqual(channel.waits, [0.25])
        link.close()

    def test_an_exception_of_the_channel_ends_the_call_and_is_the_cause(self):
        def put(data):
            raise OSError("port gone")
        link = HdlcLink(put=put, get=lambda timeout: None)
        with self.assertRaises(HdlcError) as caught:
            link.connect()
        self.assertIsInstance(caught.exception.__cause__, OSError)
        link.close()

    def test_a_get_that_returns_no_byte_value_is_reported(self):
        link = HdlcLink(put=lambda data: None, get=lambda timeout: b"\x7e")
        with self.assertRaises(HdlcError) as caught:
            link.connect()
        self.assertIsInstance(caught.exception.__cause__, TypeError)
        link.close()

    def test_a_closed_link_refuses_calls(self):
        channel = CallableChannel(FakeMeter())
        link = HdlcLink(put=channel.put, get=channel.get)
        link.close()
        link.close()
        with self.assertRaises(HdlcError):
            link.connect()

    def test_arguments_are_checked(self):
        for kwargs in [{}, {"put": print}, {"put": print, "get": print, "server_address_size": 3}]:
            with self.assertRaises(ValueError):
                HdlcLink(**kwargs)


class OverChannels(unittest.TestCase):
    """The same session over the real transports: TCP on 127.0.0.1 and a pseudo-terminal."""

    def session(self, meter_class, transport_for):
        meter = FakeMeter(respond=long_response, segment=120)
        server = meter_class(meter)
        try:
            with transport_for(server) as transport, HdlcLink(transport, timeout=2.0) as link:
                self.assertEqual(link.exchange(GET_CLOCK), long_response(GET_CLOCK))
                self.assertEqual(link.exchange(GET_CLOCK), long_response(GET_CLOCK))
        finally:
            server.close()
        self.assertEqual(meter.received[0].kind, "SNRM")
        self.assertEqual(meter.received[-1].kind, "DISC")

    def test_tcp(self):
        self.session(TcpMeter, lambda server: TcpTransport("127.0.0.1", server.port))

    def test_pseudo_terminal(self):
        self.session(PtyMeter, lambda server: SerialTransport(server.port, 9600))


class SilentMeter(unittest.TestCase):
    """A meter that never answers makes the calls fail after their time-outs instead of hanging. The bounds
    asserted are generous: they tell a bounded wait from a hang, they do not measure speed."""

    def assert_fails_within(self, seconds, call, message):
        start = time.monotonic()
        with self.assertRaises(HdlcError) as caught:
            call()
        self.assertEqual(caught.exception.message, message)
        self.assertLess(time.monotonic() - start, seconds)

    def check(self, meter_class, transport_for):
        meter = FakeMeter()
        server = meter_class(meter)
        try:
            with transport_for(server) as transport:
                link = HdlcLink(transport, timeout=0.2)
                # connect: one wait of the time-out.
                meter.silent = True
                self.assert_fails_within(3.0, link.connect, "No response to SNRM")
                meter.silent, link.timeout = False, 5.0  # an answering meter: room for a loaded machine
                link.connect()
                link.timeout = 0.2
                # exchange: the first wait and three polls, each bounded by the time-out ...
                meter.silent = True
                self.assert_fails_within(4.0, lambda: link.exchange(GET_CLOCK), "Retry count exceeded")
                # ... or the whole call bounded by call_timeout, however long each wait may be.
                link.timeout, link.call_timeout = 30.0, 0.3
                self.assert_fails_within(5.0, lambda: link.exchange(GET_CLOCK), "Retry count exceeded")
                link.close()
        finally:
            server.close()

    def test_tcp(self):
        self.check(TcpMeter, lambda server: TcpTransport("127.0.0.1", server.port))

    def test_pseudo_terminal(self):
        self.check(PtyMeter, lambda server: SerialTransport(server.port, 9600))

    def test_a_closed_connection_is_a_connection_error(self):
        meter = FakeMeter()
        server = TcpMeter(meter)
        transport = TcpTransport("127.0.0.1", server.port)
        link = HdlcLink(transport, timeout=2.0)
        link.connect()
        server.close()
        with self.assertRaises(HdlcError) as caught:
            link.exchange(GET_CLOCK)
        self.assertIsInstance(caught.exception.__cause__, ConnectionError)
        link.close()
        transport.close()


if __name__ == "__main__":
    unittest.main()
