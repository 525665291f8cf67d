# SPDX-License-Identifier: MIT
"""COSEM names and shapes: OBIS codes, units, a register's scaled value, a profile's columns and rows."""
from __future__ import annotations

import re
from typing import Any, List, NamedTuple, Sequence, Tuple, Union

__all__ = ["Obis", "obis_bytes", "obis_text", "UNITS", "unit_name", "Quantity", "CaptureObject", "Profile",
           "scaled_quantity", "capture_objects"]

#: an OBIS code: "A.B.C.D.E.F", "A-B:C.D.E.F", six ints, or the six bytes of a logical name
Obis = Union[str, Sequence[int], bytes]

_OBIS_TEXT = re.compile(r"(\d{1,3})[.-](\d{1,3})[.:](\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})")


def obis_bytes(code: Obis) -> bytes:
    """The six bytes of the logical name of an OBIS code given as "0.0.1.0.0.255", "0-0:1.0.0.255",
    a sequence of six ints 0 to 255 or six bytes. ValueError for a malformed code, TypeError for
    another type."""
    if isinstance(code, str):
        match = _OBIS_TEXT.fullmatch(code.strip())
        if match is None:
            raise ValueError(f"not an OBIS code: {code!r} (A.B.C.D.E.F or A-B:C.D.E.F)")
        fields = [int(group) for group in match.groups()]
    elif isinstance(code, (bytes, bytearray)):
        fields = list(code)
    elif isinstance(code, (tuple, list)):
        fields = list(code)
        if not all(isinstance(f, int) and not isinstance(f, bool) for f in fields):
            raise TypeError("an OBIS code's fields must be ints")
    else:
        raise TypeError(f"an OBIS code is a str, six ints or six bytes, not {type(code).__name__}")
    if len(fields) != 6 or not all(0 <= f <= 255 for f in fields):
        raise ValueError(f"an OBIS code has six fields of 0 to 255: {code!r}")
    return bytes(fields)


def obis_text(name: bytes) -> str:
    """A logical name as "A.B.C.D.E.F"."""
    return ".".join(str(b) for b in name)


#: the unit enumeration of the scaler_unit attributes: code -> symbol
UNITS = {
    1: "a", 2: "mo", 3: "wk", 4: "d", 5: "h", 6: "min", 7: "s", 8: "°", 9: "°C", 10: "currency", 11: "m",
    12: "m/s", 13: "m³", 14: "m³", 15: "m³/h", 16: "m³/h", 17: "m³/d", 18: "m³/d", 19: "l", 20: "kg", 21: "N",
    22: "Nm", 23: "Pa", 24: "bar", 25: "J", 26: "J/h", 27: "W", 28: "VA", 29: "var", 30: "Wh", 31: "VAh",
    32: "varh", 33: "A", 34: "C", 35: "V", 36: "V/m", 37: "F", 38: "Ω", 39: "Ωm²/m", 40: "Wb", 41: "T",
    42: "A/m", 43: "H", 44: "Hz", 45: "1/(Wh)", 46: "1/(varh)", 47: "1/(VAh)", 48: "V²h", 49: "A²h",
    50: "kg/s", 51: "S", 52: "K", 53: "1/(V²h)", 54: "1/(A²h)", 55: "1/m³", 56: "%", 57: "Ah", 60: "Wh/m³",
    61: "J/m³", 62: "Mol %", 63: "g/m³", 64: "Pa s", 65: "J/kg", 66: "g/cm²", 67: "atm", 70: "dBm", 71: "dBµV",
    72: "dB", 254: "other", 255: "",
}


def unit_name(code: int) -> str:
    """The symbol of a unit code ("Wh" for 30); "" for 255 (a count, no unit); "unit N" when unknown."""
    return UNITS.get(code, f"unit {code}")


class Quantity(NamedTuple):
    """A register's value with its scaler and unit applied.

    ``value`` is ``raw * 10**scaler``: an int when the scaler is 0 or positive, a float when negative.
    ``unit`` is the unit's symbol (``unit_name(unit_code)``). ``str()`` gives "230.1 V".
    """

    value: Union[int, float]
    unit: str
    raw: Any
    scaler: int
    unit_code: int

    def __str__(self) -> str:
        return f"{self.value} {self.unit}".rstrip()


def scaled_quantity(raw: Any, scaler_unit: Any) -> Quantity:
    """The Quantity of a value and its scaler_unit structure {integer scaler, enum unit}. ValueError
    when the structure or the value has another shape."""
    if not (isinstance(scaler_unit, tuple) and len(scaler_unit) == 2
            and all(isinstance(f, int) for f in scaler_unit)):
        raise ValueError(f"a scaler_unit is a structure of two integers, not {scaler_unit!r}")
    scaler, unit = int(scaler_unit[0]), int(scaler_unit[1])
    if isinstance(raw, bool) or not isinstance(raw, (int, float)):
        raise ValueError(f"a register value to scale is a number, not {raw!r}")
    value: Union[int, float]
    if scaler >= 0 and isinstance(raw, int):
        value = int(raw) * 10 ** scaler
    elif isinstance(raw, int):
        value = int(raw) / 10 ** -scaler
    else:
        value = float(raw) * 10.0 ** scaler
    return Quantity(value, unit_name(unit), raw, scaler, unit)


class CaptureObject(NamedTuple):
    """One column of a profile: the captured attribute (class id, logical name as "A.B.C.D.E.F",
    attribute index) and the data index (0: the whole attribute)."""

    class_id: int
    obis: str
    attribute: int
    data_index: int

    @property
    def is_clock(self) -> bool:
        """True for the time attribute of a clock (class 8, attribute 2)."""
        return self.class_id == 8 and self.attribute == 2


def capture_objects(value: Any) -> List[CaptureObject]:
    """The capture_objects attribute (an array of {class id, logical name, attribute, data index})
    as CaptureObject records. ValueError for another shape."""
    if not isinstance(value, list):
        raise ValueError("capture objects are an array")
    columns = []
    for entry in value:
        if not (isinstance(entry, tuple) and len(entry) == 4 and isinstance(entry[1], bytes) and len(entry[1]) == 6):
            raise ValueError(f"a capture object is {{class id, logical name, attribute, data index}}, not {entry!r}")
        columns.append(CaptureObject(int(entry[0]), obis_text(entry[1]), int(entry[2]), int(entry[3])))
    return columns


class Profile(NamedTuple):
    """A profile's buffer: ``columns`` (the CaptureObject of each column read) and ``rows`` (one tuple
    per entry; the columns captured from a clock hold DlmsDateTime values)."""

    columns: List[CaptureObject]
    rows: List[Tuple[Any, ...]]

    def column(self, index: int) -> List[Any]:
        """The values of one column, top to bottom."""
        return [row[index] for row in self.rows]


def columns_selected(columns: List[CaptureObject], from_value: int, to_value: int) -> List[CaptureObject]:
    """The columns an entry selection keeps: from_value to to_value counted from 1, 0 to the last."""
    return columns[from_value - 1:to_value or None]

