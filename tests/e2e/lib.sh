# Shared helpers for the real-window tests. Source it from a test script:
#   source "$TALVO_E2E_LIB"; e2e_start_display 1920x1080
# Each test gets its own Xvfb (a free display number chosen by Xvfb itself) and openbox; everything it
# started is stopped on exit.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xdisplay.sh"

E2E_PIDS=()
E2E_NAME=$(basename "${0%.sh}")
E2E_ARTIFACTS=${TALVO_ARTIFACTS:-/tmp/talvo-e2e}/$E2E_NAME
mkdir -p "$E2E_ARTIFACTS"

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

e2e_cleanup() {
    local status=$? pid
    e2e_sanitizer_reports || status=1
    # A picture of an earlier failure no longer tells anything once the test passes.
    [ "$status" -eq 0 ] && rm -f "$E2E_ARTIFACTS/failure.png"
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[$i]}
        kill "$pid" 2>/dev/null
    done
    for pid in "${E2E_PIDS[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
    exit "$status"
}
trap e2e_cleanup EXIT

# In a sanitized build a program that ended normally has written its findings (leaks among them) to its log:
# any report there fails the test.
e2e_sanitizer_reports() {
    local found
    found=$(grep -l -E '^(==[0-9]+==ERROR: [A-Za-z]+Sanitizer|.*: runtime error: )' "$E2E_ARTIFACTS"/*.log 2>/dev/null)
    [ -z "$found" ] && return 0
    e2e_log "FAIL: sanitizer report in $found"
    return 1
}

e2e_fail() {
    e2e_log "FAIL: $*"
    e2e_screenshot "$E2E_ARTIFACTS/failure.png" || true
    exit 1
}

# e2e_start_display [WIDTHxHEIGHT]: Xvfb plus openbox (tools/xdisplay.sh); exports DISPLAY.
e2e_start_display() {
    local size=${1:-1920x1080}
    E2E_TMP=$(mktemp -d)
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
    unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    local started=0
    xdisplay_start "$size" "$E2E_TMP" && started=1
    E2E_PIDS+=("${XDISPLAY_PIDS[@]}")
    if [ "$started" -eq 0 ]; then
        # Without a display there is nothing to take a picture of.
        e2e_log "FAIL: no display to test on (see above)"
        exit 1
    fi
}

# e2e_slow_window_manager: from now on the window manager is stopped most of the time, for 100 to 290 ms at a
# time and one time in five for 500 to 900 ms, as a loaded machine stalls now and then (a new length each
# time, so that each run meets other moments), and runs for 10 ms between, however busy the machine is: it
# frames a new window, and maximizes one, long after the program placed it, as under the sanitizers. openbox
# can leave an event it has already read unhandled until the next one reaches it; each pause ends with a
# property change on the root window, which it reads, so that it never waits for a program that waits for it.
e2e_slow_window_manager() {
    local wm=${XDISPLAY_PIDS[1]}
    (
        trap 'kill -CONT $wm 2>/dev/null; exit 0' TERM
        local ms
        while kill -STOP "$wm" 2>/dev/null; do
            ms=$((RANDOM % 5 == 0 ? (RANDOM % 5 + 5) * 100 : (RANDOM % 20 + 10) * 10))
            sleep "$(printf '0.%03d' "$ms")"
            kill -CONT "$wm" 2>/dev/null
            xprop -root -f _TALVO_NUDGE 32c -set _TALVO_NUDGE 1 2>/dev/null
            sleep 0.01
        done
    ) &
    E2E_PIDS+=($!)
}

# e2e_run PROGRAM [ARGS...]: starts a program in the background; its pid is in E2E_LAST_PID.
e2e_run() {
    "$@" >"$E2E_ARTIFACTS/$(basename "$1").log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_PIDS+=($E2E_LAST_PID)
}

# e2e_wait_window NAME_REGEX [SECONDS]: prints the id of the first visible window whose title matches.
e2e_wait_window() {
    local name=$1 seconds=${2:-20} id
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# e2e_wait_settled WINDOW_ID [SECONDS]: waits until the window manager has framed the window and made it the
# active window. Pointer moves sent while the window is still being reparented can reach Qt as no crossing at
# all, so a test waits for this before its first hover.
e2e_wait_settled() {
    local id=$1 seconds=${2:-20}
    e2e_until "$seconds" sh -c "xprop -id $id _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' &&
        [ \"\$(xdotool getactivewindow 2>/dev/null)\" = $id ]" || return 1
    # A program may still place itself once its frame is known: wait until two looks agree.
    local before now
    before=$(e2e_geometry "$id")
    for _ in $(seq $((seconds * 5))); do
        sleep 0.2
        now=$(e2e_geometry "$id")
        [ "$now" = "$before" ] && return 0
        before=$now
    done
    return 1
}

# e2e_wait_no_window NAME_REGEX [SECONDS]: waits until no visible window's title matches.
e2e_wait_no_window() {
    local name=$1 seconds=${2:-20}
    for _ in $(seq $((seconds * 10))); do
        [ -z "$(xdotool search --onlyvisible --name "$name" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# e2e_wait_exit PID [SECONDS]: waits for a process to end; fails when it does not.
e2e_wait_exit() {
    local pid=$1 seconds=${2:-20}
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# e2e_until SECONDS COMMAND...: polls a condition every 0.1 s.
e2e_until() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# e2e_geometry WINDOW_ID: prints "X Y W H" of the window's client area in root coordinates.
e2e_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# e2e_click X Y: moves the pointer there and clicks the left button.
e2e_click() {
    xdotool mousemove --sync "$1" "$2" click 1
}

e2e_move() {
    xdotool mousemove --sync "$1" "$2"
}

e2e_key() {
    xdotool key "$@"
}

# e2e_screenshot FILE: the whole screen as PNG.
e2e_screenshot() {
    import -window root "$1" 2>/dev/null
}
