#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the README's compile command as written, against a tree installed the way tools/build.sh
installs it, and starts the program it builds without any library path in the environment.

usage: run_readme_compile_command.py README.md BUILD_DIR SCRATCH

The command is the ```sh block whose first line starts with "cc "; the program is the README's first
```c block, saved as example.c; `cmake --install BUILD_DIR --prefix SCRATCH/dist` stands in for
tools/build.sh (same layout). Every line of the block runs with bash in SCRATCH.
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path


def main():
    readme, build, scratch = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    text = readme.read_text()
    commands = [b for b in re.findall(r"^```sh\n(.*?)^```", text, re.M | re.S) if b.startswith("cc ")]
    programs = re.findall(r"^```c\n(.*?)^```", text, re.M | re.S)
    if len(commands) != 1 or not programs:
        print("the README has no single ```sh block starting with 'cc ', or no C example")
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    (scratch / "example.c").write_text(programs[0])
    install = subprocess.run([os.environ.get("CMAKE", "cmake"), "--install", str(build), "--prefix",
                              str(scratch / "dist")], capture_output=True, text=True)
    if install.returncode != 0:
        print(install.stdout, install.stderr)
        return 1
    env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "DLMS_LIB_DIR")}
    for line in commands[0].splitlines():
        if not line.strip():
            continue
        print("+", line, flush=True)
        run = subprocess.run(["bash", "-c", line], cwd=scratch, env=env, capture_output=True, text=True, timeout=120)
        print(run.stdout + run.stderr, flush=True)
        if run.returncode != 0:
            print(f"failed with exit {run.returncode}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
