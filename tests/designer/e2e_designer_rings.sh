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

# A copy of the form with its photograph, which Designer saves over.
page=$E2E_TMP/page
mkdir -p "$page"
form_dir=$(dirname "$TALVO_TEMPLATE_UI")
cp "$TALVO_TEMPLATE_UI" "$form_dir/board.qrc" "$form_dir/board.jpg" "$page/"
form=$page/$(basename "$TALVO_TEMPLATE_UI")

designer_start "$form"
win=$DESIGNER_WIN

# The photograph on the screen, drawn at its own pixels inside Designer's form window.
shot=$E2E_ARTIFACTS/designer.png
located() {
    e2e_screenshot "$shot" || return 1
    PHOTO=$("$TALVO_BIN/talvo_photolocate" "$shot" 2>/dev/null)
    [ -n "$PHOTO" ]
}
deadline=$((SECONDS + 60))
until located; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the photograph is not shown in the form window"
    sleep 0.5
done
read -r photo_x photo_y <<<"$PHOTO"
e2e_log "photograph at $photo_x,$photo_y"

# save: Ctrl+S in Designer; waits until the file has been written again.
save() {
    local before
    before=$(stat -c %.9Y "$form")
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    e2e_key ctrl+s
    e2e_until 20 sh -c "[ \"\$(stat -c %.9Y '$form')\" != '$before' ]" || e2e_fail "Designer did not save the form ($1)"
}
# Written once as Designer writes it, before any ring is touched.
save "before the rings"
cp "$form" "$E2E_ARTIFACTS/before.ui"
components() { grep -o '<widget class="[^"]*" name="[^"]*"' "$1"; }
[ "$(components "$form" | wc -l)" -eq 25 ] || e2e_fail "the form has $(components "$form" | wc -l) components, not 25"

for ring in "$HL_RELAY" "$HL_TTL" "$HL_USB" "$HL_LED" "$HL_DATA" "$HL_MINIUSB"; do
    read -r x y w h <<<"$ring"
    e2e_move $((photo_x + x + w / 2)) $((photo_y + y + h / 2))
    e2e_move 5 995
done

# The key comes after the pointer's moves, so Designer has handled them when it saves.
save "after the rings"
cp "$form" "$E2E_ARTIFACTS/after.ui"
diff <(components "$E2E_ARTIFACTS/before.ui") <(components "$form") >&2 || e2e_fail "components lost or gained"
cmp -s "$E2E_ARTIFACTS/before.ui" "$form" || {
    diff "$E2E_ARTIFACTS/before.ui" "$form" >&2
    e2e_fail "the form saved after the pointer went over the rings differs"
}
e2e_log "PASS"
