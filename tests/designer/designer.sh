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
