# SPDX-License-Identifier: MIT
"""The package's build backend (python/_backend): the wheel holds the package and a RECORD whose hashes
and sizes are those of its files; the editable wheel puts python/ on sys.path; a wheel built from the
source distribution holds the same files."""
import base64
import hashlib
import runpy
import shutil
import tarfile
import tempfile
import types
import unittest
import zipfile
from pathlib import Path

import dlms_toolkit

PYTHON = Path(dlms_toolkit.__file__).resolve().parent.parent


def load_backend(folder):
    """The backend of the package in `folder`, run as a fresh module of its own."""
    return types.SimpleNamespace(**runpy.run_path(str(folder / "_backend" / "dlms_toolkit_build.py")))


def wheel_files(path):
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


class Backend(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.work)
        self.backend = load_backend(PYTHON)
        self.info = f"dlms_toolkit-{dlms_toolkit.__version__}.dist-info"

    def test_the_wheel_and_its_record(self):
        name = self.backend.build_wheel(str(self.work))
        self.assertEqual(name, f"dlms_toolkit-{dlms_toolkit.__version__}-py3-none-any.whl")
        files = wheel_files(self.work / name)
        for required in ["dlms_toolkit/__init__.py", "dlms_toolkit/py.typed", "dlms_toolkit/client.py",
                         f"{self.info}/METADATA", f"{self.info}/WHEEL", f"{self.info}/RECORD"]:
            self.assertIn(required, files)
        self.assertFalse([n for n in files if "__pycache__" in n or n.endswith(".pyc")])
        self.assertIn(b"Requires-Python: >=3.9", files[f"{self.info}/METADATA"])
        record = [line.split(",") for line in files[f"{self.info}/RECORD"].decode().splitlines()]
        self.assertEqual(sorted(r[0] for r in record), sorted(files))
        for path, digest, size in record:
            if path.endswith("RECORD"):
                self.assertEqual((digest, size), ("", ""))
                continue
            expected = base64.urlsafe_b64encode(hashlib.sha256(files[path]).digest()).rstrip(b"=").decode()
            self.assertEqual((digest, int(size)), (f"sha256={expected}", len(files[path])), path)
        self.assertEqual(self.backend.get_requires_for_build_wheel(), [])

    def test_the_editable_wheel_names_the_folder(self):
        files = wheel_files(self.work / self.backend.build_editable(str(self.work)))
        self.assertEqual(files["__editable__.dlms_toolkit.pth"].decode().strip(), str(PYTHON))

    def test_a_wheel_from_the_source_distribution_holds_the_same_files(self):
        direct = wheel_files(self.work / self.backend.build_wheel(str(self.work)))
        sdist = self.work / "sdist"
        sdist.mkdir()
        with tarfile.open(sdist / self.backend.build_sdist(str(sdist))) as archive:
            archive.extractall(sdist, **({"filter": "data"} if hasattr(tarfile, "data_filter") else {}))
        unpacked = sdist / f"dlms_toolkit-{dlms_toolkit.__version__}"
        self.assertTrue((unpacked / "PKG-INFO").is_file())
        rebuilt_dir = self.work / "rebuilt"
        rebuilt_dir.mkdir()
        rebuilt = wheel_files(rebuilt_dir / load_backend(unpacked).build_wheel(str(rebuilt_dir)))
        self.assertEqual(rebuilt, direct)


if __name__ == "__main__":
    unittest.main()
