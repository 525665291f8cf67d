"""Python access to the DLMS/COSEM client toolkit: libtessera, libferrule and libsextant through ctypes.

- :func:`xml_to_pdu`, :func:`pdu_to_xml`: the APDU converter (raise :class:`ConversionError`);
- :func:`protect`, :func:`unprotect`, :func:`wrap_key`: security suite 0 and RFC 3394 (raise
  :class:`CipherError`);
- :class:`HdlcLink` with :class:`SerialTransport` or :class:`TcpTransport`: the HDLC link (raises
  :class:`HdlcError`).

The libraries are found as described in :mod:`dlms_toolkit._library` (``DLMS_LIB_DIR`` overrides).
"""
from .errors import CipherError, ConversionError, DlmsError, HdlcError, LibraryNotFoundError
from .ferrule import protect, unprotect, wrap_key
from .sextant import HdlcLink
from .tessera import pdu_to_xml, xml_to_pdu
from .transports import SerialTransport, TcpTransport, Transport
from ._library import library_path

__version__ = "0.1.0"

__all__ = ["xml_to_pdu", "pdu_to_xml", "protect", "unprotect", "wrap_key", "HdlcLink", "SerialTransport",
           "TcpTransport", "Transport", "DlmsError", "ConversionError", "CipherError", "HdlcError",
           "LibraryNotFoundError", "library_path", "__version__"]
