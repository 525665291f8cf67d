#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The toolkit's main job in one command: builds the three libraries, dlms and dlms-meter (Release),
# starts the simulated meter on a pseudo-terminal, reads its clock and its load profile with dlms
# through all three libraries (XML to PDU, glo-ciphering with HLS-GMAC, HDLC over the real tty,
# deciphering, PDU to XML), prints a short account and stops the meter. The full profile is written as
# XML and CSV into the build folder.
#   tools/demo.sh               build in ./build-demo; the build's output only when it fails
#   tools/demo.sh --verbose     show the build's output
#   BUILD=dir tools/demo.sh     another build folder
set -euo pipefail
verbose=0
for arg in "$@"; do
    case $arg in
    --verbose | -v) verbose=1 ;;
    *) echo "usage: tools/demo.sh [--verbose]" >&2; exit 1 ;;
    esac
done
cd "$(dirname "$0")/.."
build=${BUILD:-build-demo}
mkdir -p "$build"
log=$build/demo-build.log
run_build() {
    bash tools/deps.sh build &&
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDLMS_BUILD_TESTS=OFF -DDLMS_BUILD_BENCH=OFF &&
        cmake --build "$build" --target dlms dlms-meter
}
if [ "$verbose" = 1 ]; then
    run_build
else
    echo "building dlms and dlms-meter (Release) in $build ..."
    if ! run_build >"$log" 2>&1; then
        cat "$log" >&2
        echo "demo: the build failed (the output above is also in $log)" >&2
        exit 1
    fi
fi

# Keys of the simulated meter: demonstration values unless DLMS_EK / DLMS_AK are set. Both programs
# read them from the environment, so no key stands on a command line.
export DLMS_EK=${DLMS_EK:-000102030405060708090A0B0C0D0E0F}
export DLMS_AK=${DLMS_AK:-D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF}
work=$(mktemp -d)
out=$build/demo-output
mkdir -p "$out"
meter=""
cleanup() {
    if [ -n "$meter" ]; then
        kill "$meter" 2>/dev/null || true
        wait "$meter" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/dlms-meter" --pty --ciphered --auth hls-gmac --systitle 4D4D4D0000000001 >"$work/meter.out" &
meter=$!
for _ in $(seq 100); do
    [ -s "$work/meter.out" ] && break
    sleep 0.05
done
tty=$(head -n 1 "$work/meter.out")
[ -n "$tty" ] || { echo "demo: the simulated meter did not start" >&2; exit 1; }

dlms=$build/bin/dlms
client=(--device "$tty" --ciphered --auth hls-gmac --systitle 4D4D4D0000BC614E --counter-file "$work/counters"
    --no-progress)
clock=$("$dlms" read "${client[@]}" 0-0:1.0.0.255:8:2 --format text)
"$dlms" read "${client[@]}" 1-0:99.1.0.255:7:2 --format xml >"$out/profile.xml"
"$dlms" read "${client[@]}" 1-0:99.1.0.255:7:2 --format csv >"$out/profile.csv"
rows=$(($(wc -l <"$out/profile.csv") - 1))

echo "dlms read the simulated meter on $tty:"
echo "  link      HDLC over the pseudo-terminal at 9600 baud, client 16, server 1"
echo "  security  LN_WITH_CIPHERING (glo-ciphered, AES-128-GCM) after HIGH_SECURITY_GMAC; keys from DLMS_EK and DLMS_AK"
echo "  clock     ${clock#*: }"
echo "  profile   1-0:99.1.0*255, $rows rows ($(wc -c <"$out/profile.xml") bytes of XML, in HDLC segments and data blocks)"
echo "            columns: $(head -n 1 "$out/profile.csv")"
echo "            first:   $(sed -n 2p "$out/profile.csv")"
echo "            last:    $(tail -n 1 "$out/profile.csv")"
echo "  written   $out/profile.xml and $out/profile.csv"
