#!/usr/bin/env bash
# Soak: runs the programs for a while as a user would and watches their memory. It prints the memory series
# and a verdict for each program.
#   tools/soak.sh [MINUTES | SECONDSs]   (default 5 minutes, for each program; needs a build in build/)
# The suite runs it for a few seconds (tests/tools), too short to judge memory but long enough to show that
# the script still drives both programs.
#
# IoDemo runs against the simulated board while talvo-sim flips its input lines and relay bits are clicked;
# at the end the relays talvo-sim shows must be the ones the clicks left. Settings goes through hover, pin,
# walk (Next) and close (Done) cycles over its highlights; at the end no popup may be left open. Memory is
# the resident set size (ps) every 15 s; it counts as flat when the last sample is within 10% and 8 MB of
# the first one taken after a minute of warm-up; a shorter run has no such sample and is not judged.
set -u
cd "$(dirname "$0")/.."
if [[ ${1:-5} =~ ^([0-9]+)(s?)$ ]]; then
    seconds=${BASH_REMATCH[1]}
    [ -n "${BASH_REMATCH[2]}" ] || seconds=$((seconds * 60))
else
    echo "usage: tools/soak.sh [MINUTES | SECONDSs]" >&2
    exit 2
fi
export TALVO_BIN=${TALVO_BIN:-$PWD/build/bin}
export TALVO_ARTIFACTS=${TALVO_ARTIFACTS:-$PWD/build/soak}
source tests/e2e/lib.sh
source tests/settings/guide/guide.sh
sim="$TALVO_BIN/talvo-sim"
verdicts=()

rss() { ps -o rss= -p "$1" 2>/dev/null | tr -d ' '; }

# judge NAME SERIES...: prints the series in MB and whether it stayed flat.
judge() {
    local name=$1
    shift
    local series=("$@") base last
    printf '%s resident memory (MB, every 15 s):' "$name"
    for kb in "${series[@]}"; do awk -v kb="$kb" 'BEGIN { printf " %.1f", kb / 1024 }'; done
    echo
    # Samples 0 to 4 cover the first minute; the last one is taken at the end.
    if [ ${#series[@]} -lt 6 ]; then
        verdicts+=("$name memory: not judged, the run is shorter than the minute of warm-up")
        return
    fi
    base=${series[4]}
    last=${series[-1]}
    if [ $((last - base)) -le $((base / 10)) ] && [ $((last - base)) -le 8192 ]; then
        verdicts+=("$name memory: flat ($((base / 1024)) MB -> $((last / 1024)) MB)")
    else
        verdicts+=("$name memory: GROWS ($((base / 1024)) MB -> $((last / 1024)) MB)")
    fi
}

e2e_start_display 1280x1024

# --- IoDemo ---
unset ORVUSB_SIM_DEVICES
e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
win=$(e2e_wait_window '^TALVO-24 Sample$') || e2e_fail "IoDemo did not open"
e2e_wait_settled "$win" || e2e_fail "IoDemo was not framed"
read -r CX CY _ _ <<<"$(e2e_geometry "$win")"
relays=0xff # closed by the program's start
series=()
clicks=0
end=$((SECONDS + seconds))
next_sample=$SECONDS
while [ $SECONDS -lt $end ]; do
    if [ $SECONDS -ge $next_sample ]; then
        series+=("$(rss "$app")")
        next_sample=$((next_sample + 15))
    fi
    "$sim" set "A$((RANDOM % 8))" $((RANDOM % 2)) "B$((RANDOM % 8))" $((RANDOM % 2)) || e2e_fail "talvo-sim set"
    k=$((RANDOM % 8))
    e2e_click $((CX + 416 + 24 * (7 - k) + 12)) $((CY + 64 + 12))
    relays=$((relays ^ (1 << k)))
    clicks=$((clicks + 1))
    sleep 0.2
done
series+=("$(rss "$app")")
want=$(printf '0x%02x' "$relays")
e2e_until 10 test "$("$sim" show --once | awk '/^Relays/ {print $NF}')" = "$want"
got=$("$sim" show --once | awk '/^Relays/ {print $NF}')
judge IoDemo "${series[@]}"
if [ "$got" = "$want" ]; then
    verdicts+=("IoDemo board: relays $got as $clicks clicks left them")
else
    verdicts+=("IoDemo board: relays $got, but $clicks clicks should have left $want: FAIL")
fi
wmctrl -c 'TALVO-24 Sample'
e2e_wait_exit "$app" || verdicts+=("IoDemo did not end when its window closed: FAIL")

# --- Settings ---
SCREEN_W=1280 SCREEN_H=1024
guide_open
# The help window's Start opens the first popup pinned; Done closes it, and the cycles begin from a clear board.
help=$(e2e_wait_window "$GUIDE_HELP" 40) || e2e_fail "no help window"
guide_activate "$help"
e2e_key Return
ttl=$(e2e_wait_window "$GUIDE_TTL" 20) || e2e_fail "Start did not open the first popup"
guide_press "$ttl" done
popups='^(USB Connector|Digital I/O Connector|Relay Connector|LED Light|TTL/LVTTL Configuration)$'
series=()
cycles=0
failed=0
end=$((SECONDS + seconds))
next_sample=$SECONDS
while [ $SECONDS -lt $end ]; do
    if [ $SECONDS -ge $next_sample ]; then
        series+=("$(rss "$GUIDE_PID")")
        next_sample=$((next_sample + 15))
    fi
    guide_hover_rect $HL_LED                                    # hover: the popup opens
    led=$(e2e_wait_window '^LED Light$' 20) || { failed=$((failed + 1)); guide_neutral; continue; }
    read -r bx by < <(guide_board 407 477)
    e2e_click "$bx" "$by"                                        # pin
    guide_neutral
    guide_press "$led" next                                      # walk to the next highlight
    e2e_wait_no_window '^LED Light$' 20 || failed=$((failed + 1))
    other=$(e2e_wait_window "$popups" 20) && guide_press "$other" done # close
    e2e_until 20 sh -c "[ -z \"\$(xdotool search --onlyvisible --name '$popups' 2>/dev/null)\" ]" ||
        failed=$((failed + 1))
    cycles=$((cycles + 1))
done
series+=("$(rss "$GUIDE_PID")")
judge Settings "${series[@]}"
verdicts+=("Settings cycles: $cycles hover/pin/walk/close cycles, $failed steps that did not happen as expected")
[ "$cycles" -gt 0 ] || verdicts+=("Settings: no cycle ran: FAIL")
guide_menu f 0 # File > Exit: a normal end
e2e_wait_exit "$GUIDE_PID" 30 || verdicts+=("Settings did not end on File > Exit: FAIL")

printf '%s\n' "${verdicts[@]}"
printf '%s\n' "${verdicts[@]}" | grep -q -E 'GROWS|FAIL' && exit 1
[ "$failed" -eq 0 ]
