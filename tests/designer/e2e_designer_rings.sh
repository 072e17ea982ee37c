#!/usr/bin/env bash
# Qt Designer with our plugin, editing a copy of the page's form: the pointer goes over every ring and away,
# and the form saved afterwards is the form saved before, all 25 components with their properties; no ring
# opened a popup, which would have taken its radio panel out of the form.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/designer.sh"
source "$(dirname "$0")/../settings/guide/guide.sh"
e2e_start_display 1600x1000
# The pointer starts in a corner, off the form.
e2e_move 5 995

designer_open_copy
form=$FORM
photo_x=$PHOTO_X
photo_y=$PHOTO_Y

# Written once as Designer writes it, before any ring is touched.
designer_save "before the rings"
cp "$form" "$E2E_ARTIFACTS/before.ui"
components() { grep -o '<widget class="[^"]*" name="[^"]*"' "$1"; }
[ "$(components "$form" | wc -l)" -eq 25 ] || e2e_fail "the form has $(components "$form" | wc -l) components, not 25"

for ring in "$HL_RELAY" "$HL_TTL" "$HL_USB" "$HL_LED" "$HL_DATA" "$HL_MINIUSB"; do
    read -r x y w h <<<"$ring"
    e2e_move $((photo_x + x + w / 2)) $((photo_y + y + h / 2))
    e2e_move 5 995
done

# The key comes after the pointer's moves, so Designer has handled them when it saves.
designer_save "after the rings"
cp "$form" "$E2E_ARTIFACTS/after.ui"
diff <(components "$E2E_ARTIFACTS/before.ui") <(components "$form") >&2 || e2e_fail "components lost or gained"
cmp -s "$E2E_ARTIFACTS/before.ui" "$form" || {
    diff "$E2E_ARTIFACTS/before.ui" "$form" >&2
    e2e_fail "the form saved after the pointer went over the rings differs"
}
e2e_log "PASS"
