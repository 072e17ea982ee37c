# The guide's start and its walk through the popups, on the screen size in GUIDE_SCREEN (sourced by the
# e2e_guide_walk_* scripts): the help window shows by itself centred on the main window; Enter in it opens
# the jumper's popup pinned at its panel's place; Next and Previous walk the Settings and Options menus with
# wrap-around; File > Exit ends the program with popups open.
source "$TALVO_E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/guide.sh"
guide_start "$GUIDE_SCREEN"

# --- The help window shows by itself, scaled to the screen and centred on the main window.
help=$(e2e_wait_window "$GUIDE_HELP" 40) || e2e_fail "the help window did not show by itself"
e2e_until 20 guide_framed "$help" || e2e_fail "the help window was not framed"
scale=$(awk -v w="$SCREEN_W" -v h="$SCREEN_H" 'BEGIN { s = w / 800; if (h / 450 < s) s = h / 450; if (s < 1) s = 1;
    printf "%.0f %.0f", 305 * s, 138 * s }')
centred() {
    local mx my mw mh hx hy hw hh
    read -r mx my mw mh < <(e2e_geometry "$GUIDE_MAIN")
    read -r hx hy hw hh < <(e2e_geometry "$help")
    help_offset="$(((hx + hw / 2) - (mx + mw / 2))) $(((hy + hh / 2) - (my + mh / 2)))"
    [ "$hw $hh" = "$scale" ] || return 1
    read -r dx dy <<<"$help_offset"
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
e2e_until 20 centred || e2e_fail "help window $(e2e_geometry "$help"), expected client $scale centred on the \
main window $(e2e_geometry "$GUIDE_MAIN") (offset $help_offset)"
e2e_screenshot "$E2E_ARTIFACTS/help.png"

# --- Enter in it hides it and opens the first highlight's popup, pinned, at the TTL panel's designed place.
guide_activate "$help" || e2e_fail "the help window did not become active"
e2e_key Return
e2e_wait_no_window "$GUIDE_HELP" 20 || e2e_fail "Enter did not hide the help window"
ttl=$(e2e_wait_window "$GUIDE_TTL" 20) || e2e_fail "Enter did not open the TTL/LVTTL Configuration popup"
guide_check_popup "$ttl" $PANEL_TTL
e2e_screenshot "$E2E_ARTIFACTS/start.png"
guide_pinned "$GUIDE_TTL" "$HL_TTL" "$HL_LED" '^LED Light$'

# --- In "&Settings" the single entry is its own neighbour: Next and Previous close the popup and open it
# again, pinned, where it was. The user moves it first, so "where it was" is not the designed place.
placed=$(guide_outer "$ttl")
read -r ox oy _ _ <<<"$placed"
moved_away() { [ "$(guide_outer "$ttl")" != "$placed" ]; }
for _ in 1 2 3; do
    xdotool windowmove "$ttl" $((ox + 40)) $((oy + 30))
    e2e_until 5 moved_away && break
done
moved_away || e2e_fail "the TTL popup did not move"
moved=$(guide_outer "$ttl")
for button in next previous; do
    # The X server tells a listener on the window when it is unmapped (the toolkit may also make a new window
    # for the next showing). A property set on the window shows the listener is in place.
    events=$E2E_ARTIFACTS/ttl-$button.xev
    stdbuf -oL xev -id "$ttl" -event structure -event property >"$events" 2>&1 &
    E2E_PIDS+=($!)
    listening() {
        xprop -id "$ttl" -f _TALVO_E2E_PROBE 8s -set _TALVO_E2E_PROBE "$button" 2>/dev/null
        grep -q '^PropertyNotify' "$events"
    }
    e2e_until 10 listening || e2e_fail "no listener on the TTL popup"
    guide_press "$ttl" "$button"
    e2e_until 20 grep -q '^UnmapNotify' "$events" || e2e_fail "$button did not close the TTL popup"
    ttl=$(e2e_wait_window "$GUIDE_TTL" 20) || e2e_fail "$button did not open the TTL popup again"
    e2e_until 20 guide_framed "$ttl" || e2e_fail "the reopened TTL popup was not framed"
    e2e_until 20 test "$(guide_outer "$ttl")" = "$moved" ||
        e2e_fail "after $button the TTL popup is at $(guide_outer "$ttl"), it was at $moved"
done
guide_pinned "$GUIDE_TTL" "$HL_TTL" "$HL_LED" '^LED Light$'

# --- "&Options": the first entry from the menu, then Next and Previous along the menu's order, wrapping.
guide_menu o 0
titles=('USB Connector' 'LED Light' 'Digital I/O Connector' 'Relay Connector')
panels=("$PANEL_USB" "$PANEL_LED" "$PANEL_DIO" "$PANEL_RELAY")
current=0
id=$(e2e_wait_window "^${titles[0]}\$" 20) || e2e_fail "Options > USB Connector opened no popup"
guide_check_popup "$id" ${panels[0]}
e2e_screenshot "$E2E_ARTIFACTS/options-0.png"
step=0
for button in next next next next previous previous; do
    if [ "$button" = next ]; then
        target=$(((current + 1) % 4))
    else
        target=$(((current + 3) % 4))
    fi
    guide_press "$id" "$button"
    e2e_wait_no_window "^${titles[current]}\$" 20 || e2e_fail "$button did not close ${titles[current]}"
    id=$(e2e_wait_window "^${titles[target]}\$" 20) ||
        e2e_fail "$button on ${titles[current]} did not open ${titles[target]}"
    guide_check_popup "$id" ${panels[target]}
    step=$((step + 1))
    e2e_screenshot "$E2E_ARTIFACTS/options-$step-${button}.png"
    current=$target
done
# The walk ended on the Digital I/O Connector's popup, opened pinned; the TTL popup stayed all along.
guide_pinned '^Digital I/O Connector$' "$HL_DATA" "$HL_LED" '^LED Light$'
guide_visible "$GUIDE_TTL" || e2e_fail "the TTL popup closed during the Options walk"
e2e_screenshot "$E2E_ARTIFACTS/walked.png"

# --- File > Exit with popups open.
guide_exit
guide_visible "$GUIDE_TTL" && e2e_fail "a popup outlived the program"
e2e_log "PASS"
