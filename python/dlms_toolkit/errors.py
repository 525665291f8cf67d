"""The exceptions of the package: one type per library, all derived from DlmsError."""
from __future__ import annotations

__all__ = ["DlmsError", "LibraryNotFoundError", "ConversionError", "CipherError", "HdlcError"]


class DlmsError(Exception):
    """Base class of every error the package raises for a failed library call."""


class LibraryNotFoundError(DlmsError, OSError):
    """A shared library (libtessera, libferrule or libsextant) was found in none of the searched places.

    ``searched`` lists the places in the order they were tried.
    """

    def __init__(self, name: str, searched: list[str]) -> None:
        self.name = name
        self.searched = list(searched)
        places = "\n  ".join(self.searched) or "(nowhere)"
        super().__init__(f"lib{name} not found; searched:\n  {places}\n"
                         "set DLMS_LIB_DIR to the folder that holds it")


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
