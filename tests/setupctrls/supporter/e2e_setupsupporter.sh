#!/usr/bin/env bash
# The setup supporter on a real main window: the help window shows by itself, centred on the main window;
# Enter in it hands over to the board image's first highlight; the support window comes from the Help menu.
source "$TALVO_E2E_LIB"
e2e_start_display 1920x1080

e2e_run "$TALVO_BIN/supporterdemo"
demo=$E2E_LAST_PID
log=$E2E_ARTIFACTS/supporterdemo.log

main=$(e2e_wait_window '^Supporter demo$') || e2e_fail "the main window did not appear"
help=$(e2e_wait_window '^Instructions for Settings utility$') || e2e_fail "the help window did not show by itself"
# It is placed again once the window manager has framed it.
e2e_wait_settled "$help" || e2e_fail "the help window did not settle"

# Scaled for a 1920 x 1080 screen.
read -r hx hy hw hh < <(e2e_geometry "$help")
[ "$hw $hh" = "732 331" ] || e2e_fail "help window client is ${hw}x$hh, expected 732x331"

# Centred on the main window: both have the same frame, so their client areas share the centre.
e2e_until 5 bash -c "[ \"\$(xwininfo -id $main | awk '/Map State/{print \$3}')\" = IsViewable ]"
read -r mx my mw mh < <(e2e_geometry "$main")
dx=$(((hx + hw / 2) - (mx + mw / 2)))
dy=$(((hy + hh / 2) - (my + mh / 2)))
e2e_log "main $mx,$my ${mw}x$mh; help $hx,$hy ${hw}x$hh; centre offset $dx,$dy"
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || e2e_fail "help window not centred on the main window ($dx, $dy)"

e2e_screenshot "$E2E_ARTIFACTS/help-window.png"

# Enter in the help window acts like Start: it hides and the first highlight opens its popup.
xdotool windowactivate --sync "$help" 2>/dev/null || true
e2e_until 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $help ]" || e2e_fail "the help window did not become active"
e2e_key Return
e2e_wait_no_window '^Instructions for Settings utility$' 10 || e2e_fail "Enter did not hide the help window"
e2e_wait_window '^First highlight popup$' 10 >/dev/null || e2e_fail "the first highlight's popup did not open"
grep -q 'first highlight: enter 0' "$log" && grep -q 'first highlight: click' "$log" &&
    grep -q 'first highlight: leave 0' "$log" || e2e_fail "the first highlight was not entered, clicked and left"

# Help > Technical Support shows the support window; Escape hides it.
xdotool windowactivate --sync "$main" 2>/dev/null || true
e2e_until 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || e2e_fail "the main window did not become active"
# The menu opens asynchronously and a key sent before it is lost: wait for its window.
windows_before=$(xdotool search --onlyvisible --pid "$demo" 2>/dev/null | wc -l)
e2e_key alt+h
e2e_until 10 bash -c "[ \$(xdotool search --onlyvisible --pid $demo 2>/dev/null | wc -l) -gt $windows_before ]" ||
    e2e_fail "the Help menu did not open"
e2e_key t
tech=$(e2e_wait_window '^Technical Support$' 10) || e2e_fail "the support window did not come from the Help menu"
e2e_screenshot "$E2E_ARTIFACTS/support-window.png"
xdotool windowactivate --sync "$tech" 2>/dev/null || true
e2e_until 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $tech ]" || e2e_fail "the support window did not become active"
e2e_key Escape
e2e_wait_no_window '^Technical Support$' 10 || e2e_fail "Escape did not hide the support window"

kill -0 "$demo" || e2e_fail "the program ended"
e2e_log "PASS"
