#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the examples of the XML dialect reference against the built converter.

usage: check_xml_reference.py REFERENCE.md --list     the example names, one per line
       check_xml_reference.py REFERENCE.md --layout   every ```xml block is followed by a ```hex block,
                                                      names are unique, the XML is in the written form
       check_xml_reference.py REFERENCE.md NAME       converts example NAME both ways

An example is a fenced ```xml block followed (blank lines between allowed) by a fenced ```hex block; it
is named after the heading above it (a second example under one heading gets "-2", and so on). The
Markdown shows the lines plainly; the text compared is those lines joined by CR LF, as PduToXml writes
them. PduToXml(bytes) must give the text and XmlToPdu(text) the bytes.

Exit status: 0 passed, 1 failed. Uses the dlms_toolkit package (DLMS_LIB_DIR names the libraries'
folder).
"""
from __future__ import annotations

import re
import sys
from typing import List, NamedTuple, Optional



class Example(NamedTuple):
    name: str
    line: int
    xml: Optional[List[str]]
    hex: Optional[str]


def slug(heading: str) -> str:
    text = re.sub(r"[`*]", "", heading).strip().lower()
    return re.sub(r"[^a-z0-9_]+", "-", text).strip("-") or "example"


def examples(markdown: str) -> List[Example]:
    found: List[Example] = []
    lines = markdown.splitlines()
    heading, used = "example", {}
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            heading = line.lstrip("#")
        fence = re.match(r"^```(\w+)\s*$", line)
        if fence and fence.group(1) in ("xml", "hex"):
            kind, start = fence.group(1), i + 1
            end = start
            while end < len(lines) and lines[end] != "```":
                end += 1
            body = lines[start:end]
            i = end + 1
            base = slug(heading)
            used[base] = used.get(base, 0) + 1
            name = base if used[base] == 1 else f"{base}-{used[base]}"
            if kind == "hex":
                found.append(Example(name, start, None, " ".join(body)))
                continue
            j = i
            while j < len(lines) and not lines[j].strip():
                j += 1
            hex_text = None
            if j < len(lines) and lines[j] == "```hex":
                end = j + 1
                while end < len(lines) and lines[end] != "```":
                    end += 1
                hex_text = " ".join(lines[j + 1:end])
                i = end + 1
            found.append(Example(name, start, body, hex_text))
            continue
        i += 1
    return found


def layout_problems(found: List[Example]) -> List[str]:
    problems = []
    names = [e.name for e in found]
    for e in found:
        where = f"line {e.line} ({e.name})"
        if e.xml is None:
            problems.append(f"{where}: a hex block without an XML block before it")
            continue
        if e.hex is None:
            problems.append(f"{where}: an XML block without a hex block after it")
        elif not re.fullmatch(r"[0-9A-F ]*", e.hex):
            problems.append(f"{where}: the hex block holds more than upper-case digits and spaces")
        for text in e.xml:
            if text != text.rstrip() or "\t" in text or (len(text) - len(text.lstrip(" "))) % 2:
                problems.append(f"{where}: '{text}' is not indented by two spaces per level")
        if names.count(e.name) > 1:
            problems.append(f"{where}: the name is used twice")
    return problems


def check(example: Example) -> int:
    from dlms_toolkit import ConversionError, pdu_to_xml, xml_to_pdu

    assert example.xml is not None and example.hex is not None
    text = "\r\n".join(example.xml)
    pdu = bytes.fromhex(example.hex)
    status = 0
    for direction, convert, given, expected in [("PduToXml", pdu_to_xml, pdu, text),
                                                ("XmlToPdu", xml_to_pdu, text, pdu)]:
        try:
            got = convert(given)
        except ConversionError as error:
            print(f"FAIL {example.name}: {direction} failed: {error}")
            status = 1
            continue
        if got != expected:
            shown = got.hex(" ").upper() if isinstance(got, bytes) else "\n" + got.replace("\r\n", "\n")
            print(f"FAIL {example.name}: {direction} gave {shown}")
            status = 1
    if status == 0:
        print(f"ok {example.name}")
    return status


def main(argv: List[str]) -> int:
    if len(argv) != 3:
        print(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        found = examples(f.read())
    if argv[2] == "--list":
        print("\n".join(e.name for e in found if e.xml is not None))
        return 0
    if argv[2] == "--layout":
        problems = layout_problems(found)
        print("\n".join(problems) or f"{len(found)} examples, layout ok")
        return 1 if problems or not found else 0
    chosen = [e for e in found if e.name == argv[2] and e.xml is not None and e.hex is not None]
    if len(chosen) != 1:
        print(f"no single complete example named {argv[2]}")
        return 1
    return check(chosen[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
