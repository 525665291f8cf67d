# SPDX-License-Identifier: MIT
"""Reads the published test vectors of tests/vectors (blocks of 'Name = value' lines)."""
from __future__ import annotations

import os
from pathlib import Path
from typing import Dict, List

VECTOR_DIR = Path(os.environ.get("DLMS_VECTOR_DIR", Path(__file__).resolve().parent.parent / "vectors"))


def read(name: str) -> List[Dict[str, str]]:
    blocks: List[Dict[str, str]] = []
    current: Dict[str, str] = {}
    for line in (VECTOR_DIR / name).read_text().splitlines() + [""]:
        line = line.strip()
        if line.startswith("#"):
            continue
        if not line:
            if current:
                blocks.append(current)
                current = {}
            continue
        key, _, value = line.partition("=")
        current[key.strip()] = value.strip()
    return blocks
