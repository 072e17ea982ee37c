#!/usr/bin/env bash
# Settings on a real X server with a window manager: it opens maximized with the caption "Setup", the
# photograph sits centred on the window's outer size, and File > Exit ends the process.
source "$TALVO_E2E_LIB"
e2e_start_display 1280x1024

e2e_run "$TALVO_BIN/Settings"
pid=$E2E_LAST_PID
win=$(e2e_wait_window '^Setup$' 20) || e2e_fail "no window titled Setup"

# Maximized: the window manager says so, and the frame fills the screen.
e2e_until 10 sh -c "xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ" \
    || e2e_fail "window not maximized"
read -r cx cy cw ch < <(e2e_geometry "$win")
read -r fl fr ft fb < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
outer_w=$((cw + fl + fr))
outer_h=$((ch + ft + fb))
e2e_log "client $cx,$cy ${cw}x$ch, frame $fl $fr $ft $fb, outer ${outer_w}x$outer_h"
[ "$outer_w" -eq 1280 ] && [ "$outer_h" -eq 1024 ] || e2e_fail "maximized outer size is ${outer_w}x$outer_h"

# Where the centring rule puts the photograph, in screen coordinates: the client area starts below the menu
# bar, whose height is the client's height less the central area's; find the top by its first board pixel.
left=$((cx + (outer_w - 600) / 2))
shot=$E2E_ARTIFACTS/settings.png
# The photograph's mat is dark blue-grey and the board green; the window around it is white. Wait until
# the image has been painted at its place.
pixel() { convert "$shot" -format "%[pixel:p{$1,$2}]" info: 2>/dev/null; }
is_white() { [ "$(pixel "$1" "$2")" = "srgb(255,255,255)" ] || [ "$(pixel "$1" "$2")" = "white" ]; }
painted() {
    e2e_screenshot "$shot"
    ! is_white $((left + 300)) $((cy + ch / 2)) && is_white $((left - 2)) $((cy + ch / 2)) &&
        ! is_white $((left + 2)) $((cy + ch / 2)) && is_white $((left + 602)) $((cy + ch / 2))
}
e2e_until 10 painted || e2e_fail "photograph not at x=$left"
# Vertically: the image's top is (outer height - 503) div 2 below the client area's top, which is the first
# white row under the menu bar.
client_top=
for y in $(seq "$cy" $((cy + 60))); do
    if is_white $((cx + cw - 5)) "$y"; then
        client_top=$y
        break
    fi
done
[ -n "$client_top" ] || e2e_fail "no white client area below the menu bar"
top_expected=$((client_top + (outer_h - 503) / 2))
e2e_log "photograph expected at $left,$top_expected"
is_white $((left + 300)) $((top_expected - 1)) || e2e_fail "not white above the photograph (y=$top_expected)"
! is_white $((left + 300)) $((top_expected + 1)) || e2e_fail "photograph does not start at y=$top_expected"
is_white $((left + 300)) $((top_expected + 504)) || e2e_fail "not white below the photograph"

# File > Exit by the keyboard ends the program.
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
e2e_key alt+f
menu_open() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ]; }
e2e_until 10 menu_open || e2e_fail "the File menu did not open"
e2e_key e
e2e_wait_exit "$pid" 10 || e2e_fail "Settings still running after File > Exit"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || e2e_fail "Settings exited with $rc"
e2e_log "PASS"
