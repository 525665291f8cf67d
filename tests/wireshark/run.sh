#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wireshark plugin read by tshark, one case per call:
#   run.sh CASE DLMS DLMS_METER TRACE2PCAP PLUGIN [BUILD_DIR]
# Captures come from real traffic between dlms and dlms-meter (the trace of `dlms --trace` turned into
# a capture by TRACE2PCAP) or from traces written here for the forms the meter does not send.
# tshark ignores personal plugins when run as root, so as root it runs as nobody, with a world-writable
# HOME whose personal plugin folder holds the plugin. Exit status 77: skipped.
set -euo pipefail
case_name=$1 dlms=$2 meter=$3 trace2pcap=$4 plugin=${5:-} build=${6:-}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v tshark >/dev/null || skip "tshark is not installed (tools/deps.sh test installs it)"
command -v editcap >/dev/null || skip "editcap is not installed"
[ -n "$plugin" ] && [ -f "$plugin" ] || skip "the plugin was not built (libwireshark-dev missing)"

work=$(mktemp -d /tmp/dlms-wireshark.XXXXXX)
meter_pid=""
cleanup() {
    [ -n "$meter_pid" ] && kill "$meter_pid" 2>/dev/null && wait "$meter_pid" 2>/dev/null
    [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
abi=$(tshark --version 2>/dev/null | sed -n 's/^TShark (Wireshark) \([0-9]*\.[0-9]*\).*/\1/p')
mkdir -p "$work/home/.local/lib/wireshark/plugins/$abi/epan" "$work/state"
cp "$plugin" "$work/home/.local/lib/wireshark/plugins/$abi/epan/dlms.so"
# The libraries the plugin loads, beside it in the scratch folder: the build tree may sit in a folder
# that tshark, run as nobody, cannot enter (a home, or a private temporary folder).
libs=$work/lib
mkdir -p "$libs"
cp -P "$(dirname "$dlms")"/../lib/lib*.so* "$libs/"
chmod -R a+rwX "$work"
export XDG_STATE_HOME=$work/state

# The demonstration keys; both sides use them. The meter's system title is its default.
export DLMS_EK=000102030405060708090A0B0C0D0E0F DLMS_AK=D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF
client_title=4D4D4D0000BC614E meter_title=4D4D4D0000000001
password=12345678
password_hex=3132333435363738
keys=(-o "uat:dlms_keys:\"$client_title\",\"$DLMS_EK\",\"$DLMS_AK\""
      -o "uat:dlms_keys:\"$meter_title\",\"$DLMS_EK\",\"$DLMS_AK\"")
user0=(-o 'uat:user_dlts:"User 0 (DLT=147)","dlms.hdlc","0","","0",""')

# DLMS_TSHARK_PRELOAD: the sanitizer runtime a sanitized plugin needs loaded first (tshark's own
# leaks at exit are not the plugin's, so leak detection is off).
tshark_env=() # the environment tshark runs with
[ -n "${DLMS_TSHARK_PRELOAD:-}" ] && tshark_env=(LD_PRELOAD="$DLMS_TSHARK_PRELOAD" ASAN_OPTIONS=detect_leaks=0)
ts() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" ${libs:+LD_LIBRARY_PATH="$libs"} \
            "${tshark_env[@]}" tshark "$@"
    else
        env HOME="$work/home" ${libs:+LD_LIBRARY_PATH="$libs"} "${tshark_env[@]}" tshark "$@"
    fi
}

# meter LINK OPTIONS...: starts dlms-meter (LINK pty, tcp or wrapper) and sets `link` to the
# matching options of dlms.
meter() {
    local kind=$1
    shift
    local channel=(--pty)
    [ "$kind" = pty ] || channel=(--tcp 0)
    [ "$kind" = wrapper ] && channel+=(--wrapper)
    "$meter" "${channel[@]}" --ek "$DLMS_EK" --ak "$DLMS_AK" "$@" >"$work/meter.out" 2>"$work/meter.err" &
    meter_pid=$!
    for _ in $(seq 100); do [ -s "$work/meter.out" ] && break; sleep 0.05; done
    local where
    where=$(head -n1 "$work/meter.out")
    [ -n "$where" ] || fail "the meter did not start: $(cat "$work/meter.err")"
    case "$kind" in
        pty) link=(--device "$where") ;;
        tcp) link=(--tcp "127.0.0.1:$where") ;;
        wrapper) link=(--tcp "127.0.0.1:$where" --wrapper) ;;
    esac
}
stop_meter() { kill "$meter_pid"; wait "$meter_pid" 2>/dev/null || true; meter_pid=""; }

# read_into TRACE ARGS...: one dlms read with the link of the running meter, its trace appended.
read_into() {
    local trace=$1
    shift
    "$dlms" read "${link[@]}" "$@" --trace >>"$work/read.out" 2>>"$trace" || fail "dlms read $*: $(tail -n3 "$trace")"
}

# capture KIND TRACE PCAP: the capture of a trace (kind tcp, serial or upper).
capture() {
    "$trace2pcap" "$1" "$2" "$3" --secret "$password_hex" || fail "no capture from $2"
    chmod a+r "$3"
}

# expect TEXT FILE WHAT / expect_not TEXT FILE WHAT
expect() { grep -qF -- "$1" "$2" || fail "$3: no \"$1\" in $(head -c 3000 "$2")"; }
expect_not() { ! grep -qF -- "$1" "$2" || fail "$3: \"$1\" should not appear"; }
# frames FILTER PCAP ARGS...: the numbers of the frames a display filter selects, one line
frames() {
    local filter=$1 pcap=$2
    shift 2
    ts -r "$pcap" "$@" -Y "$filter" -T fields -e frame.number | tr '\n' ' ' | sed 's/ $//'
}

clock=(--obis 0.0.1.0.0.255 --class 8 --attr 2)
register=(--obis 1.0.1.8.0.255 --class 3 --attr 2)
profile=(--obis 1.0.99.1.0.255 --class 7 --attr 2)

case "$case_name" in
wrapper)
    # Low-level security; the profile in one APDU of about 5.6 KB spans four TCP segments.
    meter wrapper --auth low --password "$password" --max-pdu 8000
    read_into "$work/trace" --auth low --password "$password" "${clock[@]}"
    read_into "$work/trace" --auth low --password "$password" "${profile[@]}"
    stop_meter
    capture tcp "$work/trace" "$work/c.pcap"
    # tshark checks the capture writer's IPv4 and TCP checksums (status 0 bad, 1 good)
    checks=(-o tcp.check_checksum:TRUE -o ip.check_checksum:TRUE)
    [ -z "$(frames 'tcp.checksum.status == 0 || ip.checksum.status == 0' "$work/c.pcap" "${checks[@]}")" ] ||
        fail "bad checksums in the capture"
    [ "$(frames 'tcp.checksum.status == 1 && ip.checksum.status == 1' "$work/c.pcap" "${checks[@]}")" = \
      "$(frames tcp "$work/c.pcap")" ] || fail "unchecked checksums in the capture"
    ts -r "$work/c.pcap" -Y dlms -T fields -e dlms.pdu_type -e dlms.obis -e dlms.result >"$work/fields"
    cat "$work/fields"
    expect "$(printf 'AssociationRequest\t\t')" "$work/fields" "AARQ"
    expect "$(printf 'AssociationResponse\t\t')" "$work/fields" "AARE"
    expect "$(printf 'GetRequest\t0.0.1.0.0.255\t')" "$work/fields" "clock request"
    expect "$(printf 'GetRequest\t1.0.99.1.0.255\t')" "$work/fields" "profile request"
    expect "$(printf 'GetResponse\t\tSuccess')" "$work/fields" "responses"
    expect ReleaseResponse "$work/fields" "RLRE"
    ts -r "$work/c.pcap" -V -Y dlms >"$work/verbose"
    expect 'MechanismName Value="LOW_SECURITY"' "$work/verbose" "tree"
    expect "CallingAuthenticationValue Value=\"$password_hex\"" "$work/verbose" "tree"
    expect 'InstanceId Value="0000010000FF"' "$work/verbose" "tree"
    expect '[OBIS code: 0.0.1.0.0.255]' "$work/verbose" "tree"
    expect 'Array Qty="F0"' "$work/verbose" "the reassembled profile"
    expect 'Source wPort: 16' "$work/verbose" "wrapper header"
    by_xml=$(frames 'dlms.xml contains "0000010000FF"' "$work/c.pcap")
    [ "$by_xml" = "$(frames 'dlms.obis == "0.0.1.0.0.255"' "$work/c.pcap")" ] ||
        fail "dlms.xml and dlms.obis select different frames"
    [ "$(frames 'dlms.xml contains "0000010000FF"' "$work/c.pcap" | wc -w)" = 1 ] || fail "one clock request"
    [ "$(frames 'dlms.xml contains "Qty=\"F0\""' "$work/c.pcap" | wc -w)" = 1 ] || fail "one profile response"
    # The port is a preference; Decode As replaces the dissector
    [ -z "$(frames dlms "$work/c.pcap" -o dlms.tcp_ports:4058)" ] || fail "dlms.tcp_ports"
    [ -z "$(frames dlms "$work/c.pcap" -d tcp.port==4059,data)" ] || fail "Decode As data"
    ;;
hdlc_tcp | hdlc_pty)
    # HDLC over TCP and over a pty; the profile in 128-byte information fields, segmented.
    kind=tcp server=(--server 1)
    [ "$case_name" = hdlc_pty ] && kind=pty server=(--server 1/17)
    meter "$kind" "${server[@]}" --auth hls-gmac --max-info 128 --max-pdu 8000
    read_into "$work/trace" "${server[@]}" --auth hls-gmac --systitle "$client_title" "${register[@]}"
    read_into "$work/trace" "${server[@]}" --auth hls-gmac --systitle "$client_title" "${profile[@]}"
    stop_meter
    capture serial "$work/trace" "$work/c.pcap"
    capture upper "$work/trace" "$work/u.pcap"
    fields=(-T fields -e dlms.hdlc.kind -e dlms.hdlc.client -e dlms.hdlc.server_upper -e dlms.hdlc.server_lower
            -e dlms.pdu_type -e dlms.obis -e dlms.result)
    ts -r "$work/c.pcap" "${user0[@]}" "${fields[@]}" >"$work/fields"
    ts -r "$work/u.pcap" "${fields[@]}" >"$work/upper-fields"
    cat "$work/fields"
    cmp -s "$work/fields" "$work/upper-fields" ||
        fail "USER0 and upper-PDU forms differ: $(diff "$work/fields" "$work/upper-fields")"
    lower=""
    [ "$kind" = pty ] && lower=17
    expect "$(printf '7\t16\t1\t%s\t' "$lower")" "$work/fields" "SNRM from client 16 to server 1"
    expect "$(printf '8\t16\t1\t%s\t' "$lower")" "$work/fields" "UA"
    expect "$(printf '1\t16\t1\t%s\tActionRequest\t0.0.40.0.0.255' "$lower")" "$work/fields" "reply_to_HLS_authentication"
    expect "$(printf 'GetRequest\t1.0.1.8.0.255')" "$work/fields" "register request"
    expect "$(printf 'ActionResponse\t\tSuccess')" "$work/fields" "HLS accepted"
    ts -r "$work/c.pcap" "${user0[@]}" -V >"$work/verbose"
    expect 'MechanismName Value="HIGH_SECURITY_GMAC"' "$work/verbose" "tree"
    expect '[HCS status: Good]' "$work/verbose" "HCS"
    expect '[FCS status: Good]' "$work/verbose" "FCS"
    expect_not 'Status: Bad]' "$work/verbose" "check sequences"
    expect 'Source LSAP: from the server (0xe7)' "$work/verbose" "LLC"
    expect '.... 1... .... .... = Segmented: True' "$work/verbose" "segmentation bit"
    expect 'Maximum information field length, receive: 128' "$work/verbose" "UA parameters"
    expect '[Reassembled length:' "$work/verbose" "reassembly"
    expect 'Array Qty="F0"' "$work/verbose" "the reassembled profile"
    [ "$(frames 'dlms.xml contains "Qty=\"F0\""' "$work/c.pcap" "${user0[@]}" | wc -w)" = 1 ] || fail "one profile response"
    ;;
ciphered_wrapper | ciphered_pty)
    kind=wrapper
    [ "$case_name" = ciphered_pty ] && kind=pty
    meter "$kind" --ciphered --auth hls-gmac
    read_into "$work/trace" --ciphered --auth hls-gmac --systitle "$client_title" "${clock[@]}"
    stop_meter
    pcap_kind=tcp opts=()
    [ "$kind" = pty ] && pcap_kind=serial opts=("${user0[@]}")
    capture "$pcap_kind" "$work/trace" "$work/c.pcap"
    ts -r "$work/c.pcap" "${opts[@]}" "${keys[@]}" -Y dlms.apdu -T fields -e dlms.pdu_type -e dlms.obis -e dlms.result \
        >"$work/fields"
    cat "$work/fields"
    expect "$(printf 'AssociationRequest,InitiateRequest\t')" "$work/fields" "ciphered InitiateRequest"
    expect "$(printf 'AssociationResponse,InitiateResponse\t')" "$work/fields" "ciphered InitiateResponse"
    expect "$(printf 'glo_GetRequest,GetRequest\t0.0.1.0.0.255')" "$work/fields" "deciphered request"
    expect "$(printf 'glo_GetResponse,GetResponse\t\tSuccess')" "$work/fields" "deciphered response"
    # two passes (as the GUI dissects again): the second takes the titles each frame had on the first
    ts -r "$work/c.pcap" "${opts[@]}" "${keys[@]}" -2 -V >"$work/verbose"
    expect "Deciphered APDU (system title $meter_title)" "$work/verbose" "server's title from the AARE"
    expect "Deciphered APDU (system title $client_title)" "$work/verbose" "client's title from the AARQ"
    expect 'Deciphered, tag verified' "$work/verbose" "tag check"
    expect 'OctetString Value="07' "$work/verbose" "the clock's value"
    [ "$(frames 'dlms.tag_verified' "$work/c.pcap" "${opts[@]}" "${keys[@]}" | wc -w)" = 6 ] ||
        fail "six ciphered APDUs verified"
    # With the meter's row alone, the client's APDUs find no key for the title its AARQ named (they
    # would fail the tag check with the meter's row), while the meter's still open.
    ts -r "$work/c.pcap" "${opts[@]}" -o "uat:dlms_keys:\"$meter_title\",\"$DLMS_EK\",\"$DLMS_AK\"" -V >"$work/verbose"
    expect "Not deciphered: no key for system title $client_title" "$work/verbose" "client's title learnt"
    expect_not "Tag check failed" "$work/verbose" "client's title learnt"
    expect "Deciphered APDU (system title $meter_title)" "$work/verbose" "server's title"
    # Without keys: the ciphered APDUs stand as they are, with a note
    ts -r "$work/c.pcap" "${opts[@]}" -T fields -e dlms.pdu_type -e dlms.obis >"$work/nokeys"
    expect_not 0.0.1.0.0.255 "$work/nokeys" "without keys"
    [ -n "$(frames 'dlms.no_key' "$work/c.pcap" "${opts[@]}")" ] || fail "no note without keys"
    ;;
protected_forms)
    # glo-, ded- and general-glo-ciphered Get-Requests the client sent without an association in the
    # capture: the title comes from the key table (glo, ded) or the APDU (general-glo). The three
    # wrapped messages share one line, so one TCP segment.
    get=C001C100080000010000FF0200
    line="-> "
    for wrap in glo ded general-glo; do
        frame=$("$dlms" cipher --systitle "$client_title" --ic 7 --wrap "$wrap" "$get")
        line+=$(printf '000100100001%04X%s' $((${#frame} / 2)) "$frame")
    done
    echo "$line" >"$work/trace"
    # and an APDU the converter refuses (a Data value of tag 8): its text and position as an error
    echo "<- 0001000100100002FF08" >>"$work/trace"
    capture tcp "$work/trace" "$work/c.pcap"
    ts -r "$work/c.pcap" "${keys[@]}" -Y dlms -T fields -e dlms.pdu_type -e dlms.obis -e dlms.security_control \
        -e dlms.invocation_counter -e _ws.col.Info >"$work/fields"
    cat "$work/fields"
    types=glo_GetRequest,GetRequest,ded_GetRequest,GetRequest,GeneralGloCiphering,GetRequest
    obis=0.0.1.0.0.255,0.0.1.0.0.255,0.0.1.0.0.255
    expect "$(printf '%s\t%s\t0x30,0x30,0x30\t7,7,7' "$types" "$obis")" "$work/fields" "three requests in one segment"
    expect 'GetRequestNormal 0.0.1.0.0.255 class 8 attr 2 [GeneralGloCiphering]' "$work/fields" "Info"
    ts -r "$work/c.pcap" -V -Y dlms.conversion_failed >"$work/verbose"
    expect '[Expert Info (Error/Malformed): Conversion failed at byte 2: T_Data : illegal Tag 8]' "$work/verbose" \
        "conversion failure"
    ;;
udp_and_ports)
    # UDP on a port of no dissector: Decode As or the port preference brings the wrapper's. The
    # client's datagram holds two wrapped requests.
    printf -- '-> %s%s\n<- %s\n' 000100100001000DC001C100080000010000FF0200 000100100001000DC001C200030100010800FF0200 \
        000100010010000AC401C100060000007B >"$work/trace"
    capture udp:4060 "$work/trace" "$work/c.pcap"
    [ -z "$(frames dlms "$work/c.pcap")" ] || fail "dlms on port 4060 by default"
    for choice in "-d udp.port==4060,dlms" "-o dlms.udp_ports:4059,4060"; do
        # shellcheck disable=SC2086 # the option and its value
        ts -r "$work/c.pcap" $choice -T fields -e dlms.pdu_type -e dlms.obis -e dlms.invoke_id -e dlms.result \
            -e dlms.wrapper.length >"$work/fields"
        cat "$work/fields"
        expect "$(printf 'GetRequest,GetRequest\t0.0.1.0.0.255,1.0.1.8.0.255\t1,2\t\t13,13')" "$work/fields" "$choice"
        expect "$(printf 'GetResponse\t\t1\tSuccess\t10')" "$work/fields" "$choice"
    done
    ;;
dlms_pcap)
    # The captures dlms itself writes (--pcap): the wrapper as TCP, HDLC over a pty as USER0 frames;
    # a capture that cannot be written fails the run.
    for kind in wrapper pty; do
        meter "$kind" --ciphered --auth hls-gmac --max-pdu 512
        "$dlms" read "${link[@]}" --ciphered --auth hls-gmac --systitle "$client_title" "${profile[@]}" \
            --pcap "$work/$kind.pcap" >/dev/null 2>"$work/err" || fail "dlms read --pcap: $(cat "$work/err")"
        stop_meter
        chmod a+r "$work/$kind.pcap"
        opts=()
        [ "$kind" = pty ] && opts=("${user0[@]}")
        ts -r "$work/$kind.pcap" "${opts[@]}" "${keys[@]}" -Y dlms.apdu -T fields -e dlms.pdu_type -e dlms.obis \
            -e dlms.result >"$work/fields"
        expect "$(printf 'glo_GetRequest,GetRequest\t1.0.99.1.0.255')" "$work/fields" "$kind: deciphered request"
        expect 'glo_GetResponse,GetResponse' "$work/fields" "$kind: deciphered blocks"
        expect ReleaseResponse "$work/fields" "$kind: release"
        ts -r "$work/$kind.pcap" "${opts[@]}" "${keys[@]}" -V >"$work/verbose"
        expect_not 'Status: Bad]' "$work/verbose" "$kind: check sequences"
        expect 'Deciphered, tag verified' "$work/verbose" "$kind: tag check"
    done
    meter wrapper
    if "$dlms" read "${link[@]}" "${clock[@]}" --pcap /dev/full >/dev/null 2>"$work/err"; then
        fail "a capture on a full disk passed"
    fi
    expect "capture" "$work/err" "the full disk named"
    stop_meter
    ;;
installed)
    # The installed tree: the plugin in lib/wireshark/plugins/<abi>/epan finds the libraries in lib/.
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    chmod -R a+rX "$work/prefix"
    rm "$work/home/.local/lib/wireshark/plugins/$abi/epan/dlms.so"
    installed=$work/prefix/lib/wireshark/plugins/$abi/epan/dlms.so
    [ -f "$installed" ] || fail "no $installed"
    printf -- '-> 000100100001000DC001C100080000010000FF0200\n' >"$work/trace"
    capture tcp "$work/trace" "$work/c.pcap"
    # the folder replaces the global one, and the personal one is empty: only the installed plugin,
    # which finds the installed libraries by itself
    tshark_env+=(WIRESHARK_PLUGIN_DIR="$work/prefix/lib/wireshark/plugins")
    libs=""
    ts -r "$work/c.pcap" -T fields -e dlms.pdu_type -e dlms.obis >"$work/fields" 2>&1
    expect "$(printf 'GetRequest\t0.0.1.0.0.255')" "$work/fields" "the installed plugin"
    ;;
bad_fcs_and_key)
    meter pty --ciphered --auth hls-gmac
    read_into "$work/trace" --ciphered --auth hls-gmac --systitle "$client_title" "${clock[@]}"
    stop_meter
    # The first byte of the FCS of the first frame with information (the AARQ) changed.
    awk 'done || !/^-> 7EA0[0-9A-F][0-9A-F]/ || length($2) <= 20 { print; next }
         { n = length($2); b = substr($2, n - 5, 2); c = (b == "00") ? "01" : "00"
           print $1 " " substr($2, 1, n - 6) c substr($2, n - 3); done = 1 }' "$work/trace" >"$work/bad"
    capture serial "$work/bad" "$work/c.pcap"
    ts -r "$work/c.pcap" "${user0[@]}" "${keys[@]}" -V >"$work/verbose"
    expect '[Expert Info (Error/Checksum): Bad FCS [should be 0x' "$work/verbose" "FCS"
    expect '[FCS status: Bad]' "$work/verbose" "FCS"
    [ "$(frames 'dlms.hdlc.bad_fcs' "$work/c.pcap" "${user0[@]}" | wc -w)" = 1 ] || fail "exactly one bad FCS"
    [ -z "$(frames 'dlms.hdlc.bad_hcs' "$work/c.pcap" "${user0[@]}")" ] || fail "no bad HCS"
    # A wrong EK for the meter's title: its APDUs fail the tag check; the client's still open.
    wrong=(-o "uat:dlms_keys:\"$client_title\",\"$DLMS_EK\",\"$DLMS_AK\""
           -o "uat:dlms_keys:\"$meter_title\",\"00112233445566778899AABBCCDDEEFF\",\"$DLMS_AK\"")
    ts -r "$work/c.pcap" "${user0[@]}" "${wrong[@]}" -V >"$work/verbose"
    expect "[Expert Info (Warning/Decryption): Tag check failed: wrong key or system title (system title $meter_title)]" \
        "$work/verbose" "wrong key"
    [ "$(frames 'dlms.tag_failed' "$work/c.pcap" "${user0[@]}" "${wrong[@]}" | wc -w)" = 3 ] || fail "three responses fail"
    [ -z "$(frames 'dlms.tag_failed && dlms.llc.ssap == 0xe6' "$work/c.pcap" "${user0[@]}" "${wrong[@]}")" ] ||
        fail "the client's requests still deciphered"
    ;;
fuzz)
    # HDLC captures of several sessions (USER0), mutated by editcap -E, dissected with every check of
    # Wireshark's armed: a dissector bug aborts tshark.
    meter pty --ciphered --auth hls-gmac --max-info 64
    read_into "$work/trace" --ciphered --auth hls-gmac --systitle "$client_title" "${profile[@]}"
    stop_meter
    meter pty --auth low --password "$password"
    read_into "$work/trace" --auth low --password "$password" "${clock[@]}"
    stop_meter
    capture serial "$work/trace" "$work/c.pcap"
    export WIRESHARK_ABORT_ON_DISSECTOR_BUG=1
    for seed in $(seq 1 16); do
        for rate in 0.02 0.1; do
            editcap -E "$rate" --seed "$seed" "$work/c.pcap" "$work/m.pcap" 2>/dev/null
            chmod a+r "$work/m.pcap"
            ts -r "$work/m.pcap" "${user0[@]}" "${keys[@]}" -V >/dev/null 2>"$work/err" ||
                fail "tshark failed on seed $seed rate $rate: $(tail -n5 "$work/err")"
        done
    done
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
