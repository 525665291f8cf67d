# SPDX-License-Identifier: MIT
"""Runs the simulated meter dlms-meter (DLMS_METER, set by the test command) as a child process.

    with MeterProcess("--tcp", "0", "--wrapper") as meter:   # meter.port
    with MeterProcess("--pty") as meter:                     # meter.device

The meter prints its port or device on its first line; it is stopped (SIGTERM, then SIGKILL) on exit.
"""
import os
import subprocess
import unittest

METER = os.environ.get("DLMS_METER", "")

EK, AK = "000102030405060708090A0B0C0D0E0F", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"
SECURITY = ["--ek", EK, "--ak", AK]


def require_meter():
    """Skips the calling test class when the simulated meter or libparley is not there."""
    if not METER or not os.path.isfile(METER):
        raise unittest.SkipTest("dlms-meter not built (DLMS_METER unset): the tools are needed for these tests")
    import dlms_toolkit
    try:
        dlms_toolkit.library_path("parley")
        dlms_toolkit.Client.version()
    except dlms_toolkit.LibraryNotFoundError as error:
        raise unittest.SkipTest(f"libparley.so not found: {error}")


class MeterProcess:
    def __init__(self, *options, env=None):
        self.options = list(options)
        self.env = dict(os.environ, **(env or {}))
        self.env.pop("LD_PRELOAD", None)  # the meter is a program of its own, a sanitized one with its runtime

    def __enter__(self):
        self.process = subprocess.Popen([METER, *self.options], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=self.env)
        line = self.process.stdout.readline().strip()
        if not line:
            self.process.kill()
            raise RuntimeError(f"dlms-meter {' '.join(self.options)} did not start: {self.process.stderr.read()}")
        self.device = line
        self.port = int(line) if line.isdigit() else None
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
