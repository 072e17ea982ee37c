# Helpers for the Designer real-window scripts. Source after tests/e2e/lib.sh and e2e_start_display.

# designer_start FORM: a fresh Qt Designer (no settings of an earlier run: window modes, recent files, plugin
# paths) with our plugin, opening FORM. Sets DESIGNER_WIN, the id of its main window, once the plugin has
# loaded.
designer_start() {
    export XDG_CONFIG_HOME=$E2E_TMP/config
    mkdir -p "$XDG_CONFIG_HOME"
    local log=$E2E_ARTIFACTS/designer.log
    QT_PLUGIN_PATH=$TALVO_PLUGINS QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORM=xcb \
        /usr/lib/qt6/bin/designer "$1" >"$log" 2>&1 &
    E2E_PIDS+=($!)
    DESIGNER_WIN=$(e2e_wait_window '^Qt Designer$' 30) || e2e_fail "no Designer window"
    e2e_until 10 grep -q 'libtalvo24designer.so" loaded library' "$log" || e2e_fail "plugin not loaded"
}

# designer_open_copy: a copy of the page's form ($TALVO_TEMPLATE_UI) with its photograph, which Designer saves
# over, opened in Designer once the photograph shows in the form window. Sets FORM (the copy), DESIGNER_WIN and
# PHOTO_X, PHOTO_Y (the photograph's top left on the screen).
designer_open_copy() {
    local page=$E2E_TMP/page form_dir shot=$E2E_ARTIFACTS/designer.png deadline
    mkdir -p "$page"
    form_dir=$(dirname "$TALVO_TEMPLATE_UI")
    cp "$TALVO_TEMPLATE_UI" "$form_dir/board.qrc" "$form_dir/board.jpg" "$page/"
    FORM=$page/$(basename "$TALVO_TEMPLATE_UI")
    designer_start "$FORM"
    deadline=$((SECONDS + 60))
    until e2e_screenshot "$shot" && PHOTO=$("$TALVO_BIN/talvo_photolocate" "$shot" 2>/dev/null) && [ -n "$PHOTO" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the photograph is not shown in the form window"
        sleep 0.5
    done
    read -r PHOTO_X PHOTO_Y <<<"$PHOTO"
    e2e_log "photograph at $PHOTO_X,$PHOTO_Y"
}

# designer_save WHAT: Ctrl+S in Designer; waits until the form has been written again.
designer_save() {
    local before
    before=$(stat -c %.9Y "$FORM")
    xdotool windowactivate --sync "$DESIGNER_WIN" 2>/dev/null || xdotool windowfocus --sync "$DESIGNER_WIN"
    e2e_key ctrl+s
    e2e_until 20 sh -c "[ \"\$(stat -c %.9Y '$FORM')\" != '$before' ]" || e2e_fail "Designer did not save the form ($1)"
}
