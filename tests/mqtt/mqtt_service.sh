#!/usr/bin/env bash
# talvo24-mqtt against a broker of its own and the simulated board: retained state and discovery at start,
# changes from every side reaching a subscriber, commands, pulses and automatic offs that the service times,
# refused messages that change nothing, Home Assistant's return, the broker going and coming back with the
# fail-safe between, a second service of the same name, and kill -9 answered by the last will.
source "$(dirname "$0")/broker_lib.sh"
base=talvo24/bench
relays() { "$io" get C; }

"$sim" reset || fail "talvo-sim reset"
start_broker
cat >"$tmp/mqtt.toml" <<TOML
[board]
name = "bench"
[broker]
url = "mqtt://$host:$port"
keepalive = 5
[ports]
A = "output"
[lines.C2]
auto_off = "1s"
[lines.C5]
fail_safe = "ON"
[failsafe]
after = "2s"
TOML
chmod 600 "$tmp/mqtt.toml"
start_service "$tmp/service.log" --config "$tmp/mqtt.toml"
await "$base/status" online 10 || fail "no online status: $(cat "$tmp/service.log")"

# Retained at start: every line's level, the availability, an entity per line of the component it is.
[ "$(retained "$base/B3/state")" = ON ] || fail "B3's state is not retained as ON"
[ "$(retained "$base/C0/state")" = OFF ] || fail "C0's state is not retained as OFF"
[ "$(retained "$base/B/state")" = 255 ] || fail "port B's value is not retained as 255"
grep -q '"command_topic":"talvo24/bench/C0/set"' <<<"$(retained homeassistant/switch/talvo24_bench/c0/config)" ||
    fail "no switch for relay C0"
grep -q '"state_topic":"talvo24/bench/B3/state"' <<<"$(retained homeassistant/binary_sensor/talvo24_bench/b3/config)" ||
    fail "no binary_sensor for input B3"
grep -q '"command_topic"' <<<"$(retained homeassistant/switch/talvo24_bench/a3/config)" || fail "no switch for output A3"

# Changes from every side: the outside world on an input, a command, talvo24-io beside the service, and a
# pulse whose client is gone long before its end.
"$sim" set B3 0
await "$base/B3/state" OFF 5 || fail "B3 pulled low did not reach the subscriber"
await "$base/B/state" 247 5 || fail "port B's value after B3 pulled low did not reach the subscriber"
pub -t "$base/C0/set" -m on
await "$base/C0/state" ON 5 || fail "C0/set on did not switch C0"
[ "$(relays)" = 0x01 ] || fail "the board's relays read $(relays) after C0/set on"
"$io" set C1=1 >/dev/null
await "$base/C1/state" ON 5 || fail "talvo24-io switching C1 was not published"
pub -t "$base/A4/set" -m 0
await "$base/A4/state" OFF 5 || fail "A4/set 0 did not drive A4 low"
pub -t "$base/C3/pulse" -m "ON 1s"
await "$base/C3/state" ON 5 || fail "the pulse did not switch C3 on"
await "$base/C3/state" OFF 5 -R || fail "the pulse of C3 did not end"
# C2 turns itself off a second after it turned on, whoever turned it on.
"$io" set C2=1 >/dev/null
await "$base/C2/state" ON 5 || fail "C2 was not published on"
await "$base/C2/state" OFF 5 -R || fail "C2's automatic off did not come"

# What the service refuses: a log line naming the topic and the reason, and no change on the board.
before=$("$io" get)
long=$(printf 'O%.0s' $(seq 100))
while IFS='|' read -r topic payload reason flags; do
    pub -t "$base/$topic" -m "$payload" $flags
    until_true 5 grep -qF "refused $base/$topic " "$tmp/service.log" || fail "$topic '$payload' was not refused"
    grep -F "refused $base/$topic " "$tmp/service.log" | tail -1 | grep -qF "$reason" ||
        fail "$topic '$payload' refused for another reason: $(grep -F "refused $base/$topic " "$tmp/service.log" | tail -1)"
done <<TABLE
C0/set|maybe|ON, OFF, 1 or 0|
C7/set||ON, OFF, 1 or 0|
B2/set|ON|B2 is an input|
D9/set|ON|unknown line "D9"|
C6/set|$long|too long|
C4/pulse|ON|a level and a time|
C4/pulse|ON forever|is not a number with a unit|
C0/toggle|ON|unknown topic|
TABLE
alive || fail "the service ended on a refused message"
[ "$("$io" get)" = "$before" ] || fail "a refused message changed the board: $before, now $("$io" get)"

# Home Assistant's return brings discovery again (a live message, not the retained one).
coproc discovery { timeout 10 mosquitto_sub -h "$host" -p "$port" -F '%r %t' -t homeassistant/switch/talvo24_bench/c0/config; }
sleep 0.5
pub -t homeassistant/status -m online
grep -m1 -qx "0 homeassistant/switch/talvo24_bench/c0/config" <&"${discovery[0]}" ||
    fail "Home Assistant's online did not bring discovery again"
discovery_pid=${discovery_PID:-}
[ -n "$discovery_pid" ] && kill "$discovery_pid" 2>/dev/null && wait "$discovery_pid" 2>/dev/null

# The broker goes away: after two seconds the fail-safe switches C5 on; the broker comes back empty (no
# persistence), and the service republishes its state, availability and discovery of its own accord.
stop_broker
until_true 8 bash -c "[ \"\$('$io' get C5)\" = 1 ]" || fail "the fail-safe did not switch C5 on"
grep -q "fail-safe levels C5=ON" "$tmp/service.log" || fail "the fail-safe was not logged"
start_broker
await "$base/status" online 40 || fail "no online after the broker came back: $(tail -3 "$tmp/service.log")"
[ "$(retained "$base/C5/state")" = ON ] || fail "C5's state was not republished"
[ -n "$(retained homeassistant/switch/talvo24_bench/c0/config)" ] || fail "discovery was not republished"
alive || fail "the service ended while the broker was away"

# A second service with the same name (so the same client id): the older one stops with a clear message
# instead of taking turns with it.
first=$service_pid
start_service "$tmp/second.log" --config "$tmp/mqtt.toml"
second=$service_pid
until_true 10 ended "$first" || fail "the first service did not stop when a second took its name"
wait "$first"
status=$?
[ "$status" = 3 ] || fail "the first service ended with $status, not 3"
grep -q "took over base topic talvo24/bench" "$tmp/service.log" || fail "no clear message: $(tail -2 "$tmp/service.log")"
service_pid=$second
await "$base/status" online 5 || fail "the second service is not online"
sleep 1
alive || fail "the second service stopped too: $(cat "$tmp/second.log")"
[ "$(retained "$base/status")" = online ] || fail "the status is $(retained "$base/status") with the second service up"

# kill -9: the broker publishes the last will within 1.5 times the keep-alive (5 s).
coproc will { timeout 9 mosquitto_sub -h "$host" -p "$port" -t "$base/status"; }
sleep 0.5
start=$(date +%s.%N)
kill -9 "$service_pid"
wait "$service_pid" 2>/dev/null
while read -r payload <&"${will[0]}"; do
    [ "$payload" = offline ] && break
done
[ "$payload" = offline ] || fail "no offline after kill -9"
elapsed=$(echo "$(date +%s.%N) - $start" | bc)
(($(echo "$elapsed <= 7.5" | bc))) || fail "offline came after $elapsed s, more than 1.5 times the keep-alive"

# A command left retained on the broker is not carried out at the next start; a clean stop says offline
# itself, and ends with 0.
pub -t "$base/C6/set" -r -m ON
start_service "$tmp/third.log" --config "$tmp/mqtt.toml"
await "$base/status" online 10 || fail "no online for the third service"
until_true 5 grep -qF "refused $base/C6/set \"ON\": a retained command is not carried out" "$tmp/third.log" ||
    fail "a retained command was not refused: $(cat "$tmp/third.log")"
[ "$("$io" get C6)" = 0 ] || fail "a retained command switched C6"
kill -TERM "$service_pid"
wait "$service_pid"
status=$?
[ "$status" = 0 ] || fail "SIGTERM ended the service with $status"
[ "$(retained "$base/status")" = offline ] || fail "no offline after a clean stop"
echo PASS
