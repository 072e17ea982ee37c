#!/usr/bin/env bash
# Settings built from changed copies of its page (tests/settings/CMakeLists.txt). What the page checker
# passes, the program runs: a handler named with a space after it passes the checker, and Settings built from
# that page opens its window and ends normally. A page fault the program finds while it builds the page ends it
# with one line on standard error and exit status 1, never with an uncaught exception.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/guide/guide.sh"
: "${TALVO_PAGECHECK:?}" "${TALVO_PAGES:?}" "${TALVO_SOURCE:?}"
resources=(--resource ":/settings/board.jpg=$TALVO_SOURCE/settings/board.jpg")
e2e_start_display 1280x1024

# The wrong handler: the checker stops the page, and the program built past it refuses it in one line.
wrong=$TALVO_PAGES/talvo_settings_wronghandler_page/template.ui
"$TALVO_PAGECHECK" "${resources[@]}" "$wrong" 2>/dev/null && e2e_fail "the checker passed a wrong handler"
timeout 60 "$TALVO_BIN/talvo_settings_wronghandler" \
    >"$E2E_ARTIFACTS/wrong.out" 2>"$E2E_ARTIFACTS/wrong.log"
rc=$?
e2e_log "wrong handler: exit $rc, standard error: $(cat "$E2E_ARTIFACTS/wrong.log")"
[ "$rc" -eq 1 ] || e2e_fail "Settings on a page with a wrong handler ended with $rc, not 1"
expected='Settings: the board page cannot be built: VJumper.OnClick: no handler named "VJumperClik" on the main window'
[ "$(cat "$E2E_ARTIFACTS/wrong.log")" = "$expected" ] || e2e_fail "not the one line: $expected"
[ ! -s "$E2E_ARTIFACTS/wrong.out" ] || e2e_fail "Settings wrote to standard output"

# The spaced handler: the checker passes the page, and Settings runs it.
spaced=$TALVO_PAGES/talvo_settings_spacedhandler_page/template.ui
grep -q '>TTLRadioClick <' "$spaced" || e2e_fail "the spaced page has no spaced handler"
lines=$("$TALVO_PAGECHECK" "${resources[@]}" "$spaced" 2>&1) || e2e_fail "the checker refused the spaced handler: $lines"

e2e_run "$TALVO_BIN/talvo_settings_spacedhandler"
GUIDE_PID=$E2E_LAST_PID
GUIDE_MAIN=$(e2e_wait_window '^Setup$' 30) || e2e_fail "Settings with a spaced handler opened no window: $(cat "$E2E_ARTIFACTS/talvo_settings_spacedhandler.log")"
# The help window shows by itself shortly after start and takes the focus; the menu is used after that.
e2e_wait_window "$GUIDE_HELP" 60 >/dev/null || e2e_fail "the help window did not show"
guide_exit
e2e_log "PASS"
