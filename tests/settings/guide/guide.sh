# Helpers for the guide's end-to-end scripts: the real Settings program on a maximized main window, found on
# the screen the way a user sees it. Source after tests/e2e/lib.sh.
#
# Board coordinates are the photograph's own pixels (the board image is 600 x 503 and drawn at its size).
# Popups open at their panel's designed place, which is relative to the board image's designed place
# (142, 66) on the main window's client area, wherever that client area is on the screen.

readonly GUIDE_DESIGN_LEFT=142
readonly GUIDE_DESIGN_TOP=66
readonly GUIDE_HELP='^Instructions for Settings utility$'
readonly GUIDE_TTL='^TTL/LVTTL Configuration$'

# A place on the board that no highlight covers and no popup of the page opens over.
readonly GUIDE_FREE_X=450
readonly GUIDE_FREE_Y=300

# guide_start WIDTHxHEIGHT: a display of that size, Settings on it, its main window framed and the
# photograph painted. Sets GUIDE_PID, GUIDE_MAIN, SCREEN_W, SCREEN_H, IMAGE_X, IMAGE_Y (the board image on the
# screen) and IMAGE_CX, IMAGE_CY (the board image in the main window's client area).
guide_start() {
    local size=$1
    e2e_start_display "$size"
    SCREEN_W=${size%x*}
    SCREEN_H=${size#*x}
    guide_open
}

# guide_open: Settings on the display already started, as guide_start opens it.
guide_open() {
    e2e_run "$TALVO_BIN/Settings"
    GUIDE_PID=$E2E_LAST_PID
    GUIDE_MAIN=$(e2e_wait_window '^Setup$' 40) || e2e_fail "no main window titled Setup"
    e2e_until 40 guide_framed "$GUIDE_MAIN" || e2e_fail "the main window was not framed"
    e2e_until 20 sh -c "xprop -id $GUIDE_MAIN _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT" ||
        e2e_fail "the main window is not maximized"
    guide_locate_image
}

guide_framed() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# guide_help_centred ID: the help window is framed and stands centred, by its own outer size, over the main
# window's outer rectangle as it is now (the maximized main window's frame is thinner than the help window's).
# Leaves the two rectangles in GUIDE_HELP_AT and GUIDE_MAIN_AT ("X,Y WxH") for the caller's message.
guide_help_centred() {
    local mx my mw mh hx hy hw hh
    read -r mx my mw mh < <(guide_outer "$GUIDE_MAIN")
    GUIDE_MAIN_AT="$mx,$my ${mw}x$mh"
    GUIDE_HELP_AT="(not framed yet)"
    guide_framed "$1" || return 1
    read -r hx hy hw hh < <(guide_outer "$1")
    GUIDE_HELP_AT="$hx,$hy ${hw}x$hh"
    [ "$hx $hy" = "$((mx + (mw - hw) / 2)) $((my + (mh - hh) / 2))" ]
}

# guide_outer ID: "X Y W H" of a window's frame on the screen.
guide_outer() {
    local x y w h l r t b
    read -r x y w h < <(e2e_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# guide_shot FILE: a screenshot of the whole screen, the one the pixel helpers below read.
guide_shot() {
    GUIDE_SHOT=$1
    e2e_screenshot "$GUIDE_SHOT" || e2e_fail "no screenshot"
}

# guide_rgb X Y: "R,G,B" of a screen pixel in the last screenshot.
guide_rgb() {
    convert "$GUIDE_SHOT" -format \
        "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info: 2>/dev/null
}

guide_white() { [ "$(guide_rgb "$1" "$2")" = "255,255,255" ]; }

# The board image is centred on the main window's outer size; its client-area top lies below the menu bar.
guide_locate_image() {
    local cx cy cw ch outer_w outer_h
    read -r cx cy cw ch < <(e2e_geometry "$GUIDE_MAIN")
    read -r _ _ outer_w outer_h < <(guide_outer "$GUIDE_MAIN")
    IMAGE_CX=$(((outer_w - 600) / 2))
    IMAGE_CY=$(((outer_h - 503) / 2))
    IMAGE_X=$((cx + IMAGE_CX))
    local shot=$E2E_ARTIFACTS/locate.png
    # Painted: the photograph is not white and the window beside it is. The row is near the photograph's
    # bottom, below the help window, which opens centred over the photograph.
    local row=$((cy + ch / 2 + 503 / 2 - 40))
    painted() {
        guide_shot "$shot"
        ! guide_white $((IMAGE_X + 300)) "$row" && guide_white $((IMAGE_X - 2)) "$row" &&
            ! guide_white $((IMAGE_X + 2)) "$row" && guide_white $((IMAGE_X + 602)) "$row"
    }
    # Each try takes a screenshot: fewer tries, each slower than the poll's tenth of a second.
    e2e_until 6 painted || e2e_fail "the photograph is not painted at x=$IMAGE_X"
    local client_top= y
    for y in $(seq "$cy" $((cy + 60))); do
        if guide_white $((cx + cw - 5)) "$y"; then
            client_top=$y
            break
        fi
    done
    [ -n "$client_top" ] || e2e_fail "no white client area below the menu bar"
    IMAGE_Y=$((client_top + IMAGE_CY))
    guide_white $((IMAGE_X + 300)) $((IMAGE_Y - 1)) && ! guide_white $((IMAGE_X + 300)) $((IMAGE_Y + 1)) ||
        e2e_fail "the photograph does not start at y=$IMAGE_Y"
    e2e_log "screen ${SCREEN_W}x$SCREEN_H: board image at $IMAGE_X,$IMAGE_Y (client area $IMAGE_CX,$IMAGE_CY)"
}

# guide_board X Y: the screen point of a board point.
guide_board() {
    echo $((IMAGE_X + $1)) $((IMAGE_Y + $2))
}

# guide_hover_board X Y: moves the pointer to a board point.
guide_hover_board() {
    local sx sy
    read -r sx sy < <(guide_board "$1" "$2")
    e2e_move "$sx" "$sy"
}

# guide_hover_rect X Y W H: moves the pointer to the middle of a rectangle in board coordinates.
guide_hover_rect() {
    guide_hover_board $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

# guide_neutral: the pointer off the board and off every popup, over the main window's white area.
guide_neutral() {
    e2e_move $((SCREEN_W - 12)) $((SCREEN_H - 12))
}

guide_visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

guide_count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }

# guide_expected_place PANEL_X PANEL_Y CLIENT_W CLIENT_H FRAME_L FRAME_R FRAME_T FRAME_B: the outer
# top-left corner where a popup of a panel designed at that place opens: moved as far as the board image
# moved from its designed place, on the screen where the board image is, then kept on the screen.
guide_expected_place() {
    local w=$(($3 + $5 + $6)) h=$(($4 + $7 + $8))
    local x=$((IMAGE_X - GUIDE_DESIGN_LEFT + $1)) y=$((IMAGE_Y - GUIDE_DESIGN_TOP + $2))
    if ((x < 0)); then x=0; elif ((x + w > SCREEN_W)); then x=$((SCREEN_W - w)); fi
    if ((y < 0)); then y=0; elif ((y + h > SCREEN_H)); then y=$((SCREEN_H - h)); fi
    echo "$x $y"
}

# guide_check_popup ID PANEL_X PANEL_Y PANEL_W PANEL_H: the popup has the client size its panel asks for
# (at least 194 x 122 outer) and stands where the page puts it.
guide_check_popup() {
    local id=$1 px=$2 py=$3 pw=$4 ph=$5 l r t b cw ch
    e2e_until 20 guide_framed "$id" || e2e_fail "popup $id was not framed"
    read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    cw=$pw
    ch=$((ph + 58 + 51))
    ((cw + l + r < 194)) && cw=$((194 - l - r))
    ((ch + t + b < 122)) && ch=$((122 - t - b))
    local place size
    place=$(guide_expected_place "$px" "$py" "$cw" "$ch" "$l" "$r" "$t" "$b")
    placed() {
        local ox oy ow oh
        read -r ox oy ow oh < <(guide_outer "$id")
        [ "$ox $oy" = "$place" ] && [ "$ow $oh" = "$((cw + l + r)) $((ch + t + b))" ]
    }
    e2e_until 20 placed ||
        e2e_fail "popup $(xdotool getwindowname "$id") at $(guide_outer "$id"), expected $place, client ${cw}x$ch"
}

# guide_button ID previous|next|done: the screen point in the middle of a popup's button.
guide_button() {
    local x y w h left
    read -r x y w h < <(e2e_geometry "$1")
    case $2 in
    previous) left=6 ;;
    next) left=$(((w - 58) / 2)) ;;
    done) left=$((w - 64)) ;;
    esac
    echo $((x + left + 29)) $((y + h - 44 + 12))
}

# guide_press ID previous|next|done: clicks a popup's button, then takes the pointer away.
guide_press() {
    local bx by
    read -r bx by < <(guide_button "$1" "$2")
    e2e_click "$bx" "$by"
    guide_neutral
}

# guide_activate ID: makes a window the active one, as a click on its frame would.
guide_activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    e2e_until 10 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $1 ]"
}

# guide_menu KEY DOWNS: opens a menu of the main window by its Alt key and chooses the entry that many rows
# below the first one.
guide_menu() {
    local key=$1 downs=$2 before
    guide_activate "$GUIDE_MAIN" || e2e_fail "the main window did not become active"
    before=$(xdotool search --onlyvisible --pid "$GUIDE_PID" 2>/dev/null | wc -l)
    e2e_key "alt+$key"
    e2e_until 10 sh -c "[ \$(xdotool search --onlyvisible --pid $GUIDE_PID 2>/dev/null | wc -l) -gt $before ]" ||
        e2e_fail "the Alt+$key menu did not open"
    local i
    for ((i = 0; i < downs; i++)); do e2e_key Down; done
    e2e_key Return
}

# guide_exit: File > Exit ends the program with exit code 0.
guide_exit() {
    guide_menu f 0
    e2e_wait_exit "$GUIDE_PID" 30 || e2e_fail "Settings still running after File > Exit"
    local rc=0
    wait "$GUIDE_PID" || rc=$?
    [ "$rc" -eq 0 ] || e2e_fail "Settings exited with $rc"
}

# guide_client_rgb ID X Y: "R,G,B" of a pixel at a place in a window's client area, in the last screenshot.
guide_client_rgb() {
    local x y
    read -r x y _ _ < <(e2e_geometry "$1")
    guide_rgb $((x + $2)) $((y + $3))
}

# guide_maroon_in ID X Y W H: how many pixels of the jumper colour RGB (128, 0, 0) a rectangle of a window's
# client area holds in the last screenshot.
guide_maroon_in() {
    local x y
    read -r x y _ _ < <(e2e_geometry "$1")
    convert "$GUIDE_SHOT" -crop "$4x$5+$((x + $2))+$((y + $3))" +repage txt:- 2>/dev/null | grep -ci '#800000'
}

# guide_pinned TITLE HIGHLIGHT PROBE: a popup stays open while the pointer comes and goes over its own
# highlight and over the board elsewhere. The probe, another highlight, shows that the pointer's moves have
# been handled: its popup opens on entering it and closes again on leaving it. Rectangles are "X Y W H" in
# board coordinates.
guide_pinned() {
    local title=$1 probe_title
    guide_hover_rect $2
    guide_hover_board "$GUIDE_FREE_X" "$GUIDE_FREE_Y"
    guide_hover_rect $3
    probe_title=$4
    e2e_wait_window "$probe_title" 20 >/dev/null || e2e_fail "hovering the probe opened no $probe_title popup"
    guide_hover_board "$GUIDE_FREE_X" "$GUIDE_FREE_Y"
    e2e_wait_no_window "$probe_title" 20 || e2e_fail "leaving the probe did not close $probe_title"
    guide_visible "$title" || e2e_fail "the pinned popup $title closed when the pointer left its highlight"
}

# The page's highlights (board coordinates) and panels (designed place and size).
readonly HL_TTL="65 12 84 40"
readonly HL_USB="261 447 75 56"
readonly HL_LED="384 461 46 32"
readonly HL_DATA="4 56 56 385"
readonly HL_MINIUSB="263 406 70 34"
readonly HL_RELAY="534 56 62 345"
readonly PANEL_TTL="312 80 153 121"
readonly PANEL_USB="144 576 242 9"
readonly PANEL_DIO="-56 128 192 9"
readonly PANEL_LED="592 576 145 9"
readonly PANEL_RELAY="744 128 192 9"
