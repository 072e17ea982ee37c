#!/usr/bin/env bash
# Qt Designer with our plugin saves the page's form as the repository holds it: a save with no change leaves
# settings/template.ui byte for byte as it was, so an author never edits the file by hand after Designer. A
# save with a change (the board image moved by a key) passes the page checker and compiles with the program's
# own settings/template.cpp at once.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/designer.sh"
: "${TALVO_PAGECHECK:?}" "${TALVO_UIC:?}" "${TALVO_COMPILE_COMMANDS:?}"
e2e_start_display 1600x1000
e2e_move 5 995

designer_open_copy
form=$FORM
page=$(dirname "$form")
form_dir=$(dirname "$TALVO_TEMPLATE_UI")

# No change: the file as the repository has it.
designer_save "unchanged"
cp "$form" "$E2E_ARTIFACTS/unchanged.ui"
cmp -s "$TALVO_TEMPLATE_UI" "$form" || {
    diff "$TALVO_TEMPLATE_UI" "$form" >&2
    e2e_fail "Designer saved the unchanged form differently from the repository's"
}

# A change: the board image, selected by a click on the photograph away from every ring and panel, moved
# by a key.
e2e_click $((PHOTO_X + 300)) $((PHOTO_Y + 300))
e2e_key Right
designer_save "changed"
cp "$form" "$E2E_ARTIFACTS/changed.ui"
! cmp -s "$TALVO_TEMPLATE_UI" "$form" || e2e_fail "the key changed nothing in the form"
diff "$TALVO_TEMPLATE_UI" "$form" >&2

lines=$("$TALVO_PAGECHECK" --resource ":/settings/board.jpg=$form_dir/board.jpg" "$form" 2>&1) ||
    e2e_fail "the page checker refused the changed form: $lines"
[ -z "$lines" ] || e2e_fail "the page checker found something in the changed form: $lines"
# uic's output of the saved form, compiled with the command that compiles the program's template.cpp, in
# place of the build's own output of the repository's form.
"$TALVO_UIC" "$form" -o "$page/ui_template.h" || e2e_fail "uic failed on the changed form"
command=$(python3 - "$TALVO_COMPILE_COMMANDS" "$page" <<'PY'
import json, re, shlex, sys
commands, page = sys.argv[1], sys.argv[2]
for entry in json.load(open(commands)):
    if entry["file"].endswith("/settings/template.cpp") and "/settingsapp_autogen/" in entry["command"]:
        words = shlex.split(entry["command"])
        words = ["-I" + page if re.fullmatch(r"-I.*/settingsapp_autogen/include", w) else w for w in words]
        at = words.index("-o")
        del words[at:at + 2]
        print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(words + ["-fsyntax-only"]))
        break
PY
)
[ -n "$command" ] || e2e_fail "no compile command for settings/template.cpp"
sh -c "$command" >&2 || e2e_fail "the program's template.cpp does not compile with the changed form"
e2e_log "PASS"
