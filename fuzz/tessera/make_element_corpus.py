#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of the element-class fuzzer from the two APDU corpora: each seed names its
class on its first line, then 'P' and bytes or 'X' and XML text. Run from any folder."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "element_class")
RECORDS = {0x60: "T_AssociationRequest", 0x61: "T_AssociationResponse", 0x62: "T_ReleaseRequest",
           0x63: "T_ReleaseResponse"}
# Classes that no APDU seed starts with: their wire form on its own.
LEAVES = {
    "conformance": ("T_Conformance", "P", bytes.fromhex("5F1F0400007E1F")),
    "conformance_short_tag": ("T_Conformance", "P", bytes.fromhex("5F0400FFFFFF")),
    "conformance_xml": ("T_Conformance", "X",
                        b'<ProposedConformance>\r\n  <ConformanceBit Name="Get" />\r\n</ProposedConformance>'),
    "context_name": ("T_ApplicationContextName", "P", bytes.fromhex("07608574050801 01".replace(" ", ""))),
    "mechanism_name": ("T_MechanismName", "P", bytes.fromhex("076085740508 0205".replace(" ", ""))),
    "diagnostic": ("T_ResultSourceDiagnostic", "P", bytes.fromhex("05A103020100")),
    "protocol_version": ("T_ProtocolVersion", "P", bytes.fromhex("020780")),
}


def class_names():
    names = set()
    for root, _, files in os.walk(os.path.join(HERE, "..", "..", "tessera")):
        for f in files:
            if f.endswith(".cpp"):
                with open(os.path.join(root, f)) as src:
                    names.update(re.findall(r'"(T_[A-Za-z0-9]+)"', src.read()))
    return names


def seeds():
    names = class_names()
    pdus = os.path.join(HERE, "corpus", "pdu_to_xml")
    for f in sorted(os.listdir(pdus)):
        with open(os.path.join(pdus, f), "rb") as s:
            pdu = s.read()
        yield "apdu_" + f, "T_COSEMpdu", "P", pdu
        if pdu and pdu[0] in RECORDS:
            yield "record_" + f, RECORDS[pdu[0]], "P", pdu[1:]
        if pdu and pdu[0] == 0xFF:
            yield "data_" + f, "T_Data", "P", pdu[1:]
    texts = os.path.join(HERE, "corpus", "xml_to_pdu")
    for f in sorted(os.listdir(texts)):
        with open(os.path.join(texts, f), "rb") as s:
            xml = s.read()
        yield "apdu_xml_" + f, "T_COSEMpdu", "X", xml
        root = re.match(rb"\s*<([A-Za-z_]+)", xml)
        if root and "T_" + root.group(1).decode() in names:
            yield "class_xml_" + f, "T_" + root.group(1).decode(), "X", xml
    for f, (cls, form, body) in LEAVES.items():
        assert cls in names, cls
        yield "leaf_" + f, cls, form, body


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    for name, cls, form, body in seeds():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(cls.encode() + b"\n" + form.encode() + body)


if __name__ == "__main__":
    main()
