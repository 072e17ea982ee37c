#!/bin/bash
# The board page controls in real windows: hovering a ring opens its popup at its panel's designed place,
# leaving closes it, a click pins it and checks its menu entry, a linked pair shares one popup, and a popup
# entered straight from its ring stays until the mouse leaves it.
source "$TALVO_E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/highlightpage.sh"
highlightpage_start

read -r _ ix iy _ dl dt < <(grep '^image ' "$log")
highlight() { grep "^highlight $1 " "$log" | cut -d' ' -f3-; }
read -r tx ty tw th < <(highlight TTLHighlight)
read -r mx my mw mh < <(highlight MiniUSBHighlight)
# The board image's top-left corner on the screen.
gx=$((tx - 65))
gy=$((ty - 12))
away_x=$((gx + 560))
away_y=$((gy + 385))

# outer_geometry ID: "X Y W H" of a window's frame.
outer_geometry() {
    local x y w h l r t b
    read -r x y w h < <(e2e_geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
entry_checked() { [ "$(grep "^entry $1 " "$log" | tail -n 1 | cut -d' ' -f3)" = "$2" ]; }
# choose_first KEY: opens a menu of the page by its Alt key and chooses its first entry.
choose_first() {
    local before
    xdotool windowactivate --sync "$page" >/dev/null 2>&1
    e2e_until 10 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $page ]" || e2e_fail "the page is not active"
    before=$(xdotool search --onlyvisible --pid "$page_pid" 2>/dev/null | wc -l)
    e2e_key "alt+$1"
    e2e_until 10 sh -c "[ \$(xdotool search --onlyvisible --pid $page_pid 2>/dev/null | wc -l) -gt $before ]" ||
        e2e_fail "the Alt+$1 menu did not open"
    e2e_key Return
}

# Hovering the jumper's ring opens its popup at the panel's designed place (312, 80) on the main window's
# client area, moved as far as the board image moved since its first paint; the narrow panel gets the 194
# pixel minimum outer width.
e2e_move $((tx + tw / 2)) $((ty + th / 2))
ttl=$(e2e_wait_window '^TTL/LVTTL Configuration$' 10) || e2e_fail "hovering the ring opened no popup"
e2e_until 10 test -n "$(xprop -id "$ttl" _NET_FRAME_EXTENTS 2>/dev/null | grep '=')" || e2e_fail "no frame"
expected="$((gx - ix + 312 + ix - dl)) $((gy - iy + 80 + iy - dt)) 194" # client area + place on it
e2e_until 10 test "$(outer_geometry "$ttl" | cut -d' ' -f1-3)" = "$expected" ||
    e2e_fail "popup at $(outer_geometry "$ttl"), expected $expected"
e2e_screenshot "$E2E_ARTIFACTS/hover.png"

# Leaving the ring for a place outside the popup closes it.
e2e_move "$away_x" "$away_y"
e2e_wait_no_window '^TTL/LVTTL Configuration$' 10 || e2e_fail "leaving the ring did not close the popup"

# Hover and click: pinned, and its menu entry checked; leaving keeps it open.
e2e_move $((tx + tw / 2)) $((ty + th / 2))
ttl=$(e2e_wait_window '^TTL/LVTTL Configuration$' 10) || e2e_fail "the popup did not open again"
xdotool click 1
e2e_until 10 entry_checked TTLLVTTLConfiguration1 1 || e2e_fail "clicking did not check the menu entry"
e2e_move "$away_x" "$away_y"

# The linked pair: hovering the small USB ring opens the one popup of the pair.
e2e_move $((mx + mw / 2)) $((my + mh / 2))
usb=$(e2e_wait_window '^USB Connector$' 10) || e2e_fail "hovering the USB ring opened no popup"
[ "$(xdotool search --onlyvisible --name '^USB Connector$' | wc -l)" = 1 ] || e2e_fail "more than one USB popup"
visible '^TTL/LVTTL Configuration$' || e2e_fail "the pinned popup closed when the mouse left its ring"
e2e_screenshot "$E2E_ARTIFACTS/pinned-and-linked.png"

# From the ring straight into its popup: it stays, pinned, and closes when the mouse leaves it.
read -r ux uy uw uh < <(e2e_geometry "$usb")
e2e_move $((ux + uw / 2)) $((uy + uh / 2))
e2e_until 10 entry_checked USBConnector1 1 || e2e_fail "entering the popup did not pin it"
visible '^USB Connector$' || e2e_fail "the popup closed when the mouse went into it"
e2e_move "$away_x" "$away_y"
e2e_wait_no_window '^USB Connector$' 10 || e2e_fail "leaving the popup did not close it"
e2e_until 10 entry_checked USBConnector1 0 || e2e_fail "closing did not clear the menu entry"

# However the pointer leaves a popup it went into straight from its ring, the popup closes: over the title
# bar or the right border too, although the window manager's frame sends the popup no Leave of its own.
for route in "title bar" "right border"; do
    e2e_move $((mx + mw / 2)) $((my + mh / 2))
    usb=$(e2e_wait_window '^USB Connector$' 10) || e2e_fail "hovering the USB ring opened no popup"
    e2e_wait_settled "$usb" || e2e_fail "the USB popup was not framed and activated"
    read -r ux uy uw uh < <(e2e_geometry "$usb")
    read -r _ r t _ < <(frame_extents "$usb")
    ((r > 0 && t > 0)) || e2e_fail "the USB popup has no right border or title bar to leave over"
    e2e_move $((ux + uw / 2)) $((uy + uh / 2))
    e2e_until 10 entry_checked USBConnector1 1 || e2e_fail "entering the popup did not pin it"
    if [ "$route" = "title bar" ]; then
        e2e_move $((ux + uw / 2)) $((uy - t / 2))
        sleep 0.3
        visible '^USB Connector$' || e2e_fail "moving onto the title bar closed the popup"
        e2e_move $((ux + uw / 2)) $((uy - t - 40))
    else
        e2e_move $((ux + uw + (r - 1) / 2)) $((uy + uh / 2))
        sleep 0.3
        visible '^USB Connector$' || e2e_fail "moving onto the right border closed the popup"
        e2e_move $((ux + uw + r + 40)) $((uy + uh / 2))
    fi
    e2e_wait_no_window '^USB Connector$' 10 || e2e_fail "leaving over the $route did not close the popup"
    e2e_until 10 entry_checked USBConnector1 0 || e2e_fail "leaving over the $route did not clear the entry"
done

# Done closes the pinned popup and clears its check mark.
read -r px py pw ph < <(e2e_geometry "$ttl")
e2e_click $((px + pw - 64 + 29)) $((py + ph - 44 + 12))
e2e_wait_no_window '^TTL/LVTTL Configuration$' 10 || e2e_fail "Done did not close the popup"
e2e_until 10 entry_checked TTLLVTTLConfiguration1 0 || e2e_fail "Done did not clear the menu entry"
e2e_screenshot "$E2E_ARTIFACTS/closed.png"

# Closed by the window manager (Alt+F4) with the pointer still on its ring, then the ring clicked: the popup
# shows again, pinned, its menu entry checked; choosing the checked entry closes it and clears the mark.
e2e_move $((tx + tw / 2)) $((ty + th / 2))
ttl=$(e2e_wait_window '^TTL/LVTTL Configuration$' 10) || e2e_fail "hovering the ring opened no popup"
e2e_wait_settled "$ttl" || e2e_fail "the popup was not framed and activated"
e2e_key alt+F4
e2e_wait_no_window '^TTL/LVTTL Configuration$' 10 || e2e_fail "Alt+F4 did not close the popup"
xdotool click 1
e2e_wait_window '^TTL/LVTTL Configuration$' 10 >/dev/null ||
    e2e_fail "clicking the ring after Alt+F4 showed no popup"
e2e_until 10 entry_checked TTLLVTTLConfiguration1 1 || e2e_fail "clicking the ring did not check the entry"
e2e_screenshot "$E2E_ARTIFACTS/after-alt-f4.png"
# Off the ring, as when the user goes to the menu: a pointer left on it would reopen the popup unpinned.
e2e_move "$away_x" "$away_y"
choose_first s
e2e_wait_no_window '^TTL/LVTTL Configuration$' 10 || e2e_fail "choosing the checked entry did not close the popup"
e2e_until 10 entry_checked TTLLVTTLConfiguration1 0 || e2e_fail "choosing the checked entry kept its mark"
e2e_log "passed"
