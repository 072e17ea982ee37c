#!/usr/bin/env bash
# talvo24-mqtt when the board is pulled out and plugged back in (talvo-sim unplug/plug) under a running
# service, and at its signals: SIGHUP publishes everything again, and a clean stop ends the timed outputs
# under way before it says offline, so that no relay stays on that was meant to go off.
source "$(dirname "$0")/broker_lib.sh"
base=talvo24/bench

"$sim" reset || fail "talvo-sim reset"
start_broker
cat >"$tmp/mqtt.toml" <<TOML
[board]
name = "bench"
[broker]
url = "mqtt://$host:$port"
keepalive = 5
[lines.C2]
auto_off = "60s"
[lines.C4]
auto_off = "60s"
TOML
chmod 600 "$tmp/mqtt.toml"
start_service "$tmp/service.log" --config "$tmp/mqtt.toml"
await "$base/status" online 10 || fail "no online status: $(cat "$tmp/service.log")"

# Pulled out: offline, the broker kept (no reconnection), a command refused with a log line.
pub -t "$base/C0/set" -m ON
await "$base/C0/state" ON 5 || fail "C0/set ON did not switch C0"
"$sim" unplug
await "$base/status" offline 5 || fail "no offline once the board was pulled out: $(tail -3 "$tmp/service.log")"
pub -t "$base/C1/set" -m ON
until_true 5 grep -qF "refused $base/C1/set \"ON\": the board is not there" "$tmp/service.log" ||
    fail "a command to a missing board was not refused: $(tail -3 "$tmp/service.log")"
alive || fail "the service ended without its board"

# Plugged back in at its power-on state: online again, and the state as the board has it now (C0 open).
"$sim" set B5=0
"$sim" plug
await "$base/status" online 5 || fail "no online once the board was back: $(tail -3 "$tmp/service.log")"
[ "$(retained "$base/C0/state")" = OFF ] || fail "C0's state after the board's return is $(retained "$base/C0/state")"
[ "$(retained "$base/B5/state")" = OFF ] || fail "B5's state after the board's return is $(retained "$base/B5/state")"
[ "$(grep -c "^talvo24-mqtt: connected to" "$tmp/service.log")" = 1 ] ||
    fail "the service left the broker while the board was away: $(grep connected "$tmp/service.log")"
pub -t "$base/C1/set" -m ON
await "$base/C1/state" ON 5 || fail "a command after the board's return did nothing"

# SIGHUP publishes the state and discovery again (live messages, not the retained ones), and nothing ends.
timeout 10 mosquitto_sub -h "$host" -p "$port" -F '%r %t' -t "$base/C1/state" \
    -t homeassistant/switch/talvo24_bench/c1/config >"$tmp/again" 2>/dev/null &
pids+=($!)
sleep 0.5
kill -HUP "$service_pid"
until_true 5 grep -qx "0 $base/C1/state" "$tmp/again" || fail "SIGHUP did not publish C1's state again"
until_true 5 grep -qx "0 homeassistant/switch/talvo24_bench/c1/config" "$tmp/again" ||
    fail "SIGHUP did not publish discovery again"
alive || fail "SIGHUP ended the service"

# A clean stop (Ctrl+C, SIGINT) with pulses under way and a line due to turn itself off: the pulses' lines are
# put back, and off where they turn themselves off, published before the offline; the service ends with 0.
pub -t "$base/C3/pulse" -m "ON 60s"
pub -t "$base/C2/set" -m ON
await "$base/C3/state" ON 5 || fail "the pulse did not switch C3 on"
await "$base/C2/state" ON 5 || fail "C2/set ON did not switch C2"
# C4 turns itself off too, and is in a pulse to OFF whose end would put it back on.
pub -t "$base/C4/set" -m ON
await "$base/C4/state" ON 5 || fail "C4/set ON did not switch C4"
pub -t "$base/C4/pulse" -m "OFF 60s"
await "$base/C4/state" OFF 5 || fail "the pulse did not switch C4 off"
kill -INT "$service_pid"
wait "$service_pid"
status=$?
[ "$status" = 0 ] || fail "SIGINT ended the service with $status"
[ "$("$io" get C3)" = 0 ] || fail "the pulse of C3 was left on at a clean stop"
[ "$("$io" get C2)" = 0 ] || fail "C2, due to turn itself off, was left on at a clean stop"
[ "$("$io" get C4)" = 0 ] || fail "C4, due to turn itself off, was put back on by its pulse's end at the stop"
[ "$("$io" get C1)" = 1 ] || fail "C1, commanded on with no time, was switched at the stop"
[ "$(retained "$base/C3/state")" = OFF ] || fail "C3's end at the stop was not published"
[ "$(retained "$base/status")" = offline ] || fail "no offline after SIGINT"
grep -q "trying again" <(sed -n '/stopping on SIGINT/,$p' "$tmp/service.log") &&
    fail "the stop was logged as a lost broker: $(tail -2 "$tmp/service.log")"
echo PASS
