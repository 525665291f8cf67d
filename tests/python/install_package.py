#!/usr/bin/env python3
"""Installs the dlms_toolkit package the way a user does, without network, and uses it.

usage: install_package.py PACKAGE_DIR BUILD_DIR SCRATCH

1. A venv is created in SCRATCH with access to the system's site packages, from an interpreter that has
   setuptools, wheel and venv (this interpreter, else /usr/bin/python3).
2. `pip install --no-index --no-build-isolation PACKAGE` installs a copy of the package folder (so the
   build leaves nothing in the checkout); then plain `pip install --force-reinstall PACKAGE`, which
   must work offline as well.
3. `cmake --install BUILD_DIR --prefix <venv>` puts the libraries into the venv's prefix.
4. From a folder outside the checkout, with DLMS_LIB_DIR unset, the venv's interpreter imports the
   installed package, which finds the libraries in its prefix and converts, protects and reports versions.

Exit status 77 (skipped) when no interpreter has setuptools, wheel and venv.
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

SKIP = 77

USE = r"""
import sys, dlms_toolkit as d
venv = sys.argv[1]
assert d.__file__.startswith(venv), d.__file__
path = d.library_path("tessera")
assert path.startswith(venv), path
assert d.pdu_to_xml(d.xml_to_pdu('<Data><Unsigned Value="05" /></Data>')) == '<Data>\r\n  <Unsigned Value="05" />\r\n</Data>'
frame = d.protect(b"\xC0\x01", bytes(8), bytes(16), bytes(16), invocation_counter=7)
assert d.unprotect(frame, bytes(8), bytes(16), bytes(16)) == b"\xC0\x01"
print(path, d.tessera.version(), d.ferrule.version(), d.HdlcLink.version())
"""


def interpreter():
    probe = "import setuptools, wheel, venv, ensurepip"
    for candidate in [sys.executable, "/usr/bin/python3"]:
        if Path(candidate).exists() and subprocess.run([candidate, "-c", probe], capture_output=True).returncode == 0:
            return candidate
    return None


def run(*command, **kwargs):
    print("+", " ".join(map(str, command)), flush=True)
    result = subprocess.run([str(c) for c in command], capture_output=True, text=True, **kwargs)
    print(result.stdout + result.stderr, flush=True)
    if result.returncode != 0:
        sys.exit(f"failed with exit {result.returncode}")
    return result.stdout


def main():
    package, build, scratch = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    python = interpreter()
    if python is None:
        print("SKIP: no Python with setuptools, wheel and venv (Debian: python3-setuptools python3-wheel "
              "python3-venv; tools/deps.sh installs them for the test command)")
        return SKIP
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    source = scratch / "package"
    shutil.copytree(package, source, ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    venv = scratch / "venv"
    env = {k: v for k, v in os.environ.items() if k not in ("DLMS_LIB_DIR", "PYTHONPATH", "PIP_INDEX_URL")}
    env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    run(python, "-m", "venv", "--system-site-packages", venv, env=env)
    pip = [venv / "bin" / "python", "-m", "pip", "install", "--no-cache-dir"]
    run(*pip, "--no-index", "--no-build-isolation", source, env=env, cwd=scratch)
    run(*pip, "--force-reinstall", "--no-deps", source, env=env, cwd=scratch)
    run(os.environ.get("CMAKE", "cmake"), "--install", build, "--prefix", venv, env=env)
    run(venv / "bin" / "python", "-c", USE, venv.resolve(), env=env, cwd=scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
