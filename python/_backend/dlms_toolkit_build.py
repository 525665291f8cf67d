# SPDX-License-Identifier: MIT
"""The build backend of dlms_toolkit (PEP 517, with the editable hooks of PEP 660).

It uses the standard library only, so that pip builds the package offline on any CPython from 3.9
on, whether or not setuptools and wheel are installed. The package is pure Python: the wheel holds
``dlms_toolkit/`` and its metadata, the editable wheel a ``.pth`` file naming this folder, and the
source distribution the folder itself. The version is the ``__version__`` of the package.
"""
from __future__ import annotations

import base64
import hashlib
import io
import re
import tarfile
import zipfile
from pathlib import Path
from typing import Any, Dict, Iterator, List, Optional, Tuple

NAME = "dlms_toolkit"
SUMMARY = "Python access (ctypes) to the DLMS/COSEM client toolkit: tessera, ferrule, sextant, parley"
REQUIRES_PYTHON = ">=3.9"
TAG = "py3-none-any"

ROOT = Path(__file__).resolve().parent.parent  # python/
PACKAGE = ROOT / NAME
ZIP_TIME = (1980, 1, 1, 0, 0, 0)  # fixed, so that the same sources give the same wheel
Settings = Optional[Dict[str, Any]]  # the frontend's config_settings, unused

__all__ = ["build_wheel", "build_editable", "build_sdist", "get_requires_for_build_wheel",
           "get_requires_for_build_editable", "get_requires_for_build_sdist",
           "prepare_metadata_for_build_wheel", "prepare_metadata_for_build_editable"]


def version() -> str:
    """The package's ``__version__``, read from its source without importing it."""
    text = (PACKAGE / "__init__.py").read_text(encoding="utf-8")
    found = re.search(r'^__version__ = "([^"]+)"$', text, re.M)
    if found is None:
        raise RuntimeError(f"no __version__ in {PACKAGE / '__init__.py'}")
    return found.group(1)


def metadata() -> str:
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version()}\nSummary: {SUMMARY}\n"
            f"Requires-Python: {REQUIRES_PYTHON}\nLicense: MIT\n")


def dist_info() -> str:
    return f"{NAME}-{version()}.dist-info"


def package_files() -> Iterator[Tuple[str, Path]]:
    """(name in the archive, source file) for every file of the package, caches left out."""
    for path in sorted(PACKAGE.rglob("*")):
        if path.is_file() and "__pycache__" not in path.parts and path.suffix not in (".pyc", ".pyo"):
            yield path.relative_to(ROOT).as_posix(), path


def metadata_files() -> List[Tuple[str, bytes]]:
    wheel = f"Wheel-Version: 1.0\nGenerator: {NAME}_build\nRoot-Is-Purelib: true\nTag: {TAG}\n"
    return [(f"{dist_info()}/METADATA", metadata().encode()), (f"{dist_info()}/WHEEL", wheel.encode()),
            (f"{dist_info()}/top_level.txt", f"{NAME}\n".encode())]


def record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def write_wheel(wheel_directory: str, entries: List[Tuple[str, bytes]]) -> str:
    """Writes the entries, the metadata and the RECORD into a wheel; returns its file name."""
    entries = entries + metadata_files()
    record = "".join(record_line(name, data) + "\n" for name, data in entries) + f"{dist_info()}/RECORD,,\n"
    entries.append((f"{dist_info()}/RECORD", record.encode()))
    file_name = f"{NAME}-{version()}-{TAG}.whl"
    with zipfile.ZipFile(Path(wheel_directory) / file_name, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    return file_name


def write_metadata(metadata_directory: str) -> str:
    for name, data in metadata_files():
        target = Path(metadata_directory) / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    return dist_info()


def build_wheel(wheel_directory: str, config_settings: Settings = None,
                metadata_directory: Optional[str] = None) -> str:
    """The wheel: the package's files and its metadata."""
    return write_wheel(wheel_directory, [(name, path.read_bytes()) for name, path in package_files()])


def build_editable(wheel_directory: str, config_settings: Settings = None,
                   metadata_directory: Optional[str] = None) -> str:
    """The editable wheel: a .pth file that puts this folder (``python/``) on ``sys.path``, so the
    installed package is the checkout's and finds the checkout's libraries."""
    return write_wheel(wheel_directory, [(f"__editable__.{NAME}.pth", f"{ROOT}\n".encode())])


def build_sdist(sdist_directory: str, config_settings: Settings = None) -> str:
    """The source distribution: PKG-INFO, pyproject.toml, the backend and the package."""
    base = f"{NAME}-{version()}"
    files = [("pyproject.toml", ROOT / "pyproject.toml"), ("_backend/dlms_toolkit_build.py", Path(__file__))]
    files += list(package_files())
    file_name = f"{base}.tar.gz"
    with tarfile.open(Path(sdist_directory) / file_name, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        entries = [("PKG-INFO", metadata().encode())] + [(name, path.read_bytes()) for name, path in files]
        for name, data in entries:
            info = tarfile.TarInfo(f"{base}/{name}")
            info.size, info.mode, info.mtime = len(data), 0o644, 0
            archive.addfile(info, io.BytesIO(data))
    return file_name


def prepare_metadata_for_build_wheel(metadata_directory: str, config_settings: Settings = None) -> str:
    return write_metadata(metadata_directory)


def prepare_metadata_for_build_editable(metadata_directory: str, config_settings: Settings = None) -> str:
    return write_metadata(metadata_directory)


def get_requires_for_build_wheel(config_settings: Settings = None) -> List[str]:
    return []


def get_requires_for_build_editable(config_settings: Settings = None) -> List[str]:
    return []


def get_requires_for_build_sdist(config_settings: Settings = None) -> List[str]:
    return []
