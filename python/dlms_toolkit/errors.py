# SPDX-License-Identifier: MIT
"""The exceptions of the package, all derived from DlmsError.

One type per library call family: ConversionError (libtessera), CipherError (libferrule), HdlcError
(libsextant), and for the sessions of libparley one type per error category of its result record,
under SessionError: TransportError, LinkError, AssociationRefused, AccessRefused, SecurityError,
ProtocolError, LimitError and ArgumentError (a setting or argument that parley refused; also a
ValueError).
"""
from __future__ import annotations

from typing import Dict, List, Optional, Sequence, Tuple, Type

__all__ = ["DlmsError", "LibraryNotFoundError", "ConversionError", "CipherError", "HdlcError", "SessionError",
           "ArgumentError", "TransportError", "LinkError", "AssociationRefused", "AccessRefused", "SecurityError",
           "ProtocolError", "LimitError"]

BUILD_HINT = ("build the libraries first: `tools/build.sh` (installs under dist/), `tools/build.sh <venv>` "
              "(into a virtual environment's prefix, where the installed package looks), or point DLMS_LIB_DIR "
              "at the folder that holds them")


class DlmsError(Exception):
    """Base class of every error the package raises for a failed library call."""


class LibraryNotFoundError(DlmsError, OSError):
    """A shared library (libtessera, libferrule, libsextant or libparley) was found in none of the
    searched places. ``searched`` lists the places in the order they were tried."""

    def __init__(self, name: str, searched: Sequence[str]) -> None:
        self.name = name
        self.searched: List[str] = list(searched)
        places = "\n  ".join(self.searched) or "(nowhere)"
        super().__init__(f"lib{name} not found; searched:\n  {places}\n{BUILD_HINT}")


class ConversionError(DlmsError):
    """A conversion of libtessera failed.

    ``code`` is 1 for xml_to_pdu and 3 for pdu_to_xml, ``message`` the library's text (for example
    "T_Data : illegal Tag 8") and ``position`` where reading stood: the character offset in the XML text,
    or the number of PDU bytes consumed; 0 when the failure arose while the output was produced.
    """

    def __init__(self, code: int, message: str, position: int) -> None:
        self.code = code
        self.message = message
        self.position = position
        super().__init__(f"{message} (position {position})")


class CipherError(DlmsError):
    """A call of libferrule failed; ``message`` is the library's text (for example "Deciphering FAILED")."""

    def __init__(self, message: str) -> None:
        self.message = message
        super().__init__(message)


class HdlcError(DlmsError):
    """A call of libsextant failed; ``message`` is the library's text (for example "No response to SNRM")."""

    def __init__(self, message: str) -> None:
        self.message = message
        super().__init__(message)


class SessionError(DlmsError):
    """A call of a session (libparley) failed.

    ``code`` is the category (the ``PARLEY_*`` code, fixed per subclass), ``detail`` and ``value``
    refine it as parley documents, ``message`` is parley's text for a person (it never holds a key or
    password).
    """

    code = 0

    def __init__(self, message: str, detail: int = 0, value: int = 0) -> None:
        self.message = message
        self.detail = detail
        self.value = value
        super().__init__(message)


class ArgumentError(SessionError, ValueError):
    """A setting or argument was refused before anything was sent (PARLEY_BAD_ARGUMENT)."""

    code = 1


class TransportError(SessionError):
    """The line failed (PARLEY_TRANSPORT): ``detail`` is OPEN (1, the port or connection could not be
    opened), DROPPED (2, the peer closed it, or reading or writing failed) or TIMEOUT (3, no answer, or
    not all of it, in time). An exception raised by a host callable is the ``__cause__``."""

    code = 2
    OPEN, DROPPED, TIMEOUT = 1, 2, 3

    @property
    def timed_out(self) -> bool:
        return self.detail == self.TIMEOUT


class LinkError(SessionError):
    """The HDLC link failed: the connect was refused, the sequence was lost, ... (PARLEY_LINK)."""

    code = 3


class AssociationRefused(SessionError):
    """The meter refused the association (PARLEY_ASSOCIATION_REFUSED): ``result`` is the AARE's result
    (1 permanent, 2 transient), ``diagnostic`` its diagnostic (0x100 + n from the ACSE service user,
    0x200 + n from the service provider); the message names both."""

    code = 4

    @property
    def result(self) -> int:
        return self.detail

    @property
    def diagnostic(self) -> int:
        return self.value


class AccessRefused(SessionError):
    """The meter refused an attribute or method (PARLEY_ACCESS_REFUSED).

    ``result`` is the data-access-result or action-result of the first refused item and ``result_name``
    its name as the standard spells it ("object-undefined", "read-write-denied", ...). For a list,
    ``results`` holds every item's name in order and ``values`` the values read (None where refused).
    """

    code = 5

    def __init__(self, message: str, detail: int = 0, value: int = 0, *, result_name: str = "unknown",
                 results: Optional[Sequence[str]] = None, values: Optional[Sequence[object]] = None) -> None:
        super().__init__(message, detail, value)
        self.result_name = result_name
        self.results: List[str] = list(results or [result_name])
        self.values: List[object] = list(values or [None])

    @property
    def result(self) -> int:
        return self.detail


class SecurityError(SessionError):
    """Ciphering or authentication failed (PARLEY_SECURITY): ``detail`` is TAG (1), COUNTER (2; then
    ``value`` is the invocation counter the meter expects, when it said so), AUTHENTICATION (3),
    COUNTER_STORE (4) or UNPROTECTED (5)."""

    code = 6
    TAG, COUNTER, AUTHENTICATION, COUNTER_STORE, UNPROTECTED = 1, 2, 3, 4, 5


class ProtocolError(SessionError):
    """A malformed or unexpected reply, or an exception response of the meter (PARLEY_PROTOCOL)."""

    code = 7


class LimitError(SessionError):
    """A size limit was reached (PARLEY_LIMIT): a response too long, a request too long for the meter,
    invocation counters used up."""

    code = 8


#: the exception type of each parley result code
_CATEGORIES: Tuple[Type[SessionError], ...] = (ArgumentError, TransportError, LinkError, AssociationRefused,
                                                AccessRefused, SecurityError, ProtocolError, LimitError)
SESSION_ERRORS: Dict[int, Type[SessionError]] = {cls.code: cls for cls in _CATEGORIES}
