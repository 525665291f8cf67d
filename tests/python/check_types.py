#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Type-checks the package and its build backend with mypy in strict mode, for the oldest Python the
package supports; the package ships py.typed, so its hints are part of its interface.

usage: check_types.py PYTHON_DIR       exit 77 (skipped) when mypy is not installed (Debian: mypy)
"""
import shutil
import subprocess
import sys

SKIP = 77


def main():
    mypy = shutil.which("mypy")
    if mypy is None:
        print("SKIP: mypy is not installed (Debian: apt-get install mypy)")
        return SKIP
    command = [mypy, "--python-version", "3.9", "--strict", "--cache-dir", "/dev/null", "dlms_toolkit", "_backend"]
    return subprocess.run(command, cwd=sys.argv[1]).returncode


if __name__ == "__main__":
    sys.exit(main())
