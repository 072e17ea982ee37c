#!/usr/bin/env bash
# Settings' main window restored from maximized and maximized again under a real window manager, and its
# title bar taken away: each time the photograph is drawn centred on the window's outer size as it is now,
# without anything covering and uncovering the window first. talvo_photolocate finds the photograph on a
# screenshot.
source "$TALVO_E2E_LIB"
e2e_start_display 1920x1080
# The pointer in a corner, away from every ring, where no popup opens.
e2e_move 1915 1075

e2e_run "$TALVO_BIN/Settings"
win=$(e2e_wait_window '^Setup$' 40) || e2e_fail "no window titled Setup"
maximized() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
e2e_until 40 framed || e2e_fail "the main window was not framed"
e2e_until 20 maximized || e2e_fail "the main window did not open maximized"

# The help window shows by itself over the photograph; its close box hides it.
help=$(e2e_wait_window '^Instructions for Settings utility$' 60) || e2e_fail "the help window did not show"
wmctrl -i -c "$help"
e2e_wait_no_window '^Instructions for Settings utility$' 20 || e2e_fail "the help window did not close"

# Each look takes a screenshot and a search of it: poll against a deadline rather than a count of tries.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

shot=$E2E_ARTIFACTS/settings.png
# located: the photograph's top-left on the screen now, in PHOTO ("X Y"); empty when it is not there once.
located() {
    e2e_screenshot "$shot" || return 1
    PHOTO=$("$TALVO_BIN/talvo_photolocate" "$shot" 2>/dev/null)
    [ -n "$PHOTO" ]
}
# outer: the client area's top-left and the window's outer size now, in CX CY OUTER_W OUTER_H.
outer() {
    local cw ch l r t b
    read -r CX CY cw ch < <(e2e_geometry "$win")
    read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    OUTER_W=$((cw + l + r))
    OUTER_H=$((ch + t + b))
}
# centred: the photograph stands where centring on the current outer size puts it, MENU_H being the menu
# bar's height above the client area that holds the image.
centred() {
    outer
    EXPECTED="$((CX + (OUTER_W - 600) / 2)) $((CY + MENU_H + (OUTER_H - 503) / 2))"
    located && [ "$PHOTO" = "$EXPECTED" ]
}

# First look, maximized: the photograph's column is known from the outer width; its row gives the menu
# bar's height (the photograph is centred on the outer height below it).
first_look() {
    outer
    located && [ "${PHOTO% *}" -eq $((CX + (OUTER_W - 600) / 2)) ]
}
within 30 first_look || e2e_fail "the photograph is not centred at first: at '$PHOTO', outer ${OUTER_W}x$OUTER_H"
MENU_H=$((${PHOTO#* } - CY - (OUTER_H - 503) / 2))
first=$PHOTO
e2e_log "maximized: outer ${OUTER_W}x$OUTER_H, client at $CX,$CY, menu bar $MENU_H high, photograph at $first"
((MENU_H > 0 && MENU_H < 60)) || e2e_fail "a menu bar $MENU_H pixels high"

# Restored, then maximized again, as a user's two clicks on the maximize button do: openbox gives the client
# area its new size before it announces the new frame, and whether the program paints in between depends on
# timing; a few rounds make it likely. Each restore is let settle first: a maximize sent within the same
# few milliseconds can cross the restored window's own fitting to its designed bounds, a race of its own.
for round in 1 2 3 4; do
    wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
    e2e_until 20 sh -c "! xprop -id $win _NET_WM_STATE | grep -q MAXIMIZED" ||
        e2e_fail "round $round: the window stayed maximized"
    within 30 centred ||
        e2e_fail "round $round, restored: the photograph is at '$PHOTO', not at $EXPECTED (outer ${OUTER_W}x$OUTER_H)"
    wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
    e2e_until 20 maximized || e2e_fail "round $round: the window did not maximize again"
    within 30 centred ||
        e2e_fail "round $round, maximized again: the photograph is at '$PHOTO', not at $EXPECTED (outer ${OUTER_W}x$OUTER_H)"
    [ "$PHOTO" = "$first" ] || e2e_fail "round $round: the photograph is at $PHOTO, at first it was at $first"
done
e2e_log "maximized again, $round rounds: photograph at $PHOTO"

wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
e2e_until 20 sh -c "! xprop -id $win _NET_WM_STATE | grep -q MAXIMIZED" || e2e_fail "the window stayed maximized"
within 30 centred || e2e_fail "restored: the photograph is at '$PHOTO', not at $EXPECTED (outer ${OUTER_W}x$OUTER_H)"
e2e_log "restored: outer ${OUTER_W}x$OUTER_H, photograph at $PHOTO"

# The frame alone changes, the client area keeps its size: "Un/Decorate" in openbox's window menu
# (Alt+Space, D) takes the title bar away. The outer size is smaller by it, and the photograph follows.
restored_outer_h=$OUTER_H
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
# The menu is an unnamed window of openbox's: one more window on the screen.
viewable() {
    local id n=0
    for id in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
        xwininfo -id "$id" | grep -q IsViewable && n=$((n + 1))
    done
    echo "$n"
}
before=$(viewable)
e2e_key alt+space
menu_open() { [ "$(viewable)" -gt "$before" ]; }
e2e_until 10 menu_open || e2e_fail "the window menu did not open"
e2e_key d
undecorated() { outer && [ "$OUTER_H" -lt "$restored_outer_h" ]; }
e2e_until 20 undecorated || e2e_fail "the window menu did not take the title bar away (outer height $OUTER_H)"
within 30 centred ||
    e2e_fail "undecorated: the photograph is at '$PHOTO', not at $EXPECTED (outer ${OUTER_W}x$OUTER_H)"
e2e_log "undecorated: outer ${OUTER_W}x$OUTER_H, photograph at $PHOTO"
e2e_log "PASS"
