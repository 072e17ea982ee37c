#!/usr/bin/env bash
# talvo-sim play against the simulated board, watched by talvo24-io: a recording's transitions reach the
# board in order, and the play takes the recording's time; a truncated or malformed recording is refused
# with one line naming where, before anything is played; Ctrl+C stops the play.
source "$(dirname "$0")/../tools/simboard_lib.sh"

# A VCD in nanoseconds as another tool writes it: A3 falls at 200 ms and rises at 500 ms, B0 is undriven
# (z: high) then low at 350 ms; a relay and a vector of another name are in it too.
cat >"$tmp/steps.vcd" <<'VCD'
$timescale 1 ns $end
$scope module bench $end
$var wire 1 a A3 $end
$var wire 1 b B0 $end
$var wire 1 c C0 $end
$var wire 8 d data $end
$upscope $end
$enddefinitions $end
#0
$dumpvars
1a
zb
1c
b00000000 d
$end
#200000000
0a
0c
#350000000
b0 b
#500000000
1a
VCD
# The same as talvo24-io's CSV (a header row, a row per time).
{
    printf 'time,A0,A1,A2,A3,B0\n'
    printf '0.000000,1,1,1,1,1\n0.200000,1,1,1,0,1\n0.350000,1,1,1,0,0\n0.500000,1,1,1,1,0\n'
} >"$tmp/steps.csv"

for recording in steps.vcd steps.csv; do
    "$sim" reset
    "$io" watch A3 B0 --count 3 >"$tmp/watch" &
    watch=$!
    pids+=("$watch")
    until_true 10 test -s "$tmp/watch" || fail "watch printed nothing"
    started=$(date +%s%3N)
    "$sim" play "$tmp/$recording" || fail "play $recording ended with $?"
    took=$(($(date +%s%3N) - started))
    wait "$watch" || fail "watch ended with $?"
    awk '{print $2}' "$tmp/watch" | paste -sd' ' | grep -qx 'A3=1 B0=1 A3=0 B0=0 A3=1' ||
        fail "$recording: watch saw $(cat "$tmp/watch")"
    # At the recording's pace: not all at once, and not stretched (the bound is loose for a busy machine).
    [ "$took" -ge 500 ] && [ "$took" -lt 5000 ] || fail "$recording: the play of 0.5 s took $took ms"
done

# Bad recordings: status 1 and one line naming the file and the line; the board is not touched.
cut_vcd=$(head -c 120 "$tmp/steps.vcd")
cases=(
    "no such file|-|No such file or directory"
    "empty|/dev/null|the recording is empty"
    "cut in the header|$cut_vcd|line 3: the recording is cut short: \$var has no \$end"
    "cut inside a line|\$timescale 1us \$end\n\$var wire 1 a A0 \$end\n\$enddefinitions \$end\n#0\n1a\n#10|line 6: the recording is cut short: its last line is incomplete"
    "no definitions end|\$timescale 1us \$end\n\$var wire 1 a A0 \$end\n|no \$enddefinitions"
    "undeclared code|\$var wire 1 a A0 \$end\n\$enddefinitions \$end\n#0\n1q\n|line 4: the code \"q\" was not declared"
    "time going back|\$var wire 1 a A0 \$end\n\$enddefinitions \$end\n#10\n1a\n#5\n|line 5: time 5 goes back"
    "not a time|\$var wire 1 a A0 \$end\n\$enddefinitions \$end\n#ten\n|line 3: \"#ten\" is not a time"
    "not a level|\$var wire 1 a A0 \$end\n\$enddefinitions \$end\n#0\n2a\n|line 4: \"2a\" is not a level"
    "bad time scale|\$timescale 3 us \$end\n\$enddefinitions \$end\n|unknown time scale \"3us\""
    "no lines|\$var wire 1 a CLK \$end\n\$enddefinitions \$end\n#0\n1a\n|no lines A0-A7 or B0-B7"
    "csv without time|A0,A1\n1,1\n|no column \"time\""
    "csv short row|time,A0,A1\n0.0,1,1\n0.1,1\n|line 3: has 2 fields, the header 3"
    "csv bad level|time,A0\n0.0,1\n0.1,high\n|line 3: \"high\" is not a level (0 or 1) of A0"
    "csv time back|time,A0\n0.5,1\n0.1,0\n|line 3: time 0.1 goes back"
    "csv bad time|time,A0\n-1,1\n|line 2: \"-1\" is not a time in seconds"
)
"$sim" reset
for entry in "${cases[@]}"; do
    IFS='|' read -r name content message <<<"$entry"
    file=$tmp/bad
    case $content in
    -) file=$tmp/missing ;;
    /dev/null) file=/dev/null ;;
    *) printf '%b' "$content" >"$file" ;;
    esac
    "$sim" play "$file" 2>"$tmp/err"
    status=$?
    [ "$status" = 1 ] || fail "$name: status $status"
    grep -qF "talvo-sim: $file: " "$tmp/err" && grep -qF "$message" "$tmp/err" ||
        fail "$name: said '$(cat "$tmp/err")', not '$message'"
    [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$name: more than one line: $(cat "$tmp/err")"
done
[ "$("$io" get A B)" = $'A=0xff\nB=0xff' ] || fail "a refused recording changed the board"
"$sim" play 2>/dev/null
[ $? = 2 ] || fail "play without a file is not a usage error"

# Ctrl+C in the middle: status 130, the board keeps the levels played so far.
printf 'time,A5\n0.0,0\n30.0,1\n' >"$tmp/long.csv"
"$sim" play "$tmp/long.csv" 2>"$tmp/err" &
play=$!
pids+=("$play")
a5_low() { [ "$("$io" get A5)" = 0 ]; }
until_true 10 a5_low || fail "play did not start"
kill -INT "$play"
wait "$play"
status=$?
[ "$status" = 130 ] || fail "play after Ctrl+C: status $status"
grep -qE '^talvo-sim: play stopped [0-9]+\.[0-9]{3} s into the recording$' "$tmp/err" ||
    fail "play after Ctrl+C said: $(cat "$tmp/err")"
[ "$("$io" get A5)" = 0 ] || fail "play after Ctrl+C: A5 changed"

echo PASS
