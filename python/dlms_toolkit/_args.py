# SPDX-License-Identifier: MIT
"""Checks of the arguments the package passes to the libraries, made before ctypes sees them (ctypes
would turn an int into that many zero bytes, or cut a number to the width of the C type)."""
from __future__ import annotations

import math
from typing import Optional, Union

__all__ = ["BytesLike", "BytesOrHex", "byte_string", "integer", "seconds", "milliseconds"]

BytesLike = Union[bytes, bytearray, memoryview]
#: bytes, or the same bytes as hexadecimal text (either case, blanks allowed)
BytesOrHex = Union[bytes, bytearray, memoryview, str]


def byte_string(value: BytesOrHex, what: str, size: Optional[int] = None) -> bytes:
    """``value`` as bytes: a bytes-like object as it is, a str read as hexadecimal digits (blanks
    between them allowed). TypeError for anything else (an int in particular), ValueError for text that
    is not hexadecimal or, when ``size`` is given, for another length."""
    if isinstance(value, (bytes, bytearray, memoryview)):
        raw = bytes(value)
    elif isinstance(value, str):
        try:
            raw = bytes.fromhex(value)
        except ValueError:
            raise ValueError(f"{what} is not hexadecimal text: {value[:40]!r}") from None
    else:
        raise TypeError(f"{what} must be bytes or hexadecimal text, not {type(value).__name__}")
    if size is not None and len(raw) != size:
        raise ValueError(f"{what} must be {size} bytes, got {len(raw)}")
    return raw


def integer(value: int, what: str, low: int, high: int) -> int:
    """``value`` checked to be an int (bool is not one here) within ``low`` to ``high``."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    if not low <= value <= high:
        raise ValueError(f"{what} must be within {low} to {high}, got {value}")
    return value


def seconds(value: float, what: str) -> float:
    """A time-out in seconds: a finite, non-negative int or float."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{what} must be a number of seconds, not {type(value).__name__}")
    if not math.isfinite(value) or value < 0:
        raise ValueError(f"{what} must be a finite number of seconds, not negative, got {value}")
    return float(value)


def milliseconds(value: Optional[float], what: str) -> int:
    """A time-out in seconds as whole milliseconds for a C int32; None is 0 (no bound)."""
    if value is None:
        return 0
    ms = round(seconds(value, what) * 1000)
    if ms > 0x7FFFFFFF:
        raise ValueError(f"{what} must be at most {0x7FFFFFFF / 1000} s, got {value}")
    return ms
