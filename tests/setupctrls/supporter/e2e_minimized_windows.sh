#!/usr/bin/env bash
# The supporter's windows have a minimize button. Once minimized, the command that shows a window brings it
# back: restored at the place and size it had, raised and active. The help and support windows through the
# guide's Help menu, the installed-cards window through its File menu entry on a page with cards.
# The main window owns them: they minimize and come back with it, and Start pressed while it is minimized
# brings it back with the first popup on it. A window hidden and shown again comes back where the user left
# it, at the size the user gave it, however it was hidden.
source "$TALVO_E2E_LIB"
e2e_start_display 1920x1080

viewable() { [ "$(xwininfo -id "$1" | awk '/Map State/{print $3}')" = IsViewable ]; }
minimized() { ! viewable "$1"; }
hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
# still WINDOW: the window is framed and in the same place at two looks a moment apart.
still() {
    framed "$1" || return 1
    local first
    first=$(e2e_geometry "$1")
    sleep 0.3
    [ "$(e2e_geometry "$1")" = "$first" ]
}

at_geometry() { [ "$(e2e_geometry "$1")" = "$2" ]; }

# menu_command PID MAIN KEYS...: activates the main window, opens a menu with its Alt key and sends the rest.
# The menu opens asynchronously and a key sent before it is there is lost: wait for its window.
menu_command() {
    local pid=$1 main=$2 open=$3
    shift 3
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    e2e_until 10 active "$main" || e2e_fail "the main window did not become active"
    local before
    before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
    e2e_key "$open"
    e2e_until 10 sh -c "[ \$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l) -gt $before ]" ||
        e2e_fail "the menu did not open with $open"
    e2e_key "$@"
}

# minimize_and_bring_back NAME WINDOW PID MAIN KEYS...: minimizes the window, then runs the menu command.
minimize_and_bring_back() {
    local name=$1 win=$2 pid=$3 main=$4
    shift 4
    e2e_until 20 still "$win" || e2e_fail "the $name window did not settle"
    local before
    before=$(e2e_geometry "$win")
    xdotool windowminimize --sync "$win" 2>/dev/null || true
    e2e_until 10 minimized "$win" || e2e_fail "the $name window did not minimize"
    menu_command "$pid" "$main" "$@"
    e2e_until 10 viewable "$win" || e2e_fail "the $name window stayed minimized"
    e2e_until 10 active "$win" || e2e_fail "the $name window is not active"
    ! hidden "$win" || e2e_fail "the window manager still has the $name window hidden"
    # openbox animates the restore: the window passes through other places on its way back.
    local after
    e2e_until 10 at_geometry "$win" "$before"
    after=$(e2e_geometry "$win")
    e2e_log "$name window before $before, after $after"
    [ "$after" = "$before" ] || e2e_fail "the $name window moved or changed size: $before -> $after"
    e2e_screenshot "$E2E_ARTIFACTS/$name-restored.png"
}

e2e_run "$TALVO_BIN/Settings"
guide=$E2E_LAST_PID
main=$(e2e_wait_window '^Setup$' 40) || e2e_fail "no main window titled Setup"
help=$(e2e_wait_window '^Instructions for Settings utility$' 40) || e2e_fail "the help window did not show"
minimize_and_bring_back help "$help" "$guide" "$main" alt+h o

menu_command "$guide" "$main" alt+h t
tech=$(e2e_wait_window '^Technical Support$' 10) || e2e_fail "the support window did not show"
minimize_and_bring_back support "$tech" "$guide" "$main" alt+h t

# The support window, moved and resized, then hidden each way and shown again by the menu command.
support_place() {
    local x y
    read -r x y _ _ < <(e2e_geometry "$tech")
    [ "$x $y" = "$1 $2" ]
}
for way in Escape Close alt+F4; do
    case $way in
    Escape) x=600 y=500 ;;
    Close) x=700 y=300 ;;
    alt+F4) x=100 y=600 ;;
    esac
    xdotool windowsize --sync "$tech" 420 $((y / 2)) 2>/dev/null || true
    xdotool windowmove --sync "$tech" "$x" "$y" 2>/dev/null || true
    e2e_until 10 support_place "$x" "$y" || e2e_fail "the support window did not move to $x,$y"
    e2e_until 10 still "$tech" || e2e_fail "the support window did not settle at $x,$y"
    placed=$(e2e_geometry "$tech")
    xdotool windowactivate --sync "$tech" 2>/dev/null || true
    e2e_until 10 active "$tech" || e2e_fail "the support window is not active"
    if [ "$way" = Close ]; then
        read -r cx cy cw ch < <(e2e_geometry "$tech")
        e2e_click $((cx + cw / 2)) $((cy + ch - 12))
    else
        e2e_key "$way"
    fi
    e2e_wait_no_window '^Technical Support$' 10 || e2e_fail "$way did not hide the support window"
    menu_command "$guide" "$main" alt+h t
    # Alt+F4 takes the native window with it: the window shown again has a new id.
    tech=$(e2e_wait_window '^Technical Support$' 10) || e2e_fail "the support window did not show again"
    e2e_until 10 at_geometry "$tech" "$placed"
    e2e_log "support window hidden by $way at $placed, shown again at $(e2e_geometry "$tech")"
    at_geometry "$tech" "$placed" || e2e_fail "hidden by $way at $placed, shown again at $(e2e_geometry "$tech")"
done

# Minimizing the main window takes the help and support windows with it; it brings them back.
menu_command "$guide" "$main" alt+h o
e2e_until 10 viewable "$help" || e2e_fail "the help window did not show"
for id in "$help" "$tech"; do e2e_until 20 still "$id" || e2e_fail "window $id did not settle"; done
xdotool windowminimize --sync "$main" 2>/dev/null || true
e2e_until 10 minimized "$main" || e2e_fail "the main window did not minimize"
e2e_until 10 minimized "$help" || e2e_fail "the help window stayed on screen without the main window"
e2e_until 10 minimized "$tech" || e2e_fail "the support window stayed on screen without the main window"
xdotool windowactivate --sync "$main" 2>/dev/null || true
e2e_until 10 viewable "$main" || e2e_fail "the main window stayed minimized"
e2e_until 10 viewable "$help" || e2e_fail "the help window did not come back with the main window"
e2e_until 10 viewable "$tech" || e2e_fail "the support window did not come back with the main window"

# Start while the main window is minimized (Enter sent to the help window itself): the main window comes back
# first, so that the popup Start opens is on screen with it.
xdotool windowminimize --sync "$main" 2>/dev/null || true
e2e_until 10 minimized "$main" || e2e_fail "the main window did not minimize"
e2e_until 10 minimized "$help" || e2e_fail "the help window stayed on screen without the main window"
xdotool key --window "$help" Return
e2e_until 10 viewable "$main" || e2e_fail "Start left the main window minimized"
e2e_wait_window '^TTL/LVTTL Configuration$' 10 >/dev/null || e2e_fail "Start opened no popup on screen"
e2e_screenshot "$E2E_ARTIFACTS/start-while-minimized.png"

# The guide ends before the page with cards starts: both have a help window of the same title.
kill "$guide"
e2e_wait_exit "$guide" || e2e_fail "the guide did not end"

ORVWDM_SIM_CARDS=2 e2e_run "$TALVO_BIN/supporterdemo"
demo=$E2E_LAST_PID
demo_main=$(e2e_wait_window '^Supporter demo$' 40) || e2e_fail "no supporter demo window"
cards=$(e2e_wait_window '^TALVO-24 Cards installed$' 40) || e2e_fail "the installed-cards window did not show"
# The help window shows by itself over the others: close it first, the cards window's entry is first in File.
demo_help=$(e2e_wait_window '^Instructions for Settings utility$' 40 | tail -n 1)
[ -n "$demo_help" ] && wmctrl -i -c "$demo_help"
minimize_and_bring_back cards "$cards" "$demo" "$demo_main" alt+f Return

kill -0 "$demo" || e2e_fail "the program ended"
e2e_log "PASS"
