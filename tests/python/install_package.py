#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs the dlms_toolkit package the way a user does, without network, and uses it.

usage: install_package.py PACKAGE_DIR BUILD_DIR SCRATCH

For the first python3 on the PATH and, when it exists and is another interpreter, /usr/bin/python3:

1. A plain venv is created in SCRATCH (no system site packages); setuptools and wheel are removed
   from it, since the package's own build backend needs neither.
2. `pip install --no-index PACKAGE` installs a copy of the package folder (so the build leaves nothing
   in the checkout); then plain `pip install --force-reinstall PACKAGE`, which must work offline too.
3. `cmake --install BUILD_DIR --prefix <venv>` puts the libraries into the venv's prefix (what
   `tools/build.sh <venv>` does from a fresh build).
4. From a folder outside the checkout, with DLMS_LIB_DIR and PYTHONPATH unset, the venv's interpreter
   imports the installed package, which finds the libraries in its prefix and converts, protects and
   reports versions.
5. `pip install --no-index -e PACKAGE` (editable) makes the venv import the package folder itself.

Any failure fails the test: an interpreter that cannot make a venv is not replaced by another one.
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

USE = r"""
import sys, dlms_toolkit as d
venv, where = sys.argv[1], sys.argv[2]
assert d.__file__.startswith(where), (d.__file__, where)
for name in ("tessera", "ferrule", "sextant", "parley"):
    assert d.library_path(name).startswith(venv), d.library_path(name)
xml = '<Data>\r\n  <Unsigned Value="05" />\r\n</Data>'
assert d.pdu_to_xml(d.xml_to_pdu(xml)) == xml
frame = d.protect(b"\xC0\x01", bytes(8), bytes(16), bytes(16), invocation_counter=7)
assert d.unprotect(frame, bytes(8), bytes(16), bytes(16)) == b"\xC0\x01"
assert d.from_xml(d.to_xml([d.Unsigned(5), "A"])) == [5, "A"]
print(sys.version.split()[0], d.__file__, d.tessera.version(), d.ferrule.version(), d.HdlcLink.version(),
      d.Client.version())
"""


def run(*command, **kwargs):
    print("+", " ".join(map(str, command)), flush=True)
    result = subprocess.run([str(c) for c in command], capture_output=True, text=True, **kwargs)
    print(result.stdout + result.stderr, flush=True)
    if result.returncode != 0:
        sys.exit(f"failed with exit {result.returncode}")
    return result.stdout


def interpreters(env):
    """The interpreters to try: the first python3 on the PATH, and /usr/bin/python3 when it is another."""
    found = []
    for candidate in [shutil.which("python3", path=env.get("PATH")), "/usr/bin/python3"]:
        if not candidate or not Path(candidate).exists():
            continue
        # A pyenv shim or a symlink: the interpreter that actually runs.
        real = run(candidate, "-c", "import os, sys; print(os.path.realpath(sys.executable))", env=env).strip()
        if real not in [r for _, r in found]:
            found.append((candidate, real))
    if not found:
        sys.exit("no python3 on the PATH")
    return [real for _, real in found]


def install_into(python, package, build, scratch, env):
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    source = scratch / "package"
    shutil.copytree(package, source, ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    venv = scratch / "venv"
    run(python, "-m", "venv", venv, env=env)
    venv_python = venv / "bin" / "python"
    pip = [venv_python, "-m", "pip"]
    run(*pip, "uninstall", "-y", "setuptools", "wheel", env=env)
    install = [*pip, "install", "--no-cache-dir"]
    run(*install, "--no-index", source, env=env, cwd=scratch)
    run(*install, "--force-reinstall", "--no-deps", source, env=env, cwd=scratch)
    run(os.environ.get("CMAKE", "cmake"), "--install", build, "--prefix", venv, env=env)
    site = run(venv_python, "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])", env=env).strip()
    run(venv_python, "-c", USE, venv.resolve(), site, env=env, cwd=scratch)
    run(*install, "--no-index", "-e", source, env=env, cwd=scratch)
    run(venv_python, "-c", USE, venv.resolve(), source.resolve(), env=env, cwd=scratch)


def main():
    package, build, scratch = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    env = {k: v for k, v in os.environ.items()
           if k not in ("DLMS_LIB_DIR", "PYTHONPATH", "PIP_INDEX_URL", "PIP_FIND_LINKS", "VIRTUAL_ENV")}
    env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    for index, python in enumerate(interpreters(env)):
        print(f"=== {python}", flush=True)
        install_into(python, package, build, scratch / f"python{index}", env)
    return 0


if __name__ == "__main__":
    sys.exit(main())
