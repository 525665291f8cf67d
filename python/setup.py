"""Installs the dlms_toolkit package: `pip install ./python` (works offline with the system's setuptools).

The package holds no compiled code: it loads libtessera, libferrule and libsextant at run time (see
dlms_toolkit/_library.py for where it looks).
"""
from setuptools import setup

setup(
    name="dlms_toolkit",
    version="0.1.0",
    description="Python access (ctypes) to the DLMS/COSEM client toolkit: tessera, ferrule, sextant",
    license="MIT",
    packages=["dlms_toolkit"],
    package_data={"dlms_toolkit": ["py.typed"]},
    python_requires=">=3.8",
    zip_safe=False,
)
