#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the three shared libraries in Release mode into build-release/lib and installs them with their
# headers, pkg-config files and CMake package.
#   tools/build.sh            install under ./dist (of the checkout)
#   tools/build.sh PREFIX     install under PREFIX; a relative PREFIX is taken from the folder you call from
# Only what building needs is installed on the machine (tools/deps.sh build); the test command brings
# the rest.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
prefix=${1:-$root/dist}
case "$prefix" in
    /*) ;;
    *) prefix=$caller/$prefix ;;
esac
bash tools/deps.sh build
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DDLMS_BUILD_TESTS=OFF -DDLMS_BUILD_BENCH=OFF
cmake --build build-release
cmake --install build-release
echo "built into $root/build-release/lib, installed under $prefix:"
ls "$prefix"/lib*/lib*.so* 2>/dev/null || true
