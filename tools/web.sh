#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the converter for the browser into build-web/: the page (build-web/index.html, one file that
# works from file:// and from any static server) and the JavaScript module (package.json, dlms.mjs,
# dlms.d.ts, the glue and the WebAssembly), with Debian's emscripten.
#   tools/web.sh           build
#   tools/web.sh PREFIX    build, then install into PREFIX/share/dlms-toolkit/web (a relative PREFIX is
#                          taken from the folder you call from)
# Installs what is missing (tools/deps.sh web: emscripten, node, npm, chromium) and, for the browser
# test, puppeteer-core from npm into build-web/test-deps/.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash tools/deps.sh web
# Debian's emscripten finds its JavaScript dependencies (acorn) there; the machine's node may not.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$root/build-web
nice -n 5 emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDLMS_WEB_OUTPUT="$out" >/dev/null
nice -n 5 cmake --build "$out/cmake" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))"
deps=$out/test-deps
if [ ! -f "$deps/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$deps"
    # a package of its own, so that npm leaves the module's package.json above it alone
    [ -f "$deps/package.json" ] || echo '{"private": true}' >"$deps/package.json"
    npm install --prefix "$deps" --no-audit --no-fund --loglevel=error puppeteer-core@24.43.1
fi
if [ $# -gt 0 ]; then
    prefix=$1
    case "$prefix" in /*) ;; *) prefix=$caller/$prefix ;; esac
    cmake --install "$out/cmake" --prefix "$prefix"
fi
echo "built: $out/index.html"
