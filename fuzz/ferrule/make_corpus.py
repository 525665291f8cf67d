#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of ferrule_decipher_fuzz in the harness's layout (path, flags, EK text, AK
text, system title, frame), the path byte counting up so that the seeds spread over every path: one
input per frame of tests/vectors/suite0.txt, then long frames of each protection (600 to 4000 bytes,
which run through the wide loops of the VAES paths), protected by the built libferrule through the package in
python/ (run from a checkout with a build)."""
import pathlib
import random
import sys

root = pathlib.Path(__file__).resolve().parents[2]
out = pathlib.Path(__file__).resolve().parent / "corpus" / "decipher"
out.mkdir(parents=True, exist_ok=True)
records, current = [], {}
for line in (root / "tests" / "vectors" / "suite0.txt").read_text().splitlines():
    line = line.strip()
    if line.startswith("#"):
        continue
    if "=" not in line:
        if current:
            records.append(current)
        current = {}
        continue
    key, value = (part.strip() for part in line.split("=", 1))
    current[key] = value
if current:
    records.append(current)


def seed(path: int, ek: bytes, ak: bytes, title: bytes, frame: bytes) -> bytes:
    return bytes([path, 0, len(ek)]) + ek + bytes([len(ak)]) + ak + title + frame


for number, r in enumerate(records):
    ek, ak = r["EK"].encode(), r["AK"].lower().encode()
    frame = seed(number, ek, ak, bytes.fromhex(r["SystemTitle"]), bytes.fromhex(r["Frame"]))
    (out / f"suite0-{number:02d}").write_bytes(frame)

sys.path.insert(0, str(root / "python"))
from dlms_toolkit import protect  # noqa: E402  (the package of this checkout)

rng = random.Random(4000)
first = len(records)
# Fifteen frames: as the path byte counts on, each row of the five-path table meets each protection.
for number in range(15):
    length, sc = 600 + rng.randrange(3400), (0x30, 0x20, 0x10)[number % 3]
    ek, ak = rng.randbytes(16).hex().encode(), rng.randbytes(16).hex().upper().encode()
    title = rng.randbytes(8)
    frame = protect(rng.randbytes(length), title, ek.decode(), ak.decode(), security_control=sc,
                    invocation_counter=rng.getrandbits(32))
    (out / f"long-{number:02d}").write_bytes(seed(first + number, ek, ak, title, frame))
