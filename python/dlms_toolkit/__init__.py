# SPDX-License-Identifier: MIT
"""Python access to the DLMS/COSEM client toolkit: libtessera, libferrule, libsextant and libparley
through ctypes.

- :class:`Client`: a whole session with a meter (libparley): get, set, action with Python values
  (:mod:`dlms_toolkit.values`), raising the :class:`SessionError` subclasses;

- :func:`xml_to_pdu`, :func:`pdu_to_xml`: the APDU converter (raise :class:`ConversionError`);
- :func:`protect`, :func:`unprotect`, :func:`wrap_key`: security suite 0 and RFC 3394 (raise
  :class:`CipherError`);
- :class:`HdlcLink` with :class:`SerialTransport` or :class:`TcpTransport`: the HDLC link (raises
  :class:`HdlcError`).

The libraries are found as described in :mod:`dlms_toolkit._library` (``DLMS_LIB_DIR`` overrides).
"""
from .client import Client, Entries, Range, RawSelection, SessionSettings, TraceEvent
from .cosem import CaptureObject, Profile, Quantity, obis_bytes, unit_name
from .errors import (AccessRefused, ArgumentError, AssociationRefused, CipherError, ConversionError, DlmsError,
                     HdlcError, LibraryNotFoundError, LimitError, LinkError, ProtocolError, SecurityError,
                     SessionError, TransportError)
from .ferrule import protect, unprotect, wrap_key
from .sextant import HdlcLink
from .tessera import pdu_to_xml, xml_to_pdu
from .transports import SerialTransport, TcpTransport, Transport
from ._library import library_path
from .values import (DONT_CARE, Bcd, BitString, CompactArray, DlmsDate, DlmsDateTime, DlmsTime, DoubleLong,
                     DoubleLongUnsigned, Enum, Float32, Float64, FloatingPoint, Integer, Long, Long64,
                     Long64Unsigned, LongUnsigned, Unsigned, Utf8String, VisibleString, from_xml, to_xml)

__version__ = "0.1.0"

__all__ = ["xml_to_pdu", "pdu_to_xml", "protect", "unprotect", "wrap_key", "HdlcLink", "SerialTransport",
           "TcpTransport", "Transport", "Client", "SessionSettings", "Range", "Entries", "RawSelection", "TraceEvent",
           "CaptureObject", "Profile", "Quantity", "obis_bytes", "unit_name", "DlmsError", "ConversionError",
           "CipherError", "HdlcError", "LibraryNotFoundError", "SessionError", "ArgumentError", "TransportError",
           "LinkError", "AssociationRefused", "AccessRefused", "SecurityError", "ProtocolError", "LimitError",
           "from_xml", "to_xml", "DlmsDateTime", "DlmsDate", "DlmsTime", "BitString", "CompactArray", "DONT_CARE",
           "Integer", "Long", "DoubleLong", "Long64", "Unsigned", "LongUnsigned", "DoubleLongUnsigned",
           "Long64Unsigned", "Enum", "Bcd", "Float32", "Float64", "FloatingPoint", "VisibleString", "Utf8String",
           "library_path", "__version__"]
