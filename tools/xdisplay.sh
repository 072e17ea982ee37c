# Starts a virtual X server with a window manager: Xvfb on a display number it picks itself, and openbox on
# it. Sourced by the real-window tests (tests/e2e/lib.sh) and by tools/run-settings.sh.
#   source tools/xdisplay.sh; xdisplay_start 1920x1080 "$workdir" || exit 1
# The processes it started are in XDISPLAY_PIDS, for the caller to stop.
#
# Each step waits for the thing itself (the server's display number, the window manager's claim on the root
# window), not for a time; the limit is generous because a loaded machine can take many seconds to start
# either. TALVO_DISPLAY_WAIT changes it (seconds). On giving up it says what it waited for and what it saw.

XDISPLAY_PIDS=()
XDISPLAY_WAIT=${TALVO_DISPLAY_WAIT:-120}

# xdisplay_wm_ready: the window manager has put up its check window and named itself on it, which it does
# once it manages the screen.
xdisplay_wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '='
}

# xdisplay_start WIDTHxHEIGHT DIR: logs go to DIR. Exports DISPLAY and QT_QPA_PLATFORM=xcb; returns 1 after
# saying why on stderr when the server or the window manager did not come up.
xdisplay_start() {
    local size=$1 dir=$2
    local fifo=$dir/displayfd display
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -dpi 96 3>"$fifo" >"$dir/Xvfb.log" 2>&1 &
    local xvfb=$!
    XDISPLAY_PIDS+=("$xvfb")
    # Xvfb writes the number once it accepts connections; if it dies first, the read ends at once.
    if ! read -r -t "$XDISPLAY_WAIT" display <"$fifo" || [ -z "$display" ]; then
        echo "Xvfb did not report a display number within ${XDISPLAY_WAIT}s" \
            "($(kill -0 "$xvfb" 2>/dev/null && echo still running || echo it ended)); its log:" >&2
        tail -n 20 "$dir/Xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    local wm=$!
    XDISPLAY_PIDS+=("$wm")
    local deadline=$((SECONDS + XDISPLAY_WAIT))
    until xdisplay_wm_ready; do
        if ! kill -0 "$wm" 2>/dev/null; then
            echo "openbox ended before it managed display $DISPLAY; its log:" >&2
            tail -n 20 "$dir/openbox.log" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "openbox did not start: waited ${XDISPLAY_WAIT}s for its check window" \
                "(_NET_SUPPORTING_WM_CHECK with _NET_WM_NAME) on the root window of $DISPLAY; openbox is still" \
                "running; root window says: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1); its log:" >&2
            tail -n 20 "$dir/openbox.log" >&2
            return 1
        fi
        sleep 0.1
    done
}
