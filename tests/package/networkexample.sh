#!/usr/bin/env bash
# The commands after the install line of the README's "The board on the network", as a root user types them,
# run in the private root of private_system_run (which starts this script; $PRIVATE_ROOT): a broker where
# Debian's mosquitto package would have one running, then each command in turn, in the root, with the
# lines the README promises in a command's comment awaited in what mosquitto_sub prints. Then what Home
# Assistant reads, and the service stopped as systemd stops it. Non-zero with the reason on a failure.
# Usage: networkexample.sh COMMANDS-FILE OUTPUT-FOLDER
commands=$1 out=$2
root=$PRIVATE_ROOT
fail() {
    echo "$*"
    echo "service: $(cat "$out/service.log" 2>/dev/null)"
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../tools/until_lib.sh"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait' EXIT
mkdir -p "$out" "$root/run/user/0" && chmod 700 "$root/run/user/0"
# in_root COMMAND: run in the root as root's login would; the command takes the shell's place, so that a
# command started in the background is stopped by its process id. Called in a subshell only.
in_root() { exec chroot "$root" env XDG_RUNTIME_DIR=/run/user/0 HOME=/root bash -c "exec $1"; }
# The broker as the mosquitto package runs it: its defaults, on the usual port of this namespace's loopback.
: >"$out/broker.log"
chroot "$root" mosquitto >"$out/broker.log" 2>&1 &
pids+=($!)
until_true 10 grep -q running "$out/broker.log" || fail "no broker: $(cat "$out/broker.log")"
seen() { grep -qxF -- "$1" "$out/sub.log"; }
while IFS= read -r line; do
    command=$(sed 's/[[:space:]]\+# .*$//' <<<"$line")
    expected=$(sed -n 's/^.*[[:space:]]# //p' <<<"$line" | grep -oE 'talvo24/[^ ;]+ (ON|OFF)')
    case $command in
    *'&')
        in_root "${command%&}" >"$out/service.log" 2>&1 &
        service=$!
        pids+=("$service")
        ;;
    mosquitto_sub*)
        in_root "$command" >"$out/sub.log" 2>&1 &
        pids+=($!)
        until_true 20 seen "talvo24/bench/status online" || fail "$command: no status online: $(cat "$out/sub.log")"
        ;;
    *)
        result=$(in_root "$command" 2>&1) || fail "$command: $result"
        ;;
    esac
    while read -r message; do
        [ -z "$message" ] || until_true 10 seen "$message" || fail "$command: no '$message' in: $(cat "$out/sub.log")"
    done <<<"$expected"
done <"$commands"
# The pulse ends by itself: C1's last two states are on, then off.
pulse_ended() {
    [ "$(grep '^talvo24/bench/C1/state ' "$out/sub.log" | tail -n 2 | paste -sd' ')" = \
        "talvo24/bench/C1/state ON talvo24/bench/C1/state OFF" ]
}
until_true 10 pulse_ended || fail "the pulse of C1: $(grep C1 "$out/sub.log")"
# Home Assistant's view: one device "TALVO-24 bench", a switch per relay, a binary sensor per input line.
chroot "$root" mosquitto_sub -v -t 'homeassistant/#' --retained-only -W 2 >"$out/discovery.log" 2>/dev/null
switches=$(grep -c '^homeassistant/switch/talvo24_bench/c[0-7]/config {.*"name":"TALVO-24 bench"' "$out/discovery.log")
sensors=$(grep -c '^homeassistant/binary_sensor/talvo24_bench/[ab][0-7]/config {.*"name":"TALVO-24 bench"' "$out/discovery.log")
[ "$switches" = 8 ] && [ "$sensors" = 16 ] || fail "discovery: $switches switches, $sensors binary sensors: $(head -c 600 "$out/discovery.log")"
# Stopped as systemd stops it: offline, so Home Assistant shows the entities unavailable.
kill -TERM "$service"
until_true 10 seen "talvo24/bench/status offline" || fail "no offline after a stop: $(tail -n 3 "$out/sub.log")"
echo "network example: $(wc -l <"$out/sub.log") messages, $switches switches, $sensors binary sensors"
