#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of parley_session_fuzzer: what dlms-meter sent during real sessions with
dlms (read with --trace), as the fuzzer's input: one mode byte (bit 0 wrapper, bit 1 ciphered with
HLS-GMAC), then the meter's bytes in order.

    fuzz/parley/make_corpus.py BUILD_DIR
"""
import os
import subprocess
import sys

EK, AK = "000102030405060708090A0B0C0D0E0F", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"


def session(build, name, mode, meter_args, read_args):
    meter = subprocess.Popen([os.path.join(build, "bin", "dlms-meter"), "--tcp", "0"] + meter_args,
                             stdout=subprocess.PIPE, text=True)
    try:
        port = meter.stdout.readline().strip()
        run = subprocess.run([os.path.join(build, "bin", "dlms"), "read", "--tcp", "127.0.0.1:" + port, "--trace",
                              "--counter-file", "/tmp/parley-corpus-counters"] + read_args,
                             capture_output=True, text=True, timeout=30)
    finally:
        meter.terminate()
        meter.wait()
    received = b"".join(bytes.fromhex(line[3:]) for line in run.stderr.splitlines() if line.startswith("<- "))
    with open(os.path.join(os.path.dirname(__file__), "corpus", name), "wb") as out:
        out.write(bytes([mode]) + received)


def main():
    build = sys.argv[1]
    keys = ["--ek", EK, "--ak", AK]
    session(build, "hdlc_clock", 0, [], ["--obis", "0.0.1.0.0.255", "--class", "8"])
    session(build, "hdlc_profile_blocks", 0, ["--max-pdu", "256"], ["--obis", "1.0.99.1.0.255", "--class", "7"])
    session(build, "wrapper_clock", 1, ["--wrapper"], ["--wrapper", "--obis", "0.0.1.0.0.255", "--class", "8"])
    session(build, "wrapper_unknown", 1, ["--wrapper"], ["--wrapper", "--obis", "0.0.99.99.99.255", "--class", "1"])
    session(build, "hdlc_ciphered", 2, ["--ciphered", "--auth", "hls-gmac"] + keys,
            ["--ciphered", "--auth", "hls-gmac", "--systitle", "4D4D4D0000BC614E", "--obis", "0.0.1.0.0.255",
             "--class", "8"] + keys)
    session(build, "wrapper_ciphered", 3, ["--wrapper", "--ciphered", "--auth", "hls-gmac"] + keys,
            ["--wrapper", "--ciphered", "--auth", "hls-gmac", "--systitle", "4D4D4D0000BC614E", "--obis",
             "1.0.99.1.0.255", "--class", "7"] + keys)


if __name__ == "__main__":
    main()
