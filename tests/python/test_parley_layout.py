# SPDX-License-Identifier: MIT
"""The ctypes records of dlms_toolkit._parley against include/parley.h: a C program compiled by the test
prints each record's size and each field's offset, which must be those ctypes computes (a field missed,
added or of another width changes a size or an offset, and parley would read the settings wrongly)."""
import ctypes
import os
import subprocess
import tempfile
import unittest

from dlms_toolkit import _parley

RECORDS = {"ParleyResult": _parley.Result, "ParleySettings": _parley.Settings,
           "ParleySelection": _parley.Selection, "ParleyItem": _parley.Item, "ParleyTraceEvent": _parley.TraceEvent}


def c_program():
    lines = ["#include <stddef.h>", "#include <stdio.h>", "#include <parley.h>", "int main(void) {"]
    for c_name, record in RECORDS.items():
        lines.append(f'    printf("{c_name} %zu\\n", sizeof({c_name}));')
        for field, _ in record._fields_:
            lines.append(f'    printf("{c_name}.{field} %zu\\n", offsetof({c_name}, {field}));')
    lines += ["    return 0;", "}"]
    return "\n".join(lines)


def python_layout():
    out = []
    for c_name, record in RECORDS.items():
        out.append(f"{c_name} {ctypes.sizeof(record)}")
        out += [f"{c_name}.{field} {getattr(record, field).offset}" for field, _ in record._fields_]
    return out


class Layout(unittest.TestCase):
    def test_the_records_match_the_header(self):
        with tempfile.TemporaryDirectory() as work:
            source, program = os.path.join(work, "layout.c"), os.path.join(work, "layout")
            with open(source, "w") as f:
                f.write(c_program())
            subprocess.run([os.environ.get("CC") or "cc", "-std=c99", "-Wall", "-Werror", "-I",
                            os.environ["DLMS_INCLUDE_DIR"], source, "-o", program], check=True)
            printed = subprocess.run([program], capture_output=True, text=True, check=True).stdout.split("\n")
        self.assertEqual([line for line in printed if line], python_layout())


if __name__ == "__main__":
    unittest.main()
