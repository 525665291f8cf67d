#!/usr/bin/env bash
# The toolkit's main job in one command: builds the three libraries, dlms and dlms-meter (Release),
# starts the simulated meter on a pseudo-terminal, reads its clock and its load profile with dlms
# through all three libraries (XML to PDU, glo-ciphering with HLS-GMAC, HDLC over the real tty,
# deciphering, PDU to XML), prints the XML and stops the meter.
#   tools/demo.sh               build in ./build-demo
#   BUILD=dir tools/demo.sh     another build folder
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
build=${BUILD:-build-demo}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDLMS_BUILD_TESTS=OFF -DDLMS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target dlms dlms-meter

# Keys of the simulated meter: demonstration values unless DLMS_EK / DLMS_AK are set. dlms reads them
# from the environment, so they stay out of its command line.
export DLMS_EK=${DLMS_EK:-000102030405060708090A0B0C0D0E0F}
export DLMS_AK=${DLMS_AK:-D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF}
work=$(mktemp -d)
meter=""
cleanup() {
    if [ -n "$meter" ]; then
        kill "$meter" 2>/dev/null || true
        wait "$meter" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/dlms-meter" --pty --ciphered --auth hls-gmac --systitle 4D4D4D0000000001 \
    --ek "$DLMS_EK" --ak "$DLMS_AK" >"$work/meter.out" &
meter=$!
for _ in $(seq 100); do
    [ -s "$work/meter.out" ] && break
    sleep 0.05
done
tty=$(head -n 1 "$work/meter.out")
[ -n "$tty" ] || { echo "demo: the simulated meter did not start" >&2; exit 1; }
echo "simulated meter on $tty"

client=(--device "$tty" --ciphered --auth hls-gmac --systitle 4D4D4D0000BC614E --counter-file "$work/counters")
echo "== clock 0.0.1.0.0.255, attribute 2"
"$build/bin/dlms" read "${client[@]}" --obis 0.0.1.0.0.255 --class 8 --attr 2
echo "== load profile 1.0.99.1.0.255, attribute 2"
"$build/bin/dlms" read "${client[@]}" --obis 1.0.99.1.0.255 --class 7 --attr 2
echo "== done; stopping the meter"
