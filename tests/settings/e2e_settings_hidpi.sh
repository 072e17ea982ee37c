#!/usr/bin/env bash
# Settings on a 3840 x 2160 screen at twice the density (QT_SCALE_FACTOR=2): the photograph is on the screen
# at twice its size, drawn from its dense rendition pixel for pixel (not the 1x photograph enlarged), and the
# TTL ring is the blend rule evaluated on it at the screen's pixels. talvo_densecheck does the comparing.
source "$TALVO_E2E_LIB"
e2e_start_display 3840x2160
# The pointer starts in the middle of the screen, over the photograph: out of the way of every ring.
e2e_move 5 2150

export QT_SCALE_FACTOR=2
e2e_run "$TALVO_BIN/Settings"
unset QT_SCALE_FACTOR
e2e_wait_window '^Setup$' 60 >/dev/null || e2e_fail "no window titled Setup"

# The help window shows by itself over the photograph; its close box hides it without starting the guide.
help=$(e2e_wait_window '^Instructions for Settings utility$' 60) || e2e_fail "the help window did not show"
wmctrl -i -c "$help"
e2e_wait_no_window '^Instructions for Settings utility$' 20 || e2e_fail "the help window did not close"

shot=$E2E_ARTIFACTS/settings-2x.png
checked() {
    e2e_screenshot "$shot" && "$TALVO_BIN/talvo_densecheck" "$shot" >"$E2E_ARTIFACTS/densecheck.log" 2>&1
}
# Each look takes a second or more (the checker decodes both photographs): poll against a deadline.
deadline=$((SECONDS + 90))
until checked; do
    [ "$SECONDS" -lt "$deadline" ] && sleep 1 && continue
    cat "$E2E_ARTIFACTS/densecheck.log" >&2
    e2e_fail "the photograph or the TTL ring is not what twice the density draws"
done
sed 's/^/  /' "$E2E_ARTIFACTS/densecheck.log" >&2
e2e_log "PASS"
