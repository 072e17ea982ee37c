#!/usr/bin/env bash
# Both programs as a screen reader sees them: a real AT-SPI client (atspiclient.py) on a private D-Bus
# session with the accessibility bus walks each program's accessible tree, checks names, roles, states and
# actions, opens the TTL popup through its ring's action and switches relay 0 through its bit's action.
source "$TALVO_E2E_LIB"
e2e_start_display 1280x800
here=$(dirname "${BASH_SOURCE[0]}")
# Without it Qt joins the accessibility bus only when a screen reader is flagged on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# client SCENARIO ARGS... -- PROGRAM: the client starts the program itself, once it listens.
client() {
    local scenario=$1
    shift
    dbus-run-session -- /usr/bin/python3 "$here/atspiclient.py" "$scenario" \
        --tree "$E2E_ARTIFACTS/$scenario-tree.txt" "$@" >"$E2E_ARTIFACTS/$scenario.log" 2>&1
    local status=$?
    tail -n 5 "$E2E_ARTIFACTS/$scenario.log" >&2
    return $status
}

client settings -- "$TALVO_BIN/Settings" || e2e_fail "Settings as a screen reader sees it"

# Two compatible boards, so that the device selection comes first.
export ORVUSB_SIM_DEVICES='0:0x8032:TALVO-24;1:0x8032:TALVO-24'
"$TALVO_BIN/talvo-sim" reset || e2e_fail "talvo-sim reset"
client iodemo --sim "$TALVO_BIN/talvo-sim" -- "$TALVO_BIN/IoDemo" || e2e_fail "IoDemo as a screen reader sees it"
e2e_log "PASS"
