#!/usr/bin/env bash
# Settings in a Wayland session (weston, headless, with XWayland) where QT_QPA_PLATFORM is unset and Qt's
# Wayland platform is installed, so that Qt alone would choose Wayland: its windows appear on the X display,
# the help window's Start among them, and it says that it chose X only when asked.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/../settings/guide/guide.sh"

E2E_TMP=$(mktemp -d)
export XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_SESSION_TYPE=wayland
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DISPLAY
export WAYLAND_DISPLAY=talvo-e2e
weston --backend=headless-backend.so --xwayland --socket="$WAYLAND_DISPLAY" --width=1280 --height=1024 \
    --idle-time=0 >"$E2E_ARTIFACTS/weston.log" 2>&1 &
E2E_PIDS+=($!)
xdisplay() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_ARTIFACTS/weston.log"; }
e2e_until 60 sh -c "grep -q 'xserver listening on display' '$E2E_ARTIFACTS/weston.log'" ||
    e2e_fail "weston started no XWayland: $(tail -n 5 "$E2E_ARTIFACTS/weston.log")"
export DISPLAY=$(xdisplay)
e2e_log "weston on $WAYLAND_DISPLAY, XWayland on $DISPLAY"

export QT_LOGGING_RULES=talvo.windowsystem.debug=true
e2e_run "$TALVO_BIN/Settings"
GUIDE_PID=$E2E_LAST_PID
GUIDE_MAIN=$(e2e_wait_window '^Setup$' 60) || e2e_fail "no window titled Setup on the X display"
grep -q 'running on xcb' "$E2E_ARTIFACTS/Settings.log" || e2e_fail "Settings did not say it chose X when asked"
help=$(e2e_wait_window "$GUIDE_HELP" 30) || e2e_fail "no help window on the X display"

# Start opens the TTL popup, on the X display too. Where it stands is weston's choice: its X window manager
# places every new top-level window itself, whatever place the program asks for (seen: the popup at the
# main window's top-left corner), so its place is not checked here.
xdotool windowactivate --sync "$help" >/dev/null 2>&1 || xdotool windowfocus --sync "$help"
e2e_key Return
e2e_wait_window "$GUIDE_TTL" 30 >/dev/null || e2e_fail "Start did not open the TTL/LVTTL Configuration popup"
e2e_log "PASS"
