#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries, tests and benchmarks with warnings as errors, then runs every test.
#   tools/test.sh                 build in ./build with the default compiler
#   BUILD=dir tools/test.sh -D..  another build folder, extra CMake options
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja -DDLMS_WERROR=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE fuzz
