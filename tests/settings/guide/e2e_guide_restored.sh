#!/usr/bin/env bash
# The guide with its main window restored from maximized and moved. The help window opens centred over the
# maximized main window, to the pixel; restored, the main window has its designed outer bounds; a popup opens
# at its panel's place on the main window's client area wherever the window stands, the jumper's over the
# board beside its ring and the left header's left of the board image inside the window, not at the screen's
# edge.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/guide.sh"
guide_start 1280x1024

help=$(e2e_wait_window "$GUIDE_HELP" 40) || e2e_fail "the help window did not show by itself"
e2e_until 20 guide_help_centred "$help" ||
    e2e_fail "help window at $GUIDE_HELP_AT, not centred over the main window at $GUIDE_MAIN_AT"
e2e_log "help window at $GUIDE_HELP_AT over the main window at $GUIDE_MAIN_AT"
wmctrl -i -c "$help"
e2e_wait_no_window "$GUIDE_HELP" 20 || e2e_fail "the help window did not close"

wmctrl -i -r "$GUIDE_MAIN" -b remove,maximized_vert,maximized_horz
e2e_until 20 sh -c "! xprop -id $GUIDE_MAIN _NET_WM_STATE | grep -q MAXIMIZED" ||
    e2e_fail "the main window stayed maximized"
# The designed bounds are the outer rectangle: left 307, top 83, 873 x 712 with the frame.
designed_bounds() { [ "$(guide_outer "$GUIDE_MAIN")" = "307 83 873 712" ]; }
e2e_until 20 designed_bounds || e2e_fail "restored main window at $(guide_outer "$GUIDE_MAIN"), not 307 83 873 712"
moved() {
    local x y
    read -r x y _ _ < <(e2e_geometry "$GUIDE_MAIN")
    ((x >= 300 && y >= 200))
}
for _ in 1 2 3; do
    xdotool windowmove "$GUIDE_MAIN" 330 210
    e2e_until 5 moved && break
done
moved || e2e_fail "the main window did not move: $(e2e_geometry "$GUIDE_MAIN")"
guide_activate "$GUIDE_MAIN" || e2e_fail "the main window did not become active"
e2e_wait_settled "$GUIDE_MAIN" || e2e_fail "the main window did not settle"
guide_locate_image

for pick in "TTL" "DATA"; do
    case $pick in
    TTL) ring=$HL_TTL panel=$PANEL_TTL title=$GUIDE_TTL ;;
    DATA) ring=$HL_DATA panel=$PANEL_DIO title='^Digital I/O Connector$' ;;
    esac
    guide_hover_rect $ring
    id=$(e2e_wait_window "$title" 20) || e2e_fail "hovering the ring at $ring opened no popup"
    guide_check_popup "$id" $panel
    e2e_screenshot "$E2E_ARTIFACTS/restored-$pick.png"
    guide_hover_board "$GUIDE_FREE_X" "$GUIDE_FREE_Y"
    e2e_wait_no_window "$title" 20 || e2e_fail "leaving the ring at $ring did not close its popup"
done
guide_exit
e2e_log "PASS"
