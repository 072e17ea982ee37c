#!/usr/bin/env bash
# IoDemo on a real X server against the simulated board: it opens straight on its window, shows the levels
# read back, switches a relay on a click, follows inputs driven with talvo-sim, and asks for the device
# first when two compatible boards are present or the only board is of another product.
source "$TALVO_E2E_LIB"
e2e_start_display 1280x800
sim="$TALVO_BIN/talvo-sim"

# The colour of one screen pixel as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# The centre of line n's bit picture, in root coordinates.
bit_centre() {
    local n=$1 origin
    case $((n / 8)) in 0) origin=8 ;; 1) origin=208 ;; 2) origin=416 ;; esac
    echo $((CX + origin + 24 * (7 - n % 8) + 12)) $((CY + 64 + 12))
}

# A red plus in the middle for 1, the mid-grey face inside the ring for 0.
bit_shows() {
    local n=$1 level=$2 want
    [ "$level" = 1 ] && want='#FF0000' || want='#848484'
    [ "$(pixel $(bit_centre "$n"))" = "$want" ]
}

relays() { "$sim" show --once | awk '/^Relays/ {print $NF}'; }

# --- one board: no dialog, the window at once ---
unset ORVUSB_SIM_DEVICES
"$sim" set A 0x0f B 0xa5 || e2e_fail "talvo-sim set"
e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
win=$(e2e_wait_window '^TALVO-24 Sample$') || e2e_fail "the window did not open"
[ -z "$(xdotool search --onlyvisible --name '^Device Selection$' 2>/dev/null)" ] || e2e_fail "dialog shown for one board"
# The window centres itself once its frame is known: click only once it has settled.
e2e_wait_settled "$win" || e2e_fail "the window was not framed and activated"
read -r CX CY CW CH <<<"$(e2e_geometry "$win")"
e2e_log "client area at $CX,$CY size ${CW}x$CH"

# All 24 bits show what the board reads back: A = 0x0f, B = 0xa5, the relays all closed by the start.
check_levels() {
    local a=$1 b=$2 c=$3 n
    for n in $(seq 0 23); do
        local v=$(((n < 8 ? a >> n : n < 16 ? b >> (n - 8) : c >> (n - 16)) & 1))
        bit_shows "$n" "$v" || return 1
    done
}
e2e_until 10 check_levels 0x0f 0xa5 0xff || e2e_fail "bits do not show A=0x0f B=0xa5 relays=0xff"
e2e_screenshot "$E2E_ARTIFACTS/iodemo.png"

# A click on relay 0's bit opens the relay; the picture follows at the next poll.
e2e_click $(bit_centre 16)
e2e_until 10 test "$(relays)" = 0xfe || e2e_fail "relay 0 did not open (relays $(relays))"
e2e_until 10 bit_shows 16 0 || e2e_fail "relay 0's bit still shows 1"

# Inputs driven from outside show up live.
"$sim" set A3 0
e2e_until 10 bit_shows 3 0 || e2e_fail "line 3 did not follow the input"

# Port A as output drives all its lines high.
e2e_click $((CX + 8 + 96)) $((CY + 96 + 12))
e2e_until 10 check_levels 0xff 0xa5 0xfe || e2e_fail "port A output did not drive its lines high"
"$sim" show --once | grep -q '^Port A   output' || e2e_fail "port A is not an output"
rate=$("$sim" show --once | awk '/^Reads/ {print $4}')
e2e_log "read rate: $rate per second"
[ "${rate:-0}" -gt 100 ] || e2e_fail "IoDemo does not poll ($rate reads per second)"
e2e_screenshot "$E2E_ARTIFACTS/iodemo-after-clicks.png"

wmctrl -c 'TALVO-24 Sample'
e2e_wait_exit "$app" || e2e_fail "IoDemo did not end when its window closed"

# --- two compatible boards: the device selection comes first ---
export ORVUSB_SIM_DEVICES='0:0x8032:TALVO-24;1:0x8032:TALVO-24'
e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
dlg=$(e2e_wait_window '^Device Selection$') || e2e_fail "no device selection dialog"
[ -z "$(xdotool search --onlyvisible --name '^TALVO-24 Sample$' 2>/dev/null)" ] || e2e_fail "main window before the dialog"
e2e_wait_settled "$dlg" || e2e_fail "the dialog was not framed and activated"
e2e_screenshot "$E2E_ARTIFACTS/device-selection.png"
read -r DX DY DW DH <<<"$(e2e_geometry "$dlg")"
# "Go" on line 0, which is selected at the start.
e2e_click $((DX + DW - 89 + 8 + 36)) $((DY + 8 + 12))
e2e_wait_window '^TALVO-24 Sample$' >/dev/null || e2e_fail "the window did not open after Go"
e2e_wait_no_window '^Device Selection$' || e2e_fail "the dialog stayed"
wmctrl -c 'TALVO-24 Sample'
e2e_wait_exit "$app" || e2e_fail "IoDemo did not end"

# --- the dialog closed by its frame ends the program; the window never appears ---
e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
e2e_wait_window '^Device Selection$' >/dev/null || e2e_fail "no device selection dialog"
wmctrl -c 'Device Selection'
e2e_wait_exit "$app" || e2e_fail "IoDemo did not end when the dialog was refused"
[ -z "$(xdotool search --name '^TALVO-24 Sample$' 2>/dev/null)" ] || e2e_fail "the window appeared"

# --- the only board is of another product: the device selection, and that board is never driven ---
export ORVUSB_SIM_DEVICES='0:0x8033:OTHER'
"$sim" reset || e2e_fail "talvo-sim reset"
e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
e2e_wait_window '^(Device Selection|TALVO-24 Sample)$' >/dev/null || e2e_fail "no window at all"
[ -n "$(xdotool search --onlyvisible --name '^Device Selection$' 2>/dev/null)" ] ||
    e2e_fail "IoDemo opened on the other product's board instead of asking"
[ -z "$(xdotool search --onlyvisible --name '^TALVO-24 Sample$' 2>/dev/null)" ] || e2e_fail "main window before the dialog"
shown=$("$sim" show --once)
grep -q '^Relays   output   0 0 0 0 0 0 0 0' <<<"$shown" || e2e_fail "the other board was driven: $shown"
grep -q '^Reads    0 total' <<<"$shown" || e2e_fail "the other board was read: $shown"
wmctrl -c 'Device Selection'
e2e_wait_exit "$app" || e2e_fail "IoDemo did not end when the dialog was refused"
e2e_log "PASS"
