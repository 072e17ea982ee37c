#!/usr/bin/env bash
# talvo24-io's bash completion, sourced as bash-completion would: what a Tab offers after each kind of
# word, with words split at blanks only and split at "=" too, as an interactive bash splits them; then the
# same through a real interactive bash on a terminal (tmux), where the line itself is what counts.
set -u
source "${TALVO_SOURCE:?}/packaging/completion/talvo24-io"
fail() { echo "FAIL: $*" >&2; exit 1; }
# offers 'WORDS TYPED' 'EXPECTED': the last word is the one completed, the cursor at the end of the line
# (the completion reads the line itself, not bash's split of it).
offers() {
    COMP_LINE="talvo24-io $1"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _talvo24_io
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')
    [ "$got" = "$2" ] || fail "'talvo24-io $1' (COMP_WORDBREAKS '$COMP_WORDBREAKS'): offered '$got', not '$2'"
}
# --device offers the TALVO-24 boards that "talvo24-io list" shows present, whatever their indexes.
talvo24-io() {
    [ "$1" = list ] && printf '%s\n' "0  0x6a24  TALVO-24  TALVO-24" "1  -       absent" \
        "3  0x1a2b  other     Relay board" "12  0x6a24  TALVO-24  TALVO-24"
}
COMP_WORDBREAKS=$' \t\n"\'><;|&(:'
offers "" "--device --help --version config get list pulse record set wait watch"
offers "wa" "wait watch"
offers "wait B" "B0 B1 B2 B3 B4 B5 B6 B7"
offers "wait B3=" "B3=0 B3=1"
offers "wait B3 --edge " "both falling rising"
offers "wait B3 --" "--debounce --device --edge --timeout"
offers "get A" "A A0 A1 A2 A3 A4 A5 A6 A7"
offers "get c" "C C0 C1 C2 C3 C4 C5 C6 C7"
offers "watch B3 B" "B B0 B1 B2 B3 B4 B5 B6 B7"
offers "set C" "C0= C1= C2= C3= C4= C5= C6= C7= C="
offers "set A3=" "A3=0 A3=1"
offers "pulse B=" "B=0x00 B=0xff"
offers "--device 2 get B7" "B7"
offers "--device " "0 12"
offers "get --device=1" "--device=12"
offers "config --" "--device --in --out --tristate"
offers "config --out " "A A,B B"
offers "config --tristate o" "off on"
offers "config --tristate=o" "--tristate=off --tristate=on"
offers "watch --" "--count --debounce --device --duration --edge"
offers "record --vcd /nonexistent-dir/" ""
# Bash's default breaks words at "=": the replies are what follows it.
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
offers "set A3=" "0 1"
offers "set C2=1 A3=" "0 1"
offers "pulse B=0x" "0x00 0xff"
offers "--device=2 set C" "C0= C1= C2= C3= C4= C5= C6= C7= C="
offers "config --tristate=o" "off on"

# The real thing: an interactive bash in tmux, keys typed, the screen read.
command -v tmux >/dev/null || fail "tmux is not installed (tools/bootstrap.sh installs it)"
tmp=$(mktemp -d)
socket=$tmp/tmux
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
tmux -S "$socket" -f /dev/null new-session -d -x 160 -y 30 \
    env -i HOME="$tmp" TERM=xterm PATH=/usr/bin:/bin bash --norc --noprofile -i ||
    fail "tmux cannot start a shell"
keys() { tmux -S "$socket" send-keys "$@"; }
screen() { tmux -S "$socket" capture-pane -p; }
# shows PATTERN WHAT: waits (10 s at most) until a line of the screen (trailing blanks dropped) matches the
# extended regex.
shows() {
    for _ in $(seq 200); do
        screen | grep -qE -- "$1" && return 0
        sleep 0.05
    done
    fail "$2; the screen: $(screen)"
}
keys -l "PS1='ready> '; bind 'set bell-style none'; source '$TALVO_SOURCE/packaging/completion/talvo24-io'"
keys Enter
shows '^ready>$' "the shell did not start"
keys C-l
# One candidate: the value is put in after the "=".
keys -l 'talvo24-io pulse B=0x0'
keys Tab
shows '^ready> talvo24-io pulse B=0x00 ?$' "pulse B=0x0<Tab> did not become B=0x00"
keys C-u C-l
# Two candidates: a second Tab lists them, and the line stays as typed (not "C2==").
keys -l 'talvo24-io set C2='
keys Tab Tab
shows '^0 +1 *$' "set C2=<Tab><Tab> did not list 0 and 1"
shows '^ready> talvo24-io set C2=$' "set C2=<Tab><Tab> changed the line"
keys -l '1 a3'
keys Tab
shows '^ready> talvo24-io set C2=1 A3=$' "set C2=1 a3<Tab> did not become A3="
echo PASS
