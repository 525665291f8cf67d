#!/usr/bin/env python3
"""Writes the seed corpus of ferrule_decipher_fuzz from tests/vectors/suite0.txt: one input per frame,
in the harness's layout (path, flags, EK text, AK text, system title, frame), its path byte
counting up, so that the seeds spread over every path."""
import pathlib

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
for number, r in enumerate(records):
    ek, ak = r["EK"].encode(), r["AK"].lower().encode()
    body = bytes([len(ek)]) + ek + bytes([len(ak)]) + ak + bytes.fromhex(r["SystemTitle"]) + bytes.fromhex(r["Frame"])
    (out / f"suite0-{number:02d}").write_bytes(bytes([number, 0]) + body)
