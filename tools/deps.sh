#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a job needs, when any is missing (apt-get, as root or through sudo).
#   tools/deps.sh build   what building the libraries needs: the compilers, CMake, Ninja
#   tools/deps.sh test    that, and what the tests, benchmarks, fuzzers and the Python package's
#                         tests need (the default; tshark and libwireshark-dev for the Wireshark plugin)
#   tools/deps.sh web     that, and what the converter in the browser needs to be built and tested:
#                         emscripten, node and npm, chromium
set -euo pipefail
job=${1:-test}
pkgs=(cmake ninja-build g++)
case "$job" in
    build) ;;
    test)
        pkgs+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libpugixml-dev
               pkg-config python3 python3-venv python3-pip mypy tshark libwireshark-dev libglib2.0-dev) ;;
    web)
        pkgs+=(emscripten nodejs chromium)
        command -v npm >/dev/null || pkgs+=(npm) ;;
    *) echo "usage: tools/deps.sh [build|test|web]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
