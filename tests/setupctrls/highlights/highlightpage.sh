# What the real-window tests of the highlight test page (talvo_highlightpage) share. Source it after
# tests/e2e/lib.sh.

# highlightpage_start: starts the page on a display of its own and waits until it has painted its
# highlights and is framed and active. Sets page (its window id), page_pid and log (what the page reports).
highlightpage_start() {
    e2e_start_display 1280x800
    e2e_run "$TALVO_BIN/talvo_highlightpage"
    page_pid=$E2E_LAST_PID
    log="$E2E_ARTIFACTS/talvo_highlightpage.log"
    e2e_until 20 grep -q '^ready' "$log" || e2e_fail "the page did not paint its highlights"
    page=$(e2e_wait_window '^Highlight Test Page$') || e2e_fail "no test page window"
    e2e_wait_settled "$page" || e2e_fail "the test page was not framed and activated"
}

# frame_extents ID: "LEFT RIGHT TOP BOTTOM" of a window's frame.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }
