#!/bin/bash
# A popup's window frame under a real window manager: its caption bar offers close, move and resize but
# neither minimize nor maximize, and asking the window manager for them all the same changes neither the
# popup nor the program; a popup that closes when the mouse leaves it stays open while the user moves or
# resizes it by its frame, and closes when the mouse leaves it afterwards.
source "$TALVO_E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/highlightpage.sh"
highlightpage_start

read -r tx ty tw th < <(grep '^highlight TTLHighlight ' "$log" | cut -d' ' -f3-)
ring_x=$((tx + tw / 2))
ring_y=$((ty + th / 2))
# On the board image, away from every ring and popup.
away_x=$((tx - 65 + 560))
away_y=$((ty - 12 + 385))
title='^TTL/LVTTL Configuration$'

visible() { [ -n "$(xdotool search --onlyvisible --name "$title" 2>/dev/null)" ]; }
entry_checked() { [ "$(grep "^entry TTLLVTTLConfiguration1 " "$log" | tail -n 1 | cut -d' ' -f3)" = "$1" ]; }
# stays_open SECONDS: the popup is on screen at every look for that long (the leave rule looks at the
# pointer several times a second).
stays_open() {
    for _ in $(seq $(($1 * 10))); do
        visible || return 1
        sleep 0.1
    done
}
# open_into_popup: hovers the ring and goes straight into its popup, which then closes when the mouse
# leaves it; its id is left in $id.
open_into_popup() {
    local x y w h
    e2e_move "$ring_x" "$ring_y"
    id=$(e2e_wait_window "$title" 10) || e2e_fail "hovering the ring opened no popup"
    e2e_wait_settled "$id" || e2e_fail "the popup was not framed and activated"
    read -r x y w h < <(e2e_geometry "$id")
    e2e_move $((x + w / 2)) $((y + h / 2))
    e2e_until 10 entry_checked 1 || e2e_fail "entering the popup did not keep it open"
}
# drag X0 Y0 X1 Y1: presses the left button at the first point and moves it to the second in steps; the
# button stays down.
drag() {
    e2e_move "$1" "$2"
    xdotool mousedown 1
    for i in 1 2 3 4 5 6; do
        e2e_move $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6))
    done
}

# Close, move and resize, and the window manager's own shading and stacking; no minimize, no maximize.
e2e_move "$ring_x" "$ring_y"
id=$(e2e_wait_window "$title" 10) || e2e_fail "hovering the ring opened no popup"
e2e_wait_settled "$id" || e2e_fail "the popup was not framed and activated"
actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
for action in CLOSE MOVE RESIZE; do
    grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || e2e_fail "the popup cannot $action: $actions"
done
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT FULLSCREEN; do
    grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" && e2e_fail "the popup offers $action: $actions"
done
e2e_screenshot "$E2E_ARTIFACTS/caption.png"

# Asked for them all the same, the window manager neither maximizes nor minimizes the popup (nor, through
# it, the program); closed and reopened, the popup is where and as large as it was.
before=$(e2e_geometry "$id")
not_changed() {
    ! xprop -id "$id" _NET_WM_STATE | grep -q -E 'MAXIMIZED|HIDDEN|FULLSCREEN' &&
        ! xprop -id "$page" _NET_WM_STATE | grep -q HIDDEN && [ "$(e2e_geometry "$id")" = "$before" ]
}
wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
xdotool windowminimize "$id"
for _ in $(seq 10); do
    not_changed || e2e_fail "the popup or the program changed state: popup $(xprop -id "$id" _NET_WM_STATE)," \
        "at $(e2e_geometry "$id") (was $before); page $(xprop -id "$page" _NET_WM_STATE)"
    sleep 0.1
done
wmctrl -i -c "$id"
e2e_wait_no_window "$title" 10 || e2e_fail "the window manager did not close the popup"
e2e_move "$away_x" "$away_y"
e2e_move "$ring_x" "$ring_y"
id=$(e2e_wait_window "$title" 10) || e2e_fail "hovering the ring did not reopen the popup"
e2e_until 10 not_changed || e2e_fail "the popup reopened changed: $(xprop -id "$id" _NET_WM_STATE)," \
    "at $(e2e_geometry "$id") (was $before)"
e2e_move "$away_x" "$away_y"
e2e_wait_no_window "$title" 10 || e2e_fail "leaving the ring did not close the popup"

# Moved by the title bar to the left and upwards until the pointer is past the popup's first left or top
# edge, and resized by its bottom right corner: open all through, and after the button is let go with the
# pointer still on the frame; leaving it then closes it.
for route in left up corner; do
    open_into_popup
    read -r x y w h < <(e2e_geometry "$id")
    read -r l _ t b < <(frame_extents "$id")
    case $route in
    left)
        drag $((x + w / 2)) $((y - t / 2)) $((x - l - w / 2 - 30)) $((y - t / 2))
        changed() { (($1 < x - w / 2)); } ;;
    up)
        drag $((x + w / 2)) $((y - t / 2)) $((x + w / 2)) $((y - t - 40))
        changed() { (($2 < y - 30)); } ;;
    corner)
        drag $((x + w - 3)) $((y + h + b / 2)) $((x + w + 37)) $((y + h + b / 2 + 40))
        changed() { (($3 > w + 30 && $4 > h + 30)); } ;;
    esac
    # A popup closed by the drag fails below, on the right count.
    followed() { ! visible || changed $(e2e_geometry "$id"); }
    e2e_until 10 followed || {
        xdotool mouseup 1
        e2e_fail "the window manager did not follow the $route drag: $(e2e_geometry "$id"), was $x $y $w $h"
    }
    stays_open 1 || {
        xdotool mouseup 1
        e2e_fail "the $route drag by the frame closed the popup"
    }
    e2e_screenshot "$E2E_ARTIFACTS/drag-$route.png"
    xdotool mouseup 1
    stays_open 1 || e2e_fail "letting go after the $route drag closed the popup"
    entry_checked 1 || e2e_fail "the $route drag cleared the menu entry"
    e2e_move "$away_x" "$away_y"
    e2e_wait_no_window "$title" 10 || e2e_fail "leaving the popup after the $route drag did not close it"
done
kill -0 "$page_pid" || e2e_fail "the page ended"
e2e_log "passed"
