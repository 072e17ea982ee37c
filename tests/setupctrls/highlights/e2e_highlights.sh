#!/bin/bash
# The board page controls in real windows: hovering a ring opens its popup at its panel's designed place,
# leaving closes it, a click pins it and checks its menu entry, a linked pair shares one popup, and a popup
# entered straight from its ring stays until the mouse leaves it.
source "$TALVO_E2E_LIB"
e2e_start_display 1280x800

e2e_run "$TALVO_BIN/talvo_highlightpage"
log="$E2E_ARTIFACTS/talvo_highlightpage.log"
e2e_until 20 grep -q '^ready' "$log" || e2e_fail "the page did not paint its highlights"
page=$(e2e_wait_window '^Highlight Test Page$') || e2e_fail "no test page window"
e2e_wait_settled "$page" || e2e_fail "the test page was not framed and activated"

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
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
entry_checked() { [ "$(grep "^entry $1 " "$log" | tail -n 1 | cut -d' ' -f3)" = "$2" ]; }

# Hovering the jumper's ring opens its popup at the panel's designed place (312, 80), moved as far as the
# board image moved since its first paint; the narrow panel gets the 194 pixel minimum outer width.
e2e_move $((tx + tw / 2)) $((ty + th / 2))
ttl=$(e2e_wait_window '^TTL/LVTTL Configuration$' 10) || e2e_fail "hovering the ring opened no popup"
e2e_until 10 test -n "$(xprop -id "$ttl" _NET_FRAME_EXTENTS 2>/dev/null | grep '=')" || e2e_fail "no frame"
expected="$((312 + ix - dl)) $((80 + iy - dt)) 194"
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

# Done closes the pinned popup and clears its check mark.
read -r px py pw ph < <(e2e_geometry "$ttl")
e2e_click $((px + pw - 64 + 29)) $((py + ph - 44 + 12))
e2e_wait_no_window '^TTL/LVTTL Configuration$' 10 || e2e_fail "Done did not close the popup"
e2e_until 10 entry_checked TTLLVTTLConfiguration1 0 || e2e_fail "Done did not clear the menu entry"
e2e_screenshot "$E2E_ARTIFACTS/closed.png"
e2e_log "passed"
