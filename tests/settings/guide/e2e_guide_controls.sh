#!/usr/bin/env bash
# The guide's page in use: the jumper drawing and the radio buttons follow each other; either USB ring opens
# the one "USB Connector" popup; leaving a ring closes its unpinned popup; the category menus open a popup
# pinned and close it again; File > Exit ends the program with popups, help and support windows open.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/guide.sh"
guide_start 1280x1024

help=$(e2e_wait_window "$GUIDE_HELP" 40) || e2e_fail "the help window did not show by itself"
guide_activate "$help" || e2e_fail "the help window did not become active"
e2e_key Return
ttl=$(e2e_wait_window "$GUIDE_TTL" 20) || e2e_fail "Enter did not open the TTL/LVTTL Configuration popup"
guide_check_popup "$ttl" $PANEL_TTL

# --- The jumper and the radio buttons. The panel sits at the popup's client origin; the jumper drawing is
# 43 x 18 at 48, 26 and its block is maroon over the two pins of its side; the radio buttons' indicators are
# at the left of 32, 56 / 32, 72 / 32, 88, and the checked one has a dark dot.
radios=(TTL LVTTL Custom)
radio_tops=(56 72 88)
# jumper_state: left, right or open, from the maroon in the drawing's outer thirds.
jumper_state() {
    local left right
    left=$(guide_maroon_in "$ttl" 48 26 14 18)
    right=$(guide_maroon_in "$ttl" $((48 + 29)) 26 14 18)
    if ((left > 40 && right == 0)); then
        echo left
    elif ((right > 40 && left == 0)); then
        echo right
    elif ((left == 0 && right == 0)); then
        echo open
    else
        echo "unclear($left,$right)"
    fi
}
# checked_radio: the one radio button whose indicator has a dark centre.
checked_radio() {
    local i rgb checked=() r
    for i in 0 1 2; do
        rgb=$(guide_client_rgb "$ttl" 39 $((radio_tops[i] + 8)))
        r=${rgb%%,*}
        ((r < 160)) && checked+=("${radios[i]}")
    done
    echo "${checked[*]}"
}
shown_state() { echo "$(checked_radio) $(jumper_state)"; }
# expect_state RADIO JUMPER WHAT: polls screenshots until the popup shows that radio button checked and that
# jumper position.
expect_state() {
    local want="$1 $2" seen
    shows() {
        guide_shot "$E2E_ARTIFACTS/jumper.png"
        seen=$(shown_state)
        [ "$seen" = "$want" ]
    }
    e2e_until 8 shows || e2e_fail "$3: the popup shows '$seen', expected '$want'"
}
expect_state TTL left "at start"
e2e_screenshot "$E2E_ARTIFACTS/jumper-start.png"

# Three clicks on the drawing: right (LVTTL), open (Custom), left (TTL). The clicks land 13 pixels apart, so
# that the toolkit never takes two of them for a double click, which advances the jumper only once.
read -r cx cy _ _ < <(e2e_geometry "$ttl")
clicks=("LVTTL right" "Custom open" "TTL left")
for i in 0 1 2; do
    e2e_click $((cx + 48 + 8 + 13 * i)) $((cy + 26 + 9))
    expect_state ${clicks[i]} "after jumper click $((i + 1))"
    e2e_screenshot "$E2E_ARTIFACTS/jumper-click-$((i + 1)).png"
done

# Clicking a radio button puts the jumper to its side; "Custom" opens it.
for pick in "2 Custom open" "1 LVTTL right" "0 TTL left"; do
    read -r i name state <<<"$pick"
    e2e_click $((cx + 32 + 30)) $((cy + radio_tops[i] + 8))
    expect_state "$name" "$state" "after clicking $name"
    e2e_screenshot "$E2E_ARTIFACTS/radio-$name.png"
done

# --- Either USB ring opens the one popup "USB Connector"; leaving the ring for the board closes it.
for ring in "$HL_USB" "$HL_MINIUSB"; do
    guide_hover_rect $ring
    id=$(e2e_wait_window '^USB Connector$' 20) || e2e_fail "hovering the ring at $ring opened no USB popup"
    guide_check_popup "$id" $PANEL_USB
    [ "$(guide_count '^USB Connector$')" = 1 ] || e2e_fail "more than one USB Connector window"
    e2e_screenshot "$E2E_ARTIFACTS/usb-hover-${ring// /-}.png"
    guide_hover_board "$GUIDE_FREE_X" "$GUIDE_FREE_Y"
    e2e_wait_no_window '^USB Connector$' 20 || e2e_fail "leaving the ring at $ring did not close its popup"
    guide_visible "$GUIDE_TTL" || e2e_fail "the pinned TTL popup closed when a USB ring was left"
done

# --- The menus. "&Options" from the keyboard: its second entry opens "LED Light" pinned; choosing it again,
# now checked, closes it.
guide_menu o 1
led=$(e2e_wait_window '^LED Light$' 20) || e2e_fail "Options > LED Light opened no popup"
guide_check_popup "$led" $PANEL_LED
guide_pinned '^LED Light$' "$HL_LED" "$HL_RELAY" '^Relay Connector$'
e2e_screenshot "$E2E_ARTIFACTS/menu-led.png"
guide_menu o 1
e2e_wait_no_window '^LED Light$' 20 || e2e_fail "choosing the checked Options > LED Light did not close it"
# "&Settings": its one entry is checked while the TTL popup is pinned open, so it closes it and then opens it.
guide_menu s 0
e2e_wait_no_window "$GUIDE_TTL" 20 || e2e_fail "choosing the checked Settings entry did not close its popup"
guide_menu s 0
ttl=$(e2e_wait_window "$GUIDE_TTL" 20) || e2e_fail "choosing the Settings entry did not open its popup"
guide_pinned "$GUIDE_TTL" "$HL_TTL" "$HL_LED" '^LED Light$'

# --- File > Exit while popups, the help window and the support window are open.
guide_menu o 2
e2e_wait_window '^Digital I/O Connector$' 20 >/dev/null || e2e_fail "Options > Digital I/O Connector opened nothing"
guide_menu h 0
e2e_wait_window "$GUIDE_HELP" 20 >/dev/null || e2e_fail "Help > How to use this program showed no help window"
guide_menu h 1
e2e_wait_window '^Technical Support$' 20 >/dev/null || e2e_fail "Help > Technical Support showed no window"
guide_visible "$GUIDE_TTL" || e2e_fail "the TTL popup closed"
e2e_screenshot "$E2E_ARTIFACTS/before-exit.png"
guide_exit
e2e_log "PASS"
