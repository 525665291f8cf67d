# SPDX-License-Identifier: MIT
"""dlms_toolkit.Client against the simulated meter: over a pseudo-terminal, TCP and the wrapper, with no,
low and HLS-GMAC authentication and ciphered; values as Python objects, lists, selective access, set
and action, refusals as exceptions, a silent meter, host callables, several clients in threads."""
import datetime
import os
import socket
import tempfile
import threading
import time
import unittest

from dlms_toolkit import (AccessRefused, ArgumentError, AssociationRefused, Client, DlmsDateTime,
                          DoubleLongUnsigned, Entries, Integer, LongUnsigned, Range, RawSelection, SecurityError,
                          SessionError, TransportError)

from meter_process import AK, EK, SECURITY, MeterProcess, require_meter

CLOCK, REGISTER, PROFILE = "0.0.1.0.0.255", "1.0.1.8.0.255", "1.0.99.1.0.255"
TITLE = "4D4D4D0000BC614E"
PROFILE_START = datetime.datetime(2026, 1, 1)
GET_LOGICAL_NAME = """<GetRequest>
  <GetRequestNormal>
    <InvokeIdAndPriority Value="C1" />
    <AttributeDescriptor>
      <ClassId Value="0008" />
      <InstanceId Value="0000010000FF" />
      <AttributeId Value="01" />
    </AttributeDescriptor>
  </GetRequestNormal>
</GetRequest>"""  # the meter's first row, UTC, deviation not specified


def setUpModule():
    require_meter()


def counter_file():
    folder = tempfile.mkdtemp()
    return os.path.join(folder, "counters")


# (name, meter options, client settings): the associations every line is tried with.
ASSOCIATIONS = [
    ("plain", [], {}),
    ("low", ["--auth", "low", "--password", "12345678"], {"auth": "low", "password": "12345678"}),
    ("hls-gmac", ["--auth", "hls-gmac", *SECURITY], {"auth": "hls-gmac", "system_title": TITLE, "ek": EK,
                                                     "ak": bytes.fromhex(AK)}),
    ("ciphered", ["--ciphered", "--auth", "hls-gmac", *SECURITY],
     {"ciphered": True, "auth": "hls-gmac", "system_title": bytes.fromhex(TITLE), "ek": EK, "ak": AK}),
]

# (name, meter options, how the client reaches it)
LINES = [
    ("pty", ["--pty"], lambda m, **s: Client.serial(m.device, 9600, **s)),
    ("tcp", ["--tcp", "0"], lambda m, **s: Client.tcp("127.0.0.1", m.port, **s)),
    ("wrapper", ["--tcp", "0", "--wrapper"], lambda m, **s: Client.tcp("127.0.0.1", m.port, wrapper=True, **s)),
]


def near_now(moment):
    return abs(moment - datetime.datetime.now(datetime.timezone.utc)) < datetime.timedelta(minutes=5)


class Sessions(unittest.TestCase):
    def test_every_line_and_association_reads_writes_and_refuses(self):
        for line, line_options, connect in LINES:
            for name, meter_options, settings in ASSOCIATIONS:
                with self.subTest(line=line, association=name):
                    if settings.get("system_title"):
                        settings = dict(settings, counter_file=counter_file())
                    with MeterProcess(*line_options, *meter_options) as meter, connect(meter, **settings) as client:
                        clock = client.get(CLOCK, 8, 2)
                        self.assertIsInstance(clock, DlmsDateTime)
                        self.assertTrue(near_now(clock.to_datetime()), clock)
                        energy = client.read_register(REGISTER)
                        self.assertEqual((energy.unit, energy.scaler, energy.unit_code), ("Wh", 0, 30))
                        client.set(REGISTER, 3, 2, DoubleLongUnsigned(4321))
                        self.assertEqual(client.get(REGISTER, 3, 2), 4321)
                        self.assertIsNone(client.action(REGISTER, 3, 1, Integer(0)))  # reset
                        self.assertEqual(client.get(REGISTER, 3, 2), 0)
                        with self.assertRaises(AccessRefused) as refused:
                            client.get("0.0.99.99.0.255", 1, 2)
                        self.assertEqual(refused.exception.result_name, "object-undefined")
                        self.assertEqual(client.get_xml("0-0:1.0.0.255", 8, 1),
                                         '<Data>\r\n  <OctetString Value="0000010000FF" />\r\n</Data>')
                        response = client.exchange_xml(GET_LOGICAL_NAME)
                        self.assertIn("<GetResponseNormal>", response)
                        self.assertIn('<OctetString Value="0000010000FF" />', response)

    def test_a_wrong_password_is_refused_as_an_association(self):
        with MeterProcess("--tcp", "0", "--wrapper", "--auth", "low", "--password", "12345678") as meter:
            client = Client.tcp("127.0.0.1", meter.port, wrapper=True, auth="low", password=b"87654321")
            with self.assertRaises(AssociationRefused) as refused:
                client.open()
            self.assertEqual(refused.exception.result, 1)
            client.close()

    def test_trace_shows_the_frames_with_the_password_masked(self):
        events = []
        with MeterProcess("--tcp", "0", "--wrapper", "--auth", "low", "--password", "12345678") as meter:
            with Client.tcp("127.0.0.1", meter.port, wrapper=True, auth="low", password="12345678",
                            trace=events.append) as client:
                client.get(CLOCK, 8, 2)
        self.assertEqual({e.kind for e in events}, {"frame-out", "frame-in", "apdu-out", "apdu-in"})
        self.assertFalse(any(b"12345678" in e.data for e in events))
        self.assertTrue(any(e.mask is not None and any(e.mask) for e in events))


class MeterFeatures(unittest.TestCase):
    """Lists, selective access and the profile's columns (the meter answers capture objects)."""

    @classmethod
    def setUpClass(cls):
        cls.meter = MeterProcess("--tcp", "0", "--wrapper", env={"TZ": "CET-1"}).__enter__()
        cls.client = Client.tcp("127.0.0.1", cls.meter.port, wrapper=True).__enter__()
        try:
            cls.client.get(PROFILE, 7, 3)
        except AccessRefused:
            cls.tearDownClass()
            raise unittest.SkipTest("this dlms-meter has no capture objects, lists or selective access yet")

    @classmethod
    def tearDownClass(cls):
        cls.client.__exit__(None, None, None)
        cls.meter.__exit__(None, None, None)

    def test_the_clock_of_a_meter_east_of_utc(self):
        clock = self.client.get(CLOCK, 8, 2)
        self.assertEqual(clock.deviation, -60)  # UTC+01:00, the standard's sign
        self.assertEqual(clock.to_datetime().utcoffset(), datetime.timedelta(hours=1))
        self.assertTrue(near_now(clock.to_datetime()), clock)

    def test_the_clock_set_from_a_datetime(self):
        zone = datetime.timezone(datetime.timedelta(hours=1))
        wanted = datetime.datetime(2027, 3, 1, 12, 0, tzinfo=zone)
        try:
            self.client.set(CLOCK, 8, 2, wanted)
            read = self.client.get(CLOCK, 8, 2).to_datetime()
            self.assertTrue(wanted <= read < wanted + datetime.timedelta(minutes=5), read)
        finally:
            self.client.set(CLOCK, 8, 2, datetime.datetime.now(zone))
        self.assertTrue(near_now(self.client.get(CLOCK, 8, 2).to_datetime()))

    def test_a_profile_by_range_with_its_columns(self):
        start = PROFILE_START + datetime.timedelta(hours=1)
        profile = self.client.read_profile(PROFILE, selection=Range(start, start + datetime.timedelta(hours=1)))
        self.assertEqual([(c.class_id, c.obis, c.attribute) for c in profile.columns],
                         [(8, CLOCK, 2), (3, REGISTER, 2)])
        self.assertEqual([row[0].to_datetime() for row in profile.rows],
                         [start + datetime.timedelta(minutes=15 * i) for i in range(5)])
        self.assertEqual(profile.column(1), [1000 + 25 * row for row in range(4, 9)])
        # The same bounds as aware datetimes: 02:00 in UTC+01:00 is 01:00 UTC.
        zone = datetime.timezone(datetime.timedelta(hours=1))
        aware = Range(datetime.datetime(2026, 1, 1, 2, tzinfo=zone), datetime.datetime(2026, 1, 1, 3, tzinfo=zone))
        self.assertEqual(self.client.read_profile(PROFILE, selection=aware).rows, profile.rows)

    def test_a_profile_by_entry_keeps_the_selected_columns(self):
        profile = self.client.read_profile(PROFILE, selection=Entries(3, 4, 2, 2))
        self.assertEqual([c.obis for c in profile.columns], [REGISTER])
        self.assertEqual(profile.rows, [(1050,), (1075,)])
        # The same selector with its parameters written out.
        raw = RawSelection(2, (DoubleLongUnsigned(3), DoubleLongUnsigned(4), LongUnsigned(2), LongUnsigned(2)))
        self.assertEqual(self.client.get(PROFILE, 7, 2, selection=raw), [(1050,), (1075,)])

    def test_a_list_in_one_request_with_a_refused_item(self):
        values = self.client.get_many([(CLOCK, 8, 1), (REGISTER, 3, 3), ("1.0.32.7.0.255", 3, 3)])
        self.assertEqual(values, [bytes([0, 0, 1, 0, 0, 255]), (0, 30), (-1, 35)])
        self.assertEqual(str(self.client.read_register("1.0.32.7.0.255")), "230.1 V")
        with self.assertRaises(AccessRefused) as refused:
            self.client.get_many([(REGISTER, 3, 3), ("0.0.99.99.0.255", 1, 2)])
        self.assertEqual(refused.exception.results, ["success", "object-undefined"])
        self.assertEqual(refused.exception.values, [(0, 30), None])


class HostCallables(unittest.TestCase):
    def test_a_session_over_the_hosts_socket(self):
        with MeterProcess("--tcp", "0", "--wrapper") as meter:
            sock = socket.create_connection(("127.0.0.1", meter.port))
            self.addCleanup(sock.close)

            def receive(timeout):
                sock.settimeout(timeout)
                try:
                    return sock.recv(4096) or None
                except socket.timeout:
                    return b""
            with Client(sock.sendall, receive, wrapper=True) as client:
                self.assertIsInstance(client.get(CLOCK, 8, 2), DlmsDateTime)

    def test_an_exception_of_the_host_ends_the_call_and_is_the_cause(self):
        def send(data):
            raise OSError("port gone")
        client = Client(send, lambda timeout: b"", wrapper=True)
        with self.assertRaises(TransportError) as caught:
            client.open()
        self.assertIsInstance(caught.exception.__cause__, OSError)
        client.close()


class CounterCallables(unittest.TestCase):
    def test_the_hosts_counter_source_gives_every_counter_sent(self):
        given = []

        def counter(title):
            given.append(title)
            return 1000 + len(given)
        settings = dict(wrapper=True, ciphered=True, auth="hls-gmac", system_title=TITLE, ek=EK, ak=AK)
        with MeterProcess("--tcp", "0", "--wrapper", "--ciphered", "--auth", "hls-gmac", *SECURITY) as meter:
            with Client.tcp("127.0.0.1", meter.port, counter=counter, **settings) as client:
                client.get(CLOCK, 8, 2)
                used = len(given)
                client.get(CLOCK, 8, 2)
                self.assertEqual(len(given), used + 1)  # one counter per ciphered request
            self.assertGreaterEqual(used, 3)  # the ciphered InitiateRequest, the f(StoC), the first Get
            self.assertEqual(set(given), {bytes.fromhex(TITLE)})

            def broken(title):
                raise OSError("counter store unreachable")
            client = Client.tcp("127.0.0.1", meter.port, counter=broken, **settings)
            with self.assertRaises(SecurityError) as caught:
                client.open()
            self.assertEqual(caught.exception.detail, SecurityError.COUNTER_STORE)
            self.assertIsInstance(caught.exception.__cause__, OSError)
            client.close()


class SilentMeter(unittest.TestCase):
    """A meter that never answers fails the open after the time-outs instead of hanging (the bound
    asserted is generous: it tells a bounded wait from a hang)."""

    def test_silent_meters_time_out(self):
        for line, line_options, connect in LINES:
            with self.subTest(line=line):
                with MeterProcess(*line_options, "--misbehave", "silent") as meter:
                    client = connect(meter, first_byte_timeout=0.3, retries=0, call_timeout=2.0)
                    start = time.monotonic()
                    with self.assertRaises(TransportError) as caught:
                        client.open()
                    self.assertLess(time.monotonic() - start, 10.0)
                    self.assertTrue(caught.exception.timed_out, caught.exception)
                    client.close()


    def test_lines_that_cannot_be_opened(self):
        for client in [Client.serial(os.devnull), Client.serial("/nonexistent/tty"),
                       Client.tcp("127.0.0.1", free_port())]:
            with self.subTest(client=client):
                with self.assertRaises(TransportError) as caught:
                    client.open()
                self.assertEqual(caught.exception.detail, TransportError.OPEN)
                client.close()


def free_port():
    """A loopback port that nothing listens on (bound, then let go)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Threads(unittest.TestCase):
    def test_clients_in_threads_each_with_its_meter(self):
        failures, readings = [], {}

        def work(index, port):
            try:
                with Client.tcp("127.0.0.1", port, wrapper=True) as client:
                    readings[index] = [client.read_register(REGISTER).value for _ in range(20)]
                    client.get(CLOCK, 8, 2)
            except Exception as error:  # reported below
                failures.append(error)
        meters = [MeterProcess("--tcp", "0", "--wrapper").__enter__() for _ in range(4)]
        try:
            threads = [threading.Thread(target=work, args=(i, m.port)) for i, m in enumerate(meters)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join(60)
        finally:
            for meter in meters:
                meter.__exit__(None, None, None)
        self.assertEqual(failures, [])
        self.assertEqual(readings, {i: [12345678] * 20 for i in range(4)})


class Arguments(unittest.TestCase):
    def test_settings_are_checked_before_anything_is_sent(self):
        cases = [
            (TypeError, lambda: Client.tcp("127.0.0.1", 4059, ek=16)),
            (ValueError, lambda: Client.tcp("127.0.0.1", 4059, ek="zz" * 16)),
            (ValueError, lambda: Client.tcp("127.0.0.1", 4059, system_title="00" * 7)),
            (ValueError, lambda: Client.tcp("127.0.0.1", 0)),
            (ValueError, lambda: Client.tcp("127.0.0.1", 4059, auth="high")),
            (ValueError, lambda: Client.tcp("127.0.0.1", 4059, first_byte_timeout=-1)),
            (ValueError, lambda: Client.tcp("127.0.0.1", 4059, client_address=1 << 31)),
            (TypeError, lambda: Client.tcp("127.0.0.1", 4059, no_such_setting=1)),
            (TypeError, lambda: Client(b"", b"")),
            (TypeError, lambda: Client.tcp("127.0.0.1", 4059, server=(1,))),
            (TypeError, lambda: Client.tcp("127.0.0.1", 4059).get(CLOCK, True, 2)),
            (ArgumentError, lambda: Client.tcp("127.0.0.1", 4059, client_address=200)),  # parley refuses it
        ]
        for kind, call in cases:
            with self.subTest(kind=kind.__name__):
                with self.assertRaises(kind):
                    call()

    def test_a_closed_client_refuses_calls(self):
        client = Client.tcp("127.0.0.1", 4059)
        client.close()
        client.close()
        with self.assertRaises(SessionError):
            client.get(CLOCK, 8, 2)


if __name__ == "__main__":
    unittest.main()
