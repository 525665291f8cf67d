#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How much the dlms plugin costs tshark: one large capture of wrapper traffic (real sessions of dlms
# against dlms-meter, a clock and a 5.6 KB load profile each, repeated) summarised by tshark without
# and with the plugin, alternately in the same run; medians of REPEAT runs and their ratio (goal: at
# most 1.3); then the same with -V, where the plugin builds every XML tree. Wall-clock and CPU
# seconds (user + system) are both given: on a loaded machine the CPU figures move less.
#   bench/wireshark/run.sh [BUILD_DIR] [SESSIONS] [REPEAT]     (defaults: build 400 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build} sessions=${2:-400} repeat=${3:-5}
plugin=$(ls "$build"/wireshark/plugins/*/epan/dlms.so 2>/dev/null | head -n1)
[ -n "$plugin" ] || { echo "no plugin in $build (configure with libwireshark-dev present)" >&2; exit 1; }
work=$(mktemp -d /tmp/dlms-wireshark-bench.XXXXXX)
trap 'kill "${meter_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
abi=$(tshark --version 2>/dev/null | sed -n 's/^TShark (Wireshark) \([0-9]*\.[0-9]*\).*/\1/p')
mkdir -p "$work/with/.local/lib/wireshark/plugins/$abi/epan" "$work/without" "$work/state"
cp "$plugin" "$work/with/.local/lib/wireshark/plugins/$abi/epan/"
export XDG_STATE_HOME=$work/state

"$build/bin/dlms-meter" --tcp 0 --wrapper --max-pdu 8000 >"$work/meter.out" &
meter_pid=$!
for _ in $(seq 100); do [ -s "$work/meter.out" ] && break; sleep 0.05; done
port=$(head -n1 "$work/meter.out")
for obis in 0.0.1.0.0.255:8 1.0.99.1.0.255:7; do
    "$build/bin/dlms" read --tcp "127.0.0.1:$port" --wrapper --obis "${obis%:*}" --class "${obis#*:}" --trace \
        >/dev/null 2>>"$work/session"
done
kill "$meter_pid"
for _ in $(seq "$sessions"); do cat "$work/session"; done >"$work/trace"
"$build/tests/wireshark/dlms_trace2pcap" tcp "$work/trace" "$work/big.pcap"
chmod -R a+rwX "$work"

ts() { # HOME, then tshark's arguments; as nobody when root, since root ignores personal plugins
    local home=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" tshark "$@"
    else
        env HOME="$home" tshark "$@"
    fi
}
# seconds HOME ARGS...: the wall-clock and the CPU (user + system) seconds of one tshark run
seconds() {
    local TIMEFORMAT='%R %U %S' times
    times=$({ time ts "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ print $1, $2 + $3 }' <<<"$times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ts "$work/with" -r "$work/big.pcap" -Y dlms -T fields -e frame.number | wc -l >"$work/dlms-frames"
# measure NAME ARGS...: medians without and with the plugin, wall clock and CPU, and their ratios
measure() {
    local name=$1
    shift
    : >"$work/t-without" && : >"$work/t-with"
    for _ in $(seq "$repeat"); do
        seconds "$work/without" -r "$work/big.pcap" "$@" >>"$work/t-without"
        seconds "$work/with" -r "$work/big.pcap" "$@" >>"$work/t-with"
    done
    local column kind without with
    for column in 1 2; do
        kind=wall
        [ "$column" = 2 ] && kind=CPU
        without=$(cut -d' ' -f"$column" "$work/t-without" | median)
        with=$(cut -d' ' -f"$column" "$work/t-with" | median)
        echo "$name, $kind, median of $repeat: without the plugin ${without} s, with it ${with} s," \
            "ratio $(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a / b }')"
    done
}
echo "capture: $(stat -c %s "$work/big.pcap") bytes, $(ts "$work/without" -r "$work/big.pcap" | wc -l) packets, $(cat "$work/dlms-frames") with DLMS"
measure "tshark summary (goal: ratio at most 1.3)"
measure "tshark -V (every tree built)" -V
