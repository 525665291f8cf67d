# SPDX-License-Identifier: MIT
"""Finds and loads the toolkit's shared libraries.

Search order for lib<name> (the first place that holds the file wins):

1. ``DLMS_LIB_DIR``: when this environment variable is set, only the folders it names (separated by
   ``os.pathsep``) are searched, and nothing else.
2. The checkout the package was imported from, when it is imported from a source tree
   (``<tree>/python/dlms_toolkit``): ``<tree>/build/lib`` (``tools/test.sh``), ``<tree>/build-release/lib``
   (``tools/build.sh``) and ``<tree>/dist/lib`` (the default install prefix of ``tools/build.sh``).
3. The prefix of the running Python environment (``sys.prefix``, for example a venv into which the
   libraries were installed with ``tools/build.sh <venv>``): its ``lib`` and ``lib64`` folders.
4. The system's run-time linker, by the library's versioned name (``libtessera.so.0``): the folders of
   ``LD_LIBRARY_PATH``, the linker cache (``ldconfig``; ``/usr/local/lib`` on Debian) and the system folders.
"""
from __future__ import annotations

import ctypes
import os
import sys
import threading
from pathlib import Path

from .errors import LibraryNotFoundError

__all__ = ["SOVERSION", "candidate_folders", "library_path", "load"]

SOVERSION = 0

_loaded: dict[str, ctypes.CDLL] = {}
_lock = threading.Lock()


def _file_names(name: str) -> list[str]:
    return [f"lib{name}.so.{SOVERSION}", f"lib{name}.so"]


def candidate_folders() -> list[Path]:
    """The folders searched before the run-time linker, in order (see the module's documentation)."""
    override = os.environ.get("DLMS_LIB_DIR")
    if override is not None:
        return [Path(p) for p in override.split(os.pathsep) if p]
    folders: list[Path] = []
    tree = Path(__file__).resolve().parent.parent.parent
    if (tree / "include" / "tessera.h").is_file():
        folders += [tree / "build" / "lib", tree / "build-release" / "lib", tree / "dist" / "lib"]
    prefix = Path(sys.prefix)
    folders += [prefix / "lib", prefix / "lib64"]
    return folders


def library_path(name: str) -> str:
    """The path of lib<name> that load() would use, or its versioned file name when the run-time linker is
    to find it. Raises LibraryNotFoundError when DLMS_LIB_DIR is set and does not hold the library."""
    searched: list[str] = []
    for folder in candidate_folders():
        for file_name in _file_names(name):
            path = folder / file_name
            searched.append(str(path))
            if path.is_file():
                return str(path)
    if "DLMS_LIB_DIR" in os.environ:
        raise LibraryNotFoundError(name, searched)
    return _file_names(name)[0]


def load(name: str) -> ctypes.CDLL:
    """Loads lib<name> once per process (``tessera``, ``ferrule``, ``sextant`` or ``parley``)."""
    with _lock:
        library = _loaded.get(name)
        if library is None:
            path = library_path(name)
            try:
                library = ctypes.CDLL(path)
            except OSError as error:
                searched = [str(f / n) for f in candidate_folders() for n in _file_names(name)]
                raise LibraryNotFoundError(name, searched + [f"{path} (run-time linker: {error})"]) from None
            _loaded[name] = library
        return library
