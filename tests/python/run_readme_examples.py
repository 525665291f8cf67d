#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs every fenced ```python or ```c block of Markdown files as a program of its own.

usage: run_readme_examples.py python|c README.md [docs/page.md ...]

Python blocks run with the interpreter that runs this script (the test command puts the checkout's
python/ folder on PYTHONPATH, so they import the dlms_toolkit package as installed users do); C blocks are compiled as C99 with
-Wall -Wextra -Werror against DLMS_INCLUDE_DIR and linked against every library in DLMS_LIB_DIR.
A block fenced as ```c norun or ```python norun (it needs hardware) is only compiled. A block fenced as
```c meter runs with the arguments 127.0.0.1 and the port of a simulated meter (DLMS_METER, the path of
dlms-meter) started for it in wrapper mode. A block fenced as ```python meter OPTIONS runs against a
dlms-meter started as `dlms-meter --tcp 0 OPTIONS` (or, with --pty among the options, `dlms-meter
OPTIONS`), the meter's address put in place of the one the block names: the port 4059 becomes the
meter's port, the device /dev/ttyUSB0 its pseudo-terminal.
A block fails when it does not compile or exits non-zero. Prints 'N passed, N failed'.
"""
import contextlib
import os
import re
import shlex
import subprocess
import sys
import tempfile


def blocks(text, lang):
    """(code, how) for each block of the language; how is 'run', 'norun' or 'meter' and its options."""
    return [(code, info.strip() or "run")
            for info, code in re.findall(r"^```" + lang + r"([ \t]+norun|[ \t]+meter[^\n]*)?[ \t]*\n(.*?)^```", text,
                                         re.M | re.S)]


@contextlib.contextmanager
def started_meter(options):
    """A dlms-meter with the options (on TCP unless they name --pty); yields its port or device."""
    command = [os.environ["DLMS_METER"], *(options if "--pty" in options else ["--tcp", "0", *options])]
    meter = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    try:
        yield meter.stdout.readline().strip()
    finally:
        meter.terminate()
        meter.wait()


def run_python(code, work, how):
    path = os.path.join(work, "example.py")
    if how == "norun":
        with open(path, "w") as f:
            f.write(code)
        return subprocess.run([sys.executable, "-m", "py_compile", path], capture_output=True, text=True)
    options = shlex.split(how)[1:] if how.startswith("meter") else None
    with contextlib.ExitStack() as stack:
        if options is not None:
            address = stack.enter_context(started_meter(options))
            code = code.replace("/dev/ttyUSB0" if "--pty" in options else "4059", address)
        with open(path, "w") as f:
            f.write(code)
        return subprocess.run([sys.executable, path], capture_output=True, text=True, timeout=120)


def run_c(code, work, runs):
    src = os.path.join(work, "example.c")
    exe = os.path.join(work, "example")
    with open(src, "w") as f:
        f.write(code)
    libdir = os.environ["DLMS_LIB_DIR"]
    libs = sorted({"-l" + m.group(1) for n in os.listdir(libdir)
                   for m in [re.match(r"lib(\w+)\.so$", n)] if m})
    cc = os.environ.get("CC") or "cc"
    if runs == "norun":
        return subprocess.run([cc, "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", os.environ["DLMS_INCLUDE_DIR"],
                               "-c", src, "-o", exe + ".o"], capture_output=True, text=True, timeout=120)
    build = subprocess.run([cc, "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", os.environ["DLMS_INCLUDE_DIR"],
                            src, "-o", exe, "-L", libdir, "-Wl,-rpath," + libdir, *libs],
                           capture_output=True, text=True, timeout=120)
    if build.returncode != 0:
        return build
    if runs != "meter":
        return subprocess.run([exe], capture_output=True, text=True, timeout=120)
    with started_meter(["--wrapper"]) as port:
        return subprocess.run([exe, "127.0.0.1", port], capture_output=True, text=True, timeout=120)


def main():
    lang, pages = sys.argv[1], sys.argv[2:]
    found = []
    for page in pages:
        with open(page) as f:
            found += [(os.path.basename(page), i, code, runs) for i, (code, runs) in enumerate(blocks(f.read(), lang), 1)]
    runner = run_python if lang == "python" else run_c
    passed = failed = 0
    for page, i, code, runs in found:
        with tempfile.TemporaryDirectory() as work:
            r = runner(code, work, runs)
        if r.returncode == 0:
            passed += 1
            print(f"{page}: {lang} example {i}: ok")
        else:
            failed += 1
            print(f"{page}: {lang} example {i}: FAILED (exit {r.returncode})\n{r.stdout}\n{r.stderr}\n--- code ---\n{code}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not found else 0


if __name__ == "__main__":
    sys.exit(main())
