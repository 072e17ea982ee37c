# Shared by talvo24-mqtt's tests: the simulated board of simboard_lib.sh, a mosquitto of the test's own on a
# free loopback port with a configuration the test writes (never a system broker), talvo24-mqtt in the
# background, and mosquitto_sub/mosquitto_pub on the other side. A test script sources it first.
source "$(dirname "${BASH_SOURCE[0]}")/../tools/simboard_lib.sh"
mqtt=$TALVO_BIN/talvo24-mqtt
host=127.0.0.1

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port=$(free_port)

# start_broker [CONFIG-LINES]: mosquitto on $port (plain, anonymous) and the listeners given, each with
# settings of its own; $broker_pid.
start_broker() {
    # As root, mosquitto would become the user mosquitto, who cannot read the test's files.
    printf 'user %s\nper_listener_settings true\npersistence false\nlistener %s %s\nallow_anonymous true\n%s\n' "$(id -un)" "$port" "$host" "${1:-}" >"$tmp/broker.conf"
    mosquitto -c "$tmp/broker.conf" >>"$tmp/broker.log" 2>&1 &
    broker_pid=$!
    pids+=("$broker_pid")
    until_true 10 grep -q "running" "$tmp/broker.log" || fail "the broker did not start: $(cat "$tmp/broker.log")"
    sleep 0.1
}
stop_broker() {
    kill "$broker_pid" 2>/dev/null
    wait "$broker_pid" 2>/dev/null
    : >"$tmp/broker.log"
}
# start_service LOG ARGS...: talvo24-mqtt in the background, its standard error in LOG; $service_pid.
start_service() {
    local log=$1
    shift
    "$mqtt" "$@" 2>"$log" &
    service_pid=$!
    pids+=("$service_pid")
}
# await TOPIC PAYLOAD SECONDS [SUB-OPTIONS...]: true once a message PAYLOAD arrives on TOPIC (retained ones
# first) within SECONDS.
await() {
    local topic=$1 payload=$2 seconds=$3
    shift 3
    grep -m1 -qxF -- "$payload" < <(timeout "$seconds" mosquitto_sub -h "$host" -p "$port" "$@" -t "$topic" 2>/dev/null)
}
# retained TOPIC [SUB-OPTIONS...]: the message retained on TOPIC, empty when none.
retained() {
    local topic=$1
    shift
    mosquitto_sub -h "$host" -p "$port" "$@" -t "$topic" --retained-only -C 1 -W 1 2>/dev/null
}
pub() { mosquitto_pub -h "$host" -p "$port" "$@"; }
# ended PID: the process has ended (a child that ended stays a zombie until waited for).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
alive() { ! ended "$service_pid"; }
