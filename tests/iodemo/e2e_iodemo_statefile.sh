#!/usr/bin/env bash
# A running IoDemo and the simulated board's state file (or its whole folder) changed under it from outside:
# after each change the program is still running, says once what happened, and polls the same board that
# talvo-sim shows, with the relays it closed at its start kept (or those of a valid file that replaced its
# own).
source "$TALVO_E2E_LIB"
e2e_start_display 1280x800
sim="$TALVO_BIN/talvo-sim"
state=$XDG_RUNTIME_DIR/talvo24-orvusb-sim.state
unset ORVUSB_SIM_DEVICES

e2e_run "$TALVO_BIN/IoDemo"
app=$E2E_LAST_PID
log=$E2E_ARTIFACTS/IoDemo.log
e2e_wait_window '^TALVO-24 Sample$' >/dev/null || e2e_fail "the window did not open"

shown() { "$sim" show --once 2>/dev/null; }
relays() { shown | awk '/^Relays/ {print $NF}'; }
rate() { shown | awk '/^Reads/ {print $4}'; }
polling() { [ "$(rate)" -gt 100 ] 2>/dev/null; }
e2e_until 10 test "$(relays)" = 0xff || e2e_fail "IoDemo did not close the relays at its start"

# A valid file made elsewhere with port B driven to 0x12 and every relay open.
valid_file() {
    local dir=$E2E_TMP/other
    mkdir -p -m 0700 "$dir"
    XDG_RUNTIME_DIR=$dir "$sim" set B 0x12 || return 1
    cp "$dir/talvo24-orvusb-sim.state" "$1" && chmod 0600 "$1"
}

# change | what IoDemo says | relays afterwards (a truncation may meet a write of the program in flight, so
# the size it reports is not always 0). "folder" deletes the whole runtime folder and, once IoDemo has said
# so, makes it again: IoDemo then writes its board there, which talvo-sim must see it poll.
cases=(
    "truncate|changed size to|0xff"
    "grow|changed size to 4096 bytes|0xff"
    "delete|was deleted|0xff"
    "symlink|is a symbolic link|0xff"
    "chmod|had its mode changed|0xff"
    "junk|wrong size|0xff"
    "overwrite|overwritten in place|0xff"
    "folder|can be made again|0xff"
    "valid|follows the new one|0x00"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r change message want <<<"$entry"
    before=$(wc -l <"$log")
    case $change in
    truncate) : >"$state" ;;
    grow) truncate -s 4096 "$state" ;;
    delete) rm -f "$state" ;;
    symlink) ln -s /dev/zero "$state.link" && mv -T "$state.link" "$state" ;;
    chmod) chmod 0644 "$state" ;;
    junk) printf 'junk' >"$state.new" && chmod 0600 "$state.new" && mv "$state.new" "$state" ;;
    overwrite) printf XXXX | dd of="$state" conv=notrunc status=none ;;
    folder)
        rm -rf "$XDG_RUNTIME_DIR"
        e2e_until 10 sh -c "tail -n +$((before + 1)) '$log' | grep -q 'is gone'" ||
            e2e_fail "folder: IoDemo did not notice its runtime folder gone"
        mkdir -m 0700 "$XDG_RUNTIME_DIR"
        ;;
    valid) valid_file "$state.new" && mv "$state.new" "$state" ;;
    esac
    e2e_until 10 sh -c "tail -n +$((before + 1)) '$log' | grep -q '$message'" ||
        e2e_fail "$change: IoDemo did not say \"$message\""
    kill -0 "$app" 2>/dev/null || e2e_fail "$change: IoDemo died"
    e2e_until 10 polling || e2e_fail "$change: IoDemo does not poll the board talvo-sim shows ($(rate) reads a second)"
    got=$(relays)
    [ "$got" = "$want" ] || e2e_fail "$change: relays $got instead of $want"
    [ "$(stat -c %a "$state")" = 600 ] || e2e_fail "$change: the file has mode $(stat -c %a "$state")"
    e2e_log "$change: ok ($message, relays $got)"
done

wmctrl -c 'TALVO-24 Sample'
e2e_wait_exit "$app" || e2e_fail "IoDemo did not end when its window closed"
e2e_log "PASS"
