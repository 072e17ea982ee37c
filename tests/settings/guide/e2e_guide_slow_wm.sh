#!/usr/bin/env bash
# Placement under a window manager that frames windows late (e2e_slow_window_manager in tests/e2e/lib.sh): the
# frame of a new window, and the maximized main window's frame and size, come long after the program placed
# the window. Wherever the frame comes, the help window ends centred over the maximized main window and the
# first popup at its panel's place, both to the pixel, in each of several starts: the first popup of a start
# has no frame of its kind learnt yet.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/guide.sh"
e2e_start_display 1280x1024
SCREEN_W=1280
SCREEN_H=1024
e2e_slow_window_manager

for start in 1 2 3; do
    guide_open
    help=$(e2e_wait_window "$GUIDE_HELP" 60) || e2e_fail "start $start: the help window did not show by itself"
    e2e_until 20 guide_help_centred "$help" || e2e_fail "start $start: help window at $GUIDE_HELP_AT," \
        "not centred over the main window at $GUIDE_MAIN_AT"
    guide_activate "$help" || e2e_fail "start $start: the help window did not become active"
    e2e_key Return
    ttl=$(e2e_wait_window "$GUIDE_TTL" 30) || e2e_fail "start $start: Enter did not open the TTL popup"
    guide_check_popup "$ttl" $PANEL_TTL
    e2e_log "start $start: help window at $GUIDE_HELP_AT, popup at $(guide_outer "$ttl")"
    guide_exit
    # The next start waits until the window manager has let go of this one's windows: openbox, still busy
    # with them, can map the next main window without the maximized state it asks for.
    e2e_until 30 sh -c '! xprop -root _NET_CLIENT_LIST | grep -q 0x' ||
        e2e_fail "start $start: the window manager still lists windows after the program ended"
done
e2e_log "PASS"
