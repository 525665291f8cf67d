#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What dlms_toolkit.Client.get adds to parley's own call: the clock read from a loopback meter.

usage: PYTHONPATH=python DLMS_LIB_DIR=build/lib bench/python/client_get.py [--meter build/bin/dlms-meter]
       [--rounds 15] [--calls 400]

Starts `dlms-meter --tcp 0 --wrapper`, opens one session, then alternates rounds of two loops on it:
"parley" calls ParleyGet, ParleyReplyValue and ParleyReleaseReply through ctypes with nothing around
them (the XML is fetched, not read); "Client.get" calls client.get("0.0.1.0.0.255", 8, 2), which also
parses the OBIS code, reads the <Data> XML into a DlmsDateTime and maps errors. Prints the median time
per call of each, over the rounds, and the difference: the Python layer's cost, meant to stay at most
25 us per call. The meter's answer dominates both loops; alternating the rounds keeps drift out of the
difference.
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python"))

from dlms_toolkit import Client, DlmsDateTime  # noqa: E402
from dlms_toolkit import _parley  # noqa: E402

LIMIT_US = 25.0


def per_call_us(loop, calls):
    start = time.perf_counter()
    loop(calls)
    return (time.perf_counter() - start) / calls * 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--meter", default=os.environ.get("DLMS_METER", str(ROOT / "build" / "bin" / "dlms-meter")))
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--calls", type=int, default=400)
    args = parser.parse_args()
    meter = subprocess.Popen([args.meter, "--tcp", "0", "--wrapper"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(meter.stdout.readline())
        with Client.tcp("127.0.0.1", port, wrapper=True) as client:
            lib = _parley.api()
            session = client._session
            item = _parley.Item(8, (ctypes.c_uint8 * 6)(0, 0, 1, 0, 0, 255), 2)
            reply, result = ctypes.c_void_p(), _parley.Result()

            def parley(calls):
                for _ in range(calls):
                    lib.ParleyGet(session, ctypes.byref(item), None, ctypes.byref(reply), ctypes.byref(result))
                    if result.Code:
                        raise RuntimeError(result.Message)
                    lib.ParleyReplyValue(reply, 0)
                    lib.ParleyReleaseReply(ctypes.byref(reply))

            def client_get(calls):
                get = client.get
                for _ in range(calls):
                    get("0.0.1.0.0.255", 8, 2)

            assert isinstance(client.get("0.0.1.0.0.255", 8, 2), DlmsDateTime)
            parley(50), client_get(50)  # warm up
            raw, wrapped = [], []
            for _ in range(args.rounds):
                raw.append(per_call_us(parley, args.calls))
                wrapped.append(per_call_us(client_get, args.calls))
    finally:
        meter.terminate()
        meter.wait()
    base, full = statistics.median(raw), statistics.median(wrapped)
    differences = sorted(w - r for w, r in zip(wrapped, raw))
    print(f"Python {sys.version.split()[0]}, {os.cpu_count()} CPUs, {args.rounds} rounds of {args.calls} calls")
    print(f"parley (ctypes, bare)   {base:8.1f} us per call (median)")
    print(f"Client.get              {full:8.1f} us per call (median)")
    print(f"added by the Python layer: {full - base:.1f} us (median of the rounds' differences"
          f" {statistics.median(differences):.1f}, from {differences[0]:.1f} to {differences[-1]:.1f});"
          f" limit {LIMIT_US:.0f} us: {'within' if full - base <= LIMIT_US else 'EXCEEDED'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
