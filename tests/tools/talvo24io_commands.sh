#!/usr/bin/env bash
# talvo24-io's commands against the simulated board, which talvo-sim watches and drives through the state
# file in a runtime folder of this test's own: what each prints and its exit status, what it does to the
# board, and its one-line messages for bad input, absent devices and ports that do not drive.
source "$(dirname "$0")/simboard_lib.sh"
# run ARGS...: talvo24-io's standard output, standard error and exit status in $out, $err, $status.
run() {
    out=$("$io" "$@" 2>"$tmp/err")
    status=$?
    err=$(cat "$tmp/err")
}
# expect STATUS STDOUT STDERR-PART ARGS...: one call and all it should give. An empty STDERR-PART means
# nothing on standard error; any message is a single line.
expect() {
    local want_status=$1 want_out=$2 want_err=$3
    shift 3
    run "$@"
    [ "$status" = "$want_status" ] || fail "talvo24-io $*: status $status, not $want_status ($err)"
    [ "$out" = "$want_out" ] || fail "talvo24-io $*: printed '$out', not '$want_out'"
    if [ -z "$want_err" ]; then
        [ -z "$err" ] || fail "talvo24-io $*: said '$err'"
    else
        grep -qF -- "$want_err" <<<"$err" || fail "talvo24-io $*: said '$err', not '$want_err'"
        [ "$(wc -l <<<"$err")" = 1 ] || fail "talvo24-io $*: more than one line: $err"
    fi
}
board() { "$sim" show --once | awk -v what="$1" '$1 == what'; }
relays() { board Relays | awk '{print $NF}'; }
# The board at power-on: inputs high, relays open, nothing driving.
fresh() { "$sim" reset || fail "talvo-sim reset"; "$io" config --in A,B || fail "config --in A,B"; }

# Reading.
fresh
expect 0 $'A=0xff\nB=0xff\nC=0x00' "" get
expect 0 1 "" get A3
expect 0 0xff "" get B
expect 0 $'C5=0\nA=0xff' "" get c5 A
"$sim" set A3 0 B 0x5a
expect 0 $'A=0xf7\nB=0x5a\nC=0x00' "" get

# Writing: relays switch; a digital line of an input port does not drive, which is said and fails; one that
# already read its value proves nothing, which is said as a warning; once the port is an output it drives.
fresh
expect 0 "" "" set C2=1 C=0x81 C7=0 C0=1
expect 0 0x01 "" get C
[ "$(relays)" = 0x01 ] || fail "talvo-sim sees relays $(relays), not 0x01"
fix="talvo24-io config --out A makes it an output and turns tristate off"
expect 1 "" "talvo24-io: A3 reads 1 after writing 0: port A does not drive: it is an input, or tristate is on; $fix" set A3=0
expect 1 "" "B0 reads 1 after writing 0 (and 3 more lines of port B)" set B=0xf0 C1=1
expect 0 "" "talvo24-io: warning: A3 already read 1, so the read-back cannot tell whether port A drives it; if it is an input or tristate is on, $fix" set A3=1
expect 0 "" "warning: B0 already read 1 (and 7 more lines of port B)" set B=0xff
expect 0 0x03 "" get C
expect 0 "" "talvo24-io: port B, named by neither --out nor --in, is now an input" config --out A
expect 0 "" "" set A3=0 A=0x0f A1=0
expect 0 0x0d "" get A
# On a port that drives, a line changed and read back vouches for the others of its port.
expect 0 "" "" set A=0x0e
expect 0 "" "ports A and B, named by neither --out nor --in, are now inputs" config --tristate off

# config keeps what the lines read: a port made an output drives the level it read as an input, the relays
# stay as they were, and the tristate state floats the outputs until it is turned off again.
fresh
"$sim" set B 0x5a
"$io" set C=0x24
expect 0 "" "port A, named by neither --out nor --in, is now an input" config --out B
"$sim" set B 0x00
expect 0 0x5a "" get B
expect 0 0x24 "" get C
expect 0 "" "port A, named by neither --out nor --in, is now an input" config --out B --tristate on
expect 0 0x00 "" get B
expect 1 "" "B1 reads 0 after writing 1: port B does not drive: it is an input, or tristate is on" set B1=1
expect 0 "" "" config --out A,B --tristate off
expect 0 $'A=0xff\nB=0x00\nC=0x24' "" get
board "Port" | grep -q 'Port B   output' || fail "port B is not an output: $(board Port)"

# Devices: every index the library reports is listed; without --device a command takes the reserved index or
# the one TALVO-24 present, never a guess between several; by index only a TALVO-24 present there.
expect 0 '0  0x8032  TALVO-24  TALVO-24' "" list
export ORVUSB_SIM_DEVICES='0:0x8033:OTHER BOARD;2:0x8032:TALVO-24;12:0x8032:TALVO-24'
expect 0 $'0  0x8033  other     OTHER BOARD\n2  0x8032  TALVO-24  TALVO-24\n12  0x8032  TALVO-24  TALVO-24' "" list
"$sim" --device 2 reset
"$sim" --device 12 reset
expect 2 "" "2 TALVO-24 boards are present, at indexes 2 and 12: choose one with --device N" set C0=1
[ "$("$sim" --device 2 show --once | awk '$1 == "Relays" {print $NF}')" = 0x00 ] || fail "a guess switched device 2"
expect 0 "" "" --device 12 set C0=1
expect 0 0x01 "" --device 12 get C
expect 0 0x00 "" --device 2 get C
expect 1 "" "device 0 is \"OTHER BOARD\" (product 0x8033), not a TALVO-24" --device 0 get
expect 1 "" "no device at index 5 (talvo24-io list shows the devices present)" --device 5 set C0=1
export ORVUSB_SIM_DEVICES='0:0x8033:OTHER BOARD;12:0x8032:TALVO-24'
expect 0 0x01 "" get C
export ORVUSB_SIM_DEVICES=''
expect 0 "" "" list
expect 1 "" "no TALVO-24 found" get
unset ORVUSB_SIM_DEVICES

# Usage errors: status 2 and one line in the house form, before any device is looked for; Qt's own option
# faults too, and a negative duration is a duration fault.
export ORVUSB_SIM_DEVICES=''
see="; see talvo24-io --help"
rule="; a duration is a number with a unit (us, ms, s or min) from 1us to 7 days, such as 200ms, 1.5s or 2e-3s"
expect 2 "" "talvo24-io: unknown line or port \"A8\" (lines A0-A7, B0-B7, C0-C7; ports A, B, C)$see" get A8
expect 2 "" "talvo24-io: line A3 takes 0 or 1, not \"2\"$see" set A3=2
expect 2 "" "talvo24-io: \"200\" has no unit$rule$see" pulse C2=1 200
expect 2 "" "talvo24-io: \"-5ms\" is negative$rule$see" pulse C2=1 -5ms
expect 2 "" "talvo24-io: --duration: \"0ms\" is shorter than 1us$rule$see" watch --duration 0ms
expect 2 "" "talvo24-io: unknown option \"-d\"$see" -d 1 get
expect 2 "" "talvo24-io: --device needs a value$see" get --device
expect 2 "" "talvo24-io: unknown command \"frobnicate\" (list, get, set, config, pulse, watch, record or wait)$see" frobnicate
unset ORVUSB_SIM_DEVICES
run --version
[ "$status" = 0 ] && grep -qE '^talvo24-io [0-9]' <<<"$out" || fail "--version: $out"
run --help
[ "$status" = 0 ] && grep -q 'pulse TARGET=VALUE' <<<"$out" || fail "--help: $out"

# pulse: on for its time, then the previous value back; cut short by SIGINT or SIGTERM, it puts the value
# back all the same and says so.
# (Read with talvo24-io itself: talvo-sim's snapshot takes a quarter of a second.)
relays() { "$io" get C; }
relays_are() { [ "$(relays)" = "$1" ]; }
fresh
"$io" set C=0x10
"$io" pulse C2=1 C4=0 2s &
pulse=$!
until_true 10 relays_are 0x04 || fail "pulse: the relays are $(relays) during the pulse"
wait "$pulse" || fail "pulse ended with $?"
[ "$(relays)" = 0x10 ] || fail "pulse: the relays are $(relays) afterwards, not 0x10"
for signal in INT:130 TERM:143; do
    "$io" pulse C3=1 60s 2>"$tmp/pulse.err" &
    pulse=$!
    pids+=("$pulse")
    until_true 10 relays_are 0x18 || fail "pulse: C3 not switched on"
    kill -"${signal%:*}" "$pulse"
    wait "$pulse"
    status=$?
    [ "$status" = "${signal#*:}" ] || fail "pulse after SIG${signal%:*}: status $status"
    [ "$(relays)" = 0x10 ] || fail "pulse after SIG${signal%:*}: relays $(relays), C3 not put back"
    grep -qx 'talvo24-io: interrupted; put back C3=0' "$tmp/pulse.err" || fail "pulse: $(cat "$tmp/pulse.err")"
done

# watch: the levels first, then one line per change with its time, until the count is reached; until the
# duration is over; until Ctrl+C.
fresh
"$io" watch A3 B --count 3 >"$tmp/watch" 2>&1 &
watch=$!
pids+=("$watch")
until_true 10 test -s "$tmp/watch" || fail "watch printed nothing"
"$sim" set A3 0
until_true 10 grep -q 'A3=0' "$tmp/watch" || fail "watch did not see A3 fall"
"$sim" set B7 0 A0 0
until_true 10 grep -q 'B7=0' "$tmp/watch" || fail "watch did not see B7 fall"
"$sim" set A3 1
wait "$watch" || fail "watch ended with $?"
awk '{print $2}' "$tmp/watch" | paste -sd' ' | grep -qx 'A3=1 B=0xff A3=0 B7=0 A3=1' ||
    fail "watch printed: $(cat "$tmp/watch")"
awk 'NR <= 2 && $1 != "0.000000" { exit 1 } NR > 1 && $1 + 0 < last { exit 1 } { last = $1 + 0 }' "$tmp/watch" ||
    fail "watch's times do not start at 0 and rise: $(cat "$tmp/watch")"
expect 0 $'0.000000 C=0x00' "" watch C --duration 200ms
"$io" watch >"$tmp/watch" &
watch=$!
until_true 10 test -s "$tmp/watch" || fail "watch printed nothing"
kill -INT "$watch"
wait "$watch" || fail "watch ended by Ctrl+C with $?"

# wait: at once when the line already reads the value; on the change, talvo-sim's; the edge form takes no
# level that already holds; the timeout has a status of its own; Ctrl+C ends it at once with the signal's.
fresh
run wait A5=1
[ "$status" = 0 ] && grep -qE '^0\.[0-9]{6} A5=1$' <<<"$out" || fail "wait A5=1 on a high line: $status '$out' '$err'"
expect 3 "" "talvo24-io: A5 did not read 0 within 0.05 s" wait A5=0 --timeout 50ms
expect 3 "" "talvo24-io: no rising edge of A5 within 0.05 s" wait a5 --edge rising --timeout 50ms
"$io" wait B2 --edge falling --timeout 60s >"$tmp/wait" 2>&1 &
waiter=$!
pids+=("$waiter")
sleep 0.2
"$sim" set B2 0
wait "$waiter" || fail "wait for B2 to fall ended with $?: $(cat "$tmp/wait")"
grep -qE '^[0-9]+\.[0-9]{6} B2=0$' "$tmp/wait" || fail "wait printed: $(cat "$tmp/wait")"
"$io" wait B2=1 --debounce 5ms >"$tmp/wait" 2>&1 &
waiter=$!
pids+=("$waiter")
sleep 0.2
kill -INT "$waiter"
wait "$waiter"
status=$?
[ "$status" = 130 ] || fail "wait after Ctrl+C: status $status ($(cat "$tmp/wait"))"
expect 2 "" "talvo24-io: wait takes a line, not port B" wait B=1
# watch --edge: only the changes of that edge.
"$io" watch A4 --edge falling --count 1 >"$tmp/watch" 2>&1 &
watch=$!
pids+=("$watch")
until_true 10 test -s "$tmp/watch" || fail "watch printed nothing"
"$sim" set A4 0
"$sim" set A4 1
"$sim" set A4 0
wait "$watch" || fail "watch --edge ended with $?"
awk '{print $2}' "$tmp/watch" | paste -sd' ' | grep -qx 'A4=1 A4=0' || fail "watch --edge printed: $(cat "$tmp/watch")"

echo PASS
