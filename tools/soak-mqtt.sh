#!/usr/bin/env bash
# Soak of talvo24-mqtt: runs the service against a mosquitto of its own on a free loopback port and the
# simulated board for a while, restarting the broker every minute, and watches the service's memory.
#   tools/soak-mqtt.sh [MINUTES | SECONDSs]   (default 10 minutes; needs a build in build/)
# talvo-sim toggles input lines all the while and a subscriber sends relay commands and pulses; after each
# restart of the broker the service must be online again, and at the end it must still answer a command.
# A run shorter than two minutes restarts the broker at its middle instead, so that the suite's 20-second
# run (mqtt_soak) still goes through one restart. Memory is the resident set size (ps) every 15 s; it counts
# as flat when the last sample is within 10% and 8 MB of the first one taken after a minute of warm-up; a
# shorter run is not judged.
set -u
cd "$(dirname "$0")/.."
if [[ ${1:-10} =~ ^([0-9]+)(s?)$ ]]; then
    seconds=${BASH_REMATCH[1]}
    [ -n "${BASH_REMATCH[2]}" ] || seconds=$((seconds * 60))
else
    echo "usage: tools/soak-mqtt.sh [MINUTES | SECONDSs]" >&2
    exit 2
fi
export TALVO_BIN=${TALVO_BIN:-$PWD/build/bin}
source tests/mqtt/broker_lib.sh
base=talvo24/soak
restart_every=60
[ "$seconds" -ge 120 ] || restart_every=$((seconds / 2))

"$sim" reset || fail "talvo-sim reset"
start_broker
start_service "$tmp/service.log" --broker "mqtt://$host:$port" --name soak --keepalive 5 --device 0
await "$base/status" online 10 || fail "no online status: $(cat "$tmp/service.log")"

# The outside world: input lines toggling, a relay command and a pulse every half second.
(
    level=0
    while :; do
        level=$((1 - level))
        for line in A0 A5 B2 B7; do "$sim" set "$line=$level"; done
        mosquitto_pub -h "$host" -p "$port" -t "$base/C0/set" -m "$level" 2>/dev/null
        mosquitto_pub -h "$host" -p "$port" -t "$base/C1/pulse" -m "ON 200ms" 2>/dev/null
        sleep 0.5
    done
) &
outside=$!
pids+=("$outside")

rss() { ps -o rss= -p "$service_pid" 2>/dev/null | tr -d ' '; }
series=()
start=$SECONDS
next_sample=0
next_restart=$restart_every
restarts=0
while [ $((SECONDS - start)) -lt "$seconds" ]; do
    elapsed=$((SECONDS - start))
    if [ "$elapsed" -ge "$next_sample" ]; then
        series+=("$(rss)")
        next_sample=$((next_sample + 15))
    fi
    if [ "$elapsed" -ge "$next_restart" ]; then
        stop_broker
        sleep 1
        start_broker
        await "$base/status" online 40 || fail "no online after the broker's restart: $(tail -3 "$tmp/service.log")"
        restarts=$((restarts + 1))
        next_restart=$((next_restart + restart_every))
    fi
    alive || fail "the service ended: $(tail -3 "$tmp/service.log")"
    sleep 1
done
series+=("$(rss)")
kill "$outside" 2>/dev/null
wait "$outside" 2>/dev/null
pub -t "$base/C2/set" -m ON
await "$base/C2/state" ON 5 || fail "the service no longer answers a command: $(tail -3 "$tmp/service.log")"

printf 'talvo24-mqtt resident memory (MB, every 15 s):'
for kb in "${series[@]}"; do awk -v kb="$kb" 'BEGIN { printf " %.1f", kb / 1024 }'; done
echo
echo "broker restarted $restarts times; the service came back online after each"
# Samples 0 to 4 cover the first minute; the last one is taken at the end.
if [ ${#series[@]} -lt 6 ]; then
    echo "talvo24-mqtt memory: not judged, the run is shorter than the minute of warm-up"
    exit 0
fi
first=${series[4]}
last=${series[-1]}
if [ $((last - first)) -le $((first / 10)) ] && [ $((last - first)) -le 8192 ]; then
    echo "talvo24-mqtt memory: flat ($((first / 1024)) MB -> $((last / 1024)) MB)"
else
    echo "talvo24-mqtt memory: GROWS ($((first / 1024)) MB -> $((last / 1024)) MB)"
    exit 1
fi
