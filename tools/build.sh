#!/usr/bin/env bash
# Builds the three shared libraries in Release mode and installs them with their headers, pkg-config
# files and CMake package.
#   tools/build.sh            install under ./dist
#   tools/build.sh /usr/local install under another prefix
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
prefix=${1:-$PWD/dist}
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DDLMS_BUILD_TESTS=OFF -DDLMS_BUILD_BENCH=OFF
cmake --build build-release
cmake --install build-release
echo "installed under $prefix:"
ls "$prefix"/lib*/lib*.so* 2>/dev/null || true
