#!/usr/bin/env bash
# Qt Designer opens the page's form with our plugin: the plugin loads, and the board photograph shows inside
# Designer's form window. The screenshot is the README's picture of the page in Designer.
source "$TALVO_E2E_LIB"
source "$(dirname "$0")/designer.sh"
e2e_start_display 1600x1000

designer_start "$TALVO_TEMPLATE_UI"
win=$DESIGNER_WIN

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
