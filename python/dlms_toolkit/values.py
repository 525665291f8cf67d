# SPDX-License-Identifier: MIT
"""COSEM data values as Python objects, read from and written as the converter's ``<Data>`` XML.

Reading (:func:`from_xml`) gives:

=========================================================  ==================================================
DLMS type (XML element)                                    Python value
=========================================================  ==================================================
null-data (``NullData``)                                   ``None``
boolean (``Boolean``)                                      ``bool``
integer, long, double-long, long64 and their unsigned      ``int``: :class:`Integer`, :class:`Long`,
forms, enum, bcd                                           :class:`DoubleLong`, :class:`Long64`,
                                                           :class:`Unsigned`, :class:`LongUnsigned`,
                                                           :class:`DoubleLongUnsigned`,
                                                           :class:`Long64Unsigned`, :class:`Enum`, :class:`Bcd`
float32, float64, floating-point                           ``float``: :class:`Float32`, :class:`Float64`,
                                                           :class:`FloatingPoint`
octet-string (``OctetString``)                             ``bytes``
visible-string, utf8-string                                ``str``: :class:`VisibleString`, :class:`Utf8String`
bit-string (``BitString``)                                 :class:`BitString`
array, compact array                                       ``list`` (:class:`CompactArray` for the latter)
structure                                                  ``tuple``
date-time, date, time (``DateTime``, ``Date``, ``Time``)   :class:`DlmsDateTime`, :class:`DlmsDate`,
                                                           :class:`DlmsTime`
dont-care (``DontCare``)                                   :data:`DONT_CARE`
=========================================================  ==================================================

The numeric and text classes are subclasses of ``int``, ``float`` and ``str``: they compare, compute
and print as those, and remember their DLMS type, so a value read can be written back unchanged.
COSEM attributes usually carry date-times as 12-byte octet strings; the client turns those of the clock
and of profile columns captured from a clock into :class:`DlmsDateTime`, and
``DlmsDateTime.from_bytes`` does it for any other.

Writing (:func:`to_xml`) takes the same objects, and plain Python values with these types: ``None``
null-data, ``bool`` boolean, ``int`` double-long-unsigned when it fits 0 to 2**32-1, double-long when
negative and within 32 bits, else long64-unsigned or long64; ``float`` float64; ``bytes``,
``bytearray`` octet-string; ``str`` visible-string when it is printable ASCII, else utf8-string;
``list`` array; ``tuple`` structure; ``datetime.datetime`` a 12-byte date-time octet string
(:meth:`DlmsDateTime.from_datetime`). A :class:`CompactArray` is written as a plain array.
"""
from __future__ import annotations

import datetime as _dt
import re
import struct
from typing import Any, Dict, Iterator, List, Optional, Tuple, Type, Union

__all__ = ["Integer", "Long", "DoubleLong", "Long64", "Unsigned", "LongUnsigned", "DoubleLongUnsigned",
           "Long64Unsigned", "Enum", "Bcd", "Float32", "Float64", "FloatingPoint", "VisibleString",
           "Utf8String", "BitString", "CompactArray", "DlmsDateTime", "DlmsDate", "DlmsTime", "DONT_CARE",
           "DontCare", "from_xml", "to_xml", "CLOCK_INVALID", "CLOCK_DOUBTFUL", "CLOCK_DIFFERENT_BASE",
           "CLOCK_INVALID_STATUS", "CLOCK_DAYLIGHT_SAVING"]


class TypedInt(int):
    """An int that remembers its DLMS type; the subclasses fix the element name and the width."""

    tag = ""
    size = 0
    signed = False
    __slots__ = ()

    def __new__(cls, value: int = 0) -> "TypedInt":
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError(f"{cls.__name__} takes an int, not {type(value).__name__}")
        bits = cls.size * 8
        low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if cls.signed else (0, (1 << bits) - 1)
        if not low <= value <= high:
            raise ValueError(f"{cls.__name__} holds {low} to {high}, not {value}")
        return super().__new__(cls, value)

    def __repr__(self) -> str:
        return f"{type(self).__name__}({int(self)})"

    __str__ = int.__repr__

    def hex_value(self) -> str:
        """The value as the converter writes it: big-endian two's complement, upper-case hex."""
        return int(self).to_bytes(self.size, "big", signed=self.signed).hex().upper()


class Integer(TypedInt):
    """integer: signed 8 bits."""
    tag, size, signed = "Integer", 1, True
    __slots__ = ()


class Long(TypedInt):
    """long: signed 16 bits."""
    tag, size, signed = "Long", 2, True
    __slots__ = ()


class DoubleLong(TypedInt):
    """double-long: signed 32 bits."""
    tag, size, signed = "DoubleLong", 4, True
    __slots__ = ()


class Long64(TypedInt):
    """long64: signed 64 bits."""
    tag, size, signed = "Long64", 8, True
    __slots__ = ()


class Unsigned(TypedInt):
    """unsigned: 8 bits."""
    tag, size = "Unsigned", 1
    __slots__ = ()


class LongUnsigned(TypedInt):
    """long-unsigned: 16 bits."""
    tag, size = "LongUnsigned", 2
    __slots__ = ()


class DoubleLongUnsigned(TypedInt):
    """double-long-unsigned: 32 bits."""
    tag, size = "DoubleLongUnsigned", 4
    __slots__ = ()


class Long64Unsigned(TypedInt):
    """long64-unsigned: 64 bits."""
    tag, size = "Long64Unsigned", 8
    __slots__ = ()


class Enum(TypedInt):
    """enum: 8 bits, the meaning given by the attribute."""
    tag, size = "Enum", 1
    __slots__ = ()


class Bcd(TypedInt):
    """bcd: one byte, kept as its value 0 to 255 (0x12 holds the digits 1 and 2)."""
    tag, size = "Bcd", 1
    __slots__ = ()


class TypedFloat(float):
    """A float that remembers its DLMS type."""

    tag = ""
    layout = ">d"
    __slots__ = ()

    def __new__(cls, value: float = 0.0) -> "TypedFloat":
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise TypeError(f"{cls.__name__} takes a float, not {type(value).__name__}")
        return super().__new__(cls, value)

    def __repr__(self) -> str:
        return f"{type(self).__name__}({float(self)!r})"

    __str__ = float.__repr__

    def hex_value(self) -> str:
        return struct.pack(self.layout, self).hex().upper()


class Float32(TypedFloat):
    """float32: IEEE 754 single precision."""
    tag, layout = "Float32", ">f"
    __slots__ = ()


class Float64(TypedFloat):
    """float64: IEEE 754 double precision."""
    tag, layout = "Float64", ">d"
    __slots__ = ()


class FloatingPoint(TypedFloat):
    """floating-point (tag 7): four bytes, read as IEEE 754 single precision."""
    tag, layout = "FloatingPoint", ">f"
    __slots__ = ()


class TypedStr(str):
    """A str that remembers its DLMS type."""

    tag = ""
    encoding = "utf-8"
    __slots__ = ()

    def __repr__(self) -> str:
        return f"{type(self).__name__}({str(self)!r})"

    def __str__(self) -> str:
        return str.__str__(self)

    def hex_value(self) -> str:
        return self.encode(self.encoding).hex().upper()


class VisibleString(TypedStr):
    """visible-string: ASCII text (read as Latin-1, so any byte reads)."""
    tag, encoding = "VisibleString", "latin-1"
    __slots__ = ()


class Utf8String(TypedStr):
    """utf8-string."""
    tag, encoding = "UTF8String", "utf-8"
    __slots__ = ()


class BitString:
    """A bit-string: a sequence of bits, the first one the most significant of the first byte.

    ``BitString("1100000001")`` (the converter's text), ``BitString.from_int(0b101, 3)``; ``len()`` is
    the number of bits, ``bits[i]`` a bool, ``str()`` the text of 0 and 1, ``int()`` the bits read as
    an unsigned number (first bit most significant).
    """

    __slots__ = ("_bits",)

    def __init__(self, bits: str = "") -> None:
        if not isinstance(bits, str):
            raise TypeError(f"BitString takes a text of 0 and 1, not {type(bits).__name__}")
        if bits.strip("01"):
            raise ValueError(f"a bit string holds only 0 and 1: {bits[:40]!r}")
        self._bits = bits

    @classmethod
    def from_int(cls, value: int, length: int) -> "BitString":
        """``length`` bits of ``value``, most significant first."""
        if value < 0 or value >> length:
            raise ValueError(f"{value} does not fit {length} bits")
        return cls(format(value, f"0{length}b") if length else "")

    def __len__(self) -> int:
        return len(self._bits)

    def __getitem__(self, index: int) -> bool:
        return self._bits[index] == "1"

    def __iter__(self) -> Iterator[bool]:
        return (bit == "1" for bit in self._bits)

    def __int__(self) -> int:
        return int(self._bits, 2) if self._bits else 0

    def __str__(self) -> str:
        return self._bits

    def __repr__(self) -> str:
        return f"BitString({self._bits!r})"

    def __eq__(self, other: object) -> bool:
        return isinstance(other, BitString) and other._bits == self._bits

    def __hash__(self) -> int:
        return hash(("BitString", self._bits))


class CompactArray(List[Any]):
    """The values of a compact array, as a list (the items of the array its description announces);
    written back as a plain array."""

    __slots__ = ()


class DontCare:
    """The dont-care value (the type of :data:`DONT_CARE`)."""

    _instance: Optional["DontCare"] = None

    def __new__(cls) -> "DontCare":
        if cls._instance is None:
            cls._instance = super().__new__(cls)
        return cls._instance

    def __repr__(self) -> str:
        return "DONT_CARE"


DONT_CARE = DontCare()

# Clock status bits of a date-time.
CLOCK_INVALID = 0x01         #: invalid value
CLOCK_DOUBTFUL = 0x02        #: doubtful value
CLOCK_DIFFERENT_BASE = 0x04  #: different clock base
CLOCK_INVALID_STATUS = 0x08  #: invalid clock status
CLOCK_DAYLIGHT_SAVING = 0x80 #: daylight saving active


class _CosemClockValue:
    """A COSEM date, time or date-time: its octet-string fields, None where "not specified".

    The subclasses name their fields in ``_layout``: (name, bytes, the value meaning "not specified").
    Special values other than "not specified" (month 0xFD/0xFE for the end/begin of daylight saving,
    day 0xFD/0xFE for the second last/last day of the month) are kept as the numbers.
    """

    _layout: Tuple[Tuple[str, int, int], ...] = ()
    _codec = struct.Struct("")
    _unspecified: Tuple[Tuple[str, int], ...] = ()
    typed: bool
    __slots__ = ("typed",)

    def __init_subclass__(cls, **kwargs: Any) -> None:
        super().__init_subclass__(**kwargs)
        # One struct for the whole octet string; the deviation is the only signed field, and its
        # "not specified" value 0x8000 reads as -0x8000 there.
        cls._codec = struct.Struct(">" + "".join(("h" if name == "deviation" else "H") if size == 2 else "B"
                                                 for name, size, _ in cls._layout))
        cls._unspecified = tuple((name, -0x8000 if name == "deviation" else unspecified)
                                 for name, _, unspecified in cls._layout)

    def __init__(self, **fields: Optional[int]) -> None:
        for name, size, unspecified in self._layout:
            value = fields.pop(name, None)
            if value is not None:
                if isinstance(value, bool) or not isinstance(value, int):
                    raise TypeError(f"{name} must be an int or None")
                low, high = (-0x7FFF, 0x7FFF) if name == "deviation" else (0, (1 << (8 * size)) - 1)
                if not low <= value <= high or value == unspecified:
                    raise ValueError(f"{name} out of range: {value}")
            object.__setattr__(self, name, value)
        typed = fields.pop("typed", False)
        if fields:
            raise TypeError(f"unexpected fields: {', '.join(fields)}")
        object.__setattr__(self, "typed", bool(typed))

    def __setattr__(self, name: str, value: object) -> None:
        raise AttributeError(f"{type(self).__name__} is immutable; use replace()")

    @classmethod
    def from_bytes(cls, data: Union[bytes, bytearray, memoryview], *, typed: bool = False) -> Any:
        """Reads the octet-string form (12 bytes for a date-time, 5 for a date, 4 for a time)."""
        codec = cls._codec
        if len(data) != codec.size:
            raise ValueError(f"a {cls.__name__} is {codec.size} bytes, got {len(data)}")
        self = object.__new__(cls)
        setter = object.__setattr__
        for (name, unspecified), value in zip(cls._unspecified, codec.unpack(data)):
            setter(self, name, None if value == unspecified else value)
        setter(self, "typed", typed)
        return self

    def to_bytes(self) -> bytes:
        """The octet-string form."""
        return self._codec.pack(*(unspecified if getattr(self, name) is None else getattr(self, name)
                                  for name, unspecified in self._unspecified))

    def replace(self, **changes: Optional[int]) -> Any:
        fields = {name: getattr(self, name) for name, _, _ in self._layout}
        fields.update(changes)
        return type(self)(typed=self.typed, **fields)

    def _fields(self) -> Tuple[Optional[int], ...]:
        return tuple(getattr(self, name) for name, _, _ in self._layout)

    def __eq__(self, other: object) -> bool:
        return type(other) is type(self) and other._fields() == self._fields()  # type: ignore[attr-defined]

    def __hash__(self) -> int:
        return hash((type(self).__name__,) + self._fields())

    def __repr__(self) -> str:
        shown = ", ".join(f"{name}={getattr(self, name)!r}" for name, _, _ in self._layout
                          if getattr(self, name) is not None)
        return f"{type(self).__name__}({shown})"


_DATE = (("year", 2, 0xFFFF), ("month", 1, 0xFF), ("day", 1, 0xFF), ("weekday", 1, 0xFF))
_TIME = (("hour", 1, 0xFF), ("minute", 1, 0xFF), ("second", 1, 0xFF), ("hundredths", 1, 0xFF))


def _need(value: Optional[int], what: str, high: int) -> int:
    if value is None or value > high:
        raise ValueError(f"{what} is not a plain value ({'not specified' if value is None else value})")
    return value


class DlmsDate(_CosemClockValue):
    """A COSEM date: year, month, day, weekday (1 Monday to 7 Sunday); None where not specified."""

    _layout = _DATE
    __slots__ = tuple(name for name, _, _ in _DATE)
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    weekday: Optional[int]

    def to_date(self) -> _dt.date:
        """The date; ValueError when year, month or day is not specified or a special value."""
        return _dt.date(_need(self.year, "year", 9999), _need(self.month, "month", 12), _need(self.day, "day", 31))


class DlmsTime(_CosemClockValue):
    """A COSEM time: hour, minute, second, hundredths; None where not specified."""

    _layout = _TIME
    __slots__ = tuple(name for name, _, _ in _TIME)
    hour: Optional[int]
    minute: Optional[int]
    second: Optional[int]
    hundredths: Optional[int]

    def to_time(self) -> _dt.time:
        """The time; hundredths not specified count as 0, the other fields must be given."""
        return _dt.time(_need(self.hour, "hour", 23), _need(self.minute, "minute", 59),
                        _need(self.second, "second", 59), 10000 * _need(self.hundredths or 0, "hundredths", 99))


_DATE_TIME = _DATE + _TIME + (("deviation", 2, 0x8000), ("clock_status", 1, 0xFF))


class DlmsDateTime(_CosemClockValue):
    """A COSEM date-time: the fields of a date and a time, the deviation and the clock status.

    ``deviation`` is in minutes with the standard's sign: UTC = local time + deviation, so -60 is the
    local time of UTC+01:00; None when not specified. ``clock_status`` is the status byte (the
    ``CLOCK_*`` bits), None when not specified (0xFF). :meth:`to_datetime` gives a ``datetime``;
    :meth:`from_datetime` and :meth:`to_bytes` go the other way.
    """

    _layout = _DATE_TIME
    __slots__ = tuple(name for name, _, _ in _DATE_TIME)
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    weekday: Optional[int]
    hour: Optional[int]
    minute: Optional[int]
    second: Optional[int]
    hundredths: Optional[int]
    deviation: Optional[int]
    clock_status: Optional[int]

    @property
    def date(self) -> DlmsDate:
        return DlmsDate(year=self.year, month=self.month, day=self.day, weekday=self.weekday)

    @property
    def time(self) -> DlmsTime:
        return DlmsTime(hour=self.hour, minute=self.minute, second=self.second, hundredths=self.hundredths)

    @property
    def daylight_saving(self) -> bool:
        return bool(self.clock_status is not None and self.clock_status & CLOCK_DAYLIGHT_SAVING)

    def to_datetime(self) -> _dt.datetime:
        """The date-time as a ``datetime``: aware, with the fixed offset -deviation minutes, when the
        deviation is given, naive otherwise. ValueError when a field of the date or of the hour, minute
        and second is not specified or a special value (hundredths not specified count as 0)."""
        zone = None if self.deviation is None else _dt.timezone(_dt.timedelta(minutes=-self.deviation))
        return _dt.datetime.combine(self.date.to_date(), self.time.to_time(), zone)

    @classmethod
    def from_datetime(cls, moment: _dt.datetime, *, clock_status: Optional[int] = None) -> "DlmsDateTime":
        """The date-time of a ``datetime``: an aware one gives the deviation (-UTC offset in minutes)
        and, when its zone says so, the daylight-saving bit; a naive one leaves the deviation not
        specified. ``clock_status`` given replaces the status byte (default: 0x80 in daylight saving,
        else 0)."""
        if not isinstance(moment, _dt.datetime):
            raise TypeError(f"from_datetime takes a datetime, not {type(moment).__name__}")
        offset = moment.utcoffset()
        deviation = None if offset is None else -round(offset.total_seconds() / 60)
        if clock_status is None:
            dst = moment.dst()
            clock_status = CLOCK_DAYLIGHT_SAVING if dst else 0
        return cls(year=moment.year, month=moment.month, day=moment.day, weekday=moment.isoweekday(),
                   hour=moment.hour, minute=moment.minute, second=moment.second,
                   hundredths=moment.microsecond // 10000, deviation=deviation, clock_status=clock_status)


# ---- reading the converter's XML ----------------------------------------------------------------------

_TOKEN = re.compile(r'<(/?)([A-Za-z_][A-Za-z0-9_]*)(?: (Value|Qty)="([^"]*)")? ?(/?)>')
_Token = Tuple[str, str, str, str, str]

_INTS: Dict[str, Type[TypedInt]] = {cls.tag: cls for cls in (Integer, Long, DoubleLong, Long64, Unsigned, LongUnsigned,
                                                   DoubleLongUnsigned, Long64Unsigned, Enum, Bcd)}
_FLOATS: Dict[str, Type[TypedFloat]] = {cls.tag: cls for cls in (Float32, Float64, FloatingPoint)}
_STRINGS: Dict[str, Type[TypedStr]] = {VisibleString.tag: VisibleString, Utf8String.tag: Utf8String}
_CLOCKS: Dict[str, Type[_CosemClockValue]] = {"DateTime": DlmsDateTime, "Date": DlmsDate, "Time": DlmsTime}


def _tokens(text: str) -> List[_Token]:
    tokens: List[_Token] = []
    end = 0
    for match in _TOKEN.finditer(text):
        if text[end:match.start()].strip():
            raise ValueError(f"not the converter's Data XML at character {end}: {text[end:end + 40]!r}")
        tokens.append(match.groups())  # type: ignore[arg-type]
        end = match.end()
    if text[end:].strip():
        raise ValueError(f"not the converter's Data XML at character {end}: {text[end:end + 40]!r}")
    return tokens


def _leaf(tag: str, text: str) -> Any:
    """The value of an element with a Value attribute."""
    integer = _INTS.get(tag)
    if integer is not None:
        return integer(int.from_bytes(bytes.fromhex(text), "big", signed=integer.signed))
    if tag == "OctetString":
        return bytes.fromhex(text)
    string = _STRINGS.get(tag)
    if string is not None:
        return string(bytes.fromhex(text).decode(string.encoding, "replace"))
    if tag == "Boolean":
        return int(text, 16) != 0
    number = _FLOATS.get(tag)
    if number is not None:
        return number(struct.unpack(number.layout, bytes.fromhex(text))[0])
    if tag == "BitString":
        return BitString(text)
    clock = _CLOCKS.get(tag)
    if clock is not None:
        return clock.from_bytes(bytes.fromhex(text), typed=True)
    raise ValueError(f"unknown element {tag}")


class _Reader:
    __slots__ = ("tokens", "at")

    def __init__(self, tokens: List[_Token]) -> None:
        self.tokens, self.at = tokens, 0

    def take(self) -> _Token:
        if self.at >= len(self.tokens):
            raise ValueError("the Data XML ends too early")
        token = self.tokens[self.at]
        self.at += 1
        return token

    def close(self, tag: str) -> None:
        closing, name, _, _, _ = self.take()
        if not closing or name != tag:
            raise ValueError(f"</{tag}> expected, found <{'/' if closing else ''}{name}>")

    def value(self) -> Any:
        closing, tag, attribute, text, empty = self.take()
        if closing:
            raise ValueError(f"a value expected, found </{tag}>")
        if attribute == "Qty":
            count = int(text, 16)
            if tag == "Array":
                items: Any = [self.value() for _ in range(count)]
            elif tag == "Structure":
                items = tuple(self.value() for _ in range(count))
            else:
                raise ValueError(f"unknown element {tag}")
            self.close(tag)
            return items
        if tag == "CompactArray":
            return self.compact_array()
        if attribute != "Value":
            if tag == "NullData":
                return None
            if tag == "DontCare":
                return DONT_CARE
            raise ValueError(f"unknown element {tag}")
        return _leaf(tag, text)

    def compact_array(self) -> CompactArray:
        self.expect_open("ContentDescription")
        description = self.type_description()
        self.close("ContentDescription")
        _, _, _, content, _ = self.expect_open("ArrayContent")
        self.close("CompactArray")
        data = bytes.fromhex(content)
        rows = CompactArray()
        at = 0
        while at < len(data):
            value, at = _compact_value(description, data, at)
            # An array description announces the rows themselves: its items are the compact array's.
            if isinstance(description, tuple) and description[0] == "Array":
                rows.extend(value)
            else:
                rows.append(value)
        return rows

    def expect_open(self, tag: str) -> _Token:
        token = self.take()
        if token[0] or token[1] != tag:
            raise ValueError(f"<{tag}> expected, found <{token[1]}>")
        return token

    def type_description(self) -> Any:
        """A type description: a tag name, ("Array", count, item) or ("Structure", [items])."""
        closing, tag, attribute, text, empty = self.take()
        if closing:
            raise ValueError(f"a type description expected, found </{tag}>")
        if tag == "Array" and not attribute:
            _, _, _, count, _ = self.expect_open("NumberOfElements")
            self.expect_open("TypeDescription")
            item = self.type_description()
            self.close("TypeDescription")
            self.close("Array")
            return ("Array", int(count, 16), item)
        if tag == "Structure" and attribute == "Qty":
            items = []
            for _ in range(int(text, 16)):
                self.expect_open("_TypeDescription")
                items.append(self.type_description())
                self.close("_TypeDescription")
            self.close("Structure")
            return ("Structure", items)
        if not empty:
            raise ValueError(f"unknown type description {tag}")
        return tag


# The A-XDR encodings inside a compact array's content: fixed sizes, or a length first.
_FIXED = {"Boolean": 1, "Integer": 1, "Long": 2, "DoubleLong": 4, "Long64": 8, "Unsigned": 1, "LongUnsigned": 2,
          "DoubleLongUnsigned": 4, "Long64Unsigned": 8, "Enum": 1, "Bcd": 1, "Float32": 4, "Float64": 8,
          "FloatingPoint": 4, "DateTime": 12, "Date": 5, "Time": 4, "NullData": 0, "DontCare": 0}
_LENGTH_PREFIXED = {"OctetString", "VisibleString", "UTF8String", "BitString"}


def _length(data: bytes, at: int) -> Tuple[int, int]:
    first = data[at]
    if first < 0x80:
        return first, at + 1
    count = first & 0x7F
    return int.from_bytes(data[at + 1:at + 1 + count], "big"), at + 1 + count


def _compact_value(description: Any, data: bytes, at: int) -> Tuple[Any, int]:
    if isinstance(description, tuple):
        if description[0] == "Array":
            items = []
            for _ in range(description[1]):
                item, at = _compact_value(description[2], data, at)
                items.append(item)
            return items, at
        values = []
        for item_description in description[1]:
            value, at = _compact_value(item_description, data, at)
            values.append(value)
        return tuple(values), at
    if description in _FIXED:
        size = _FIXED[description]
        field = data[at:at + size]
        if len(field) != size:
            raise ValueError("a compact array's content ends inside a value")
        at += size
    elif description in _LENGTH_PREFIXED:
        count, at = _length(data, at)
        size = (count + 7) // 8 if description == "BitString" else count
        field = data[at:at + size]
        if len(field) != size:
            raise ValueError("a compact array's content ends inside a value")
        at += size
        if description == "BitString":
            bits = "".join(format(b, "08b") for b in field)[:count]
            return BitString(bits), at
    else:
        raise ValueError(f"a compact array of {description} is not read")
    no_value = description in ("NullData", "DontCare")
    value_xml = f"<{description} />" if no_value else f'<{description} Value="{field.hex().upper()}" />'
    return _Reader(_tokens(value_xml)).value(), at


# A single value as the converter writes it: the common answer of a Get, read without the tokenizer.
_SINGLE = re.compile(r'<Data>\r\n  <([A-Za-z0-9]+) Value="([0-9A-F]*)" />\r\n</Data>')


def from_xml(text: str) -> Any:
    """The value of a ``<Data>`` element of the converter as a Python object (see the module's table).
    ValueError when the text is not such an element."""
    single = _SINGLE.fullmatch(text)
    if single is not None:
        return _leaf(*single.groups())
    tokens = _tokens(text)
    reader = _Reader(tokens)
    opening = reader.take()
    if opening[0] or opening[1] != "Data" or opening[2]:
        raise ValueError("the text is not a <Data> element")
    value = reader.value()
    reader.close("Data")
    if reader.at != len(tokens):
        raise ValueError("text after </Data>")
    return value


# ---- writing the converter's XML ----------------------------------------------------------------------

def _count(n: int) -> str:
    digits = 2 if n < 0x100 else 4 if n < 0x10000 else 6 if n < 0x1000000 else 8
    return format(n, f"0{digits}X")


def _plain_int(value: int) -> TypedInt:
    if 0 <= value <= 0xFFFFFFFF:
        return DoubleLongUnsigned(value)
    if -0x80000000 <= value < 0:
        return DoubleLong(value)
    return Long64Unsigned(value) if value > 0 else Long64(value)


def _write(value: Any, out: List[str], indent: str) -> None:
    if isinstance(value, (TypedInt, TypedFloat, TypedStr)):
        out.append(f'{indent}<{value.tag} Value="{value.hex_value()}" />')
    elif value is None:
        out.append(f"{indent}<NullData />")
    elif isinstance(value, bool):
        out.append(f'{indent}<Boolean Value="{"01" if value else "00"}" />')
    elif isinstance(value, int):
        _write(_plain_int(value), out, indent)
    elif isinstance(value, float):
        _write(Float64(value), out, indent)
    elif isinstance(value, (bytes, bytearray, memoryview)):
        out.append(f'{indent}<OctetString Value="{bytes(value).hex().upper()}" />')
    elif isinstance(value, str):
        printable = value.isascii() and value.isprintable()
        _write(VisibleString(value) if printable else Utf8String(value), out, indent)
    elif isinstance(value, BitString):
        out.append(f'{indent}<BitString Value="{value}" />')
    elif isinstance(value, _CosemClockValue):
        tag = type(value).__name__[4:] if value.typed else "OctetString"
        out.append(f'{indent}<{tag} Value="{value.to_bytes().hex().upper()}" />')
    elif isinstance(value, _dt.datetime):
        _write(DlmsDateTime.from_datetime(value), out, indent)
    elif isinstance(value, (list, tuple)):
        tag = "Array" if isinstance(value, list) else "Structure"
        out.append(f'{indent}<{tag} Qty="{_count(len(value))}">')
        for item in value:
            _write(item, out, indent + "  ")
        out.append(f"{indent}</{tag}>")
    elif value is DONT_CARE:
        out.append(f"{indent}<DontCare />")
    else:
        raise TypeError(f"no DLMS type for a value of type {type(value).__name__}")


def to_xml(value: Any) -> str:
    """The value as a ``<Data>`` element of the converter (see the module's table for the types).
    TypeError for an object with no DLMS type, ValueError for a number outside its type's range."""
    out = ["<Data>"]
    _write(value, out, "  ")
    out.append("</Data>")
    return "\r\n".join(out)

