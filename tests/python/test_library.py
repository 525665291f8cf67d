# SPDX-License-Identifier: MIT
"""Where dlms_toolkit looks for the libraries: DLMS_LIB_DIR alone when set, else the checkout's build
folders in their documented order, then the Python prefix, then the run-time linker."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import dlms_toolkit

PACKAGE = Path(dlms_toolkit.__file__).resolve().parent
BUILT = Path(os.environ["DLMS_LIB_DIR"])  # the freshly built libraries, given by the test command


def run(code, env_changes, pythonpath):
    env = {k: v for k, v in os.environ.items() if k != "DLMS_LIB_DIR"}
    env.update(env_changes)
    env["PYTHONPATH"] = str(pythonpath)
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)


class SearchOrder(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copytree(PACKAGE, self.tree / "python" / "dlms_toolkit")
        (self.tree / "include").mkdir()
        (self.tree / "include" / "tessera.h").touch()

    def place(self, folder):
        target = self.tree / folder
        target.mkdir(parents=True)
        for lib in BUILT.glob("lib*.so*"):
            shutil.copy(lib, target / lib.name)
        return target

    def where(self, env=None):
        r = run("import dlms_toolkit as d; print(d.library_path('tessera')); print(d.pdu_to_xml(b'\\xFF\\x00'))",
                env or {}, self.tree / "python")
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()[0]

    def test_checkout_folders_in_order(self):
        dist = self.place("dist/lib")
        self.assertEqual(self.where(), str(dist / "libtessera.so.0"))
        release = self.place("build-release/lib")
        self.assertEqual(self.where(), str(release / "libtessera.so.0"))
        build = self.place("build/lib")
        self.assertEqual(self.where(), str(build / "libtessera.so.0"))

    def test_the_variable_overrides_and_stands_alone(self):
        self.place("build/lib")
        other = self.place("elsewhere")
        self.assertEqual(self.where({"DLMS_LIB_DIR": str(other)}), str(other / "libtessera.so.0"))
        empty = self.tree / "empty"
        empty.mkdir()
        r = run("import dlms_toolkit as d\ntry:\n d.pdu_to_xml(b'\\xFF\\x00')\n"
                "except d.LibraryNotFoundError as e:\n print('\\n'.join(e.searched))",
                {"DLMS_LIB_DIR": str(empty)}, self.tree / "python")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split(), [str(empty / "libtessera.so.0"), str(empty / "libtessera.so")])

    def test_the_error_says_how_to_build_and_install_the_libraries(self):
        text = str(dlms_toolkit.LibraryNotFoundError("parley", ["/nowhere/libparley.so.0"]))
        for hint in ["/nowhere/libparley.so.0", "tools/build.sh", "tools/build.sh <venv>", "DLMS_LIB_DIR"]:
            self.assertIn(hint, text)

    def test_the_run_time_linker_comes_last(self):
        r = run("import dlms_toolkit as d; print(d.library_path('tessera'))", {}, self.tree / "python")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.strip(), "libtessera.so.0")
        linked = run("import dlms_toolkit as d; print(d.tessera.version())", {"LD_LIBRARY_PATH": str(BUILT)},
                     self.tree / "python")
        self.assertEqual(linked.returncode, 0, linked.stderr)
        self.assertTrue(linked.stdout.startswith("tessera "))


if __name__ == "__main__":
    unittest.main()
