#!/usr/bin/env bash
# Qt Designer opens the page's form with our plugin: the plugin loads, and the board photograph shows inside
# Designer's form window. The screenshot is the README's picture of the page in Designer.
source "$TALVO_E2E_LIB"
e2e_start_display 1600x1000

# A fresh Designer: no settings of an earlier run (window modes, recent files, plugin paths).
E2E_TMP=$(mktemp -d)
export XDG_CONFIG_HOME=$E2E_TMP
log=$E2E_ARTIFACTS/designer.log
QT_PLUGIN_PATH=$TALVO_PLUGINS QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORM=xcb \
    /usr/lib/qt6/bin/designer "$TALVO_TEMPLATE_UI" >"$log" 2>&1 &
E2E_PIDS+=($!)
win=$(e2e_wait_window '^Qt Designer$' 30) || e2e_fail "no Designer window"
e2e_until 10 grep -q 'libtalvo24designer.so" loaded library' "$log" || e2e_fail "plugin not loaded"

# Designer shows the form in a subwindow of its own window; the photograph's green board shows there, and
# nowhere else in Designer is that much of it.
shot=$E2E_ARTIFACTS/designer.png
green_inside() {
    e2e_screenshot "$shot"
    read -r fx fy fw fh < <(e2e_geometry "$win")
    # Count board-green pixels (g well above r and b) in the form window's area.
    n=$(convert "$shot" -crop "${fw}x${fh}+${fx}+${fy}" +repage -fx 'g>0.3 && g>r*1.4 && g>b*1.4 ? 1 : 0' \
        -format '%[fx:mean*w*h]' info:)
    e2e_log "board-green pixels in Designer: $n"
    [ "${n%.*}" -gt 20000 ]
}
e2e_until 20 green_inside || e2e_fail "photograph not shown in the form window"
e2e_log "PASS"
