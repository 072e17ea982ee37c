#!/usr/bin/env bash
# talvo24-io's bash completion, sourced as bash-completion would: what a Tab offers after each kind of
# word.
set -u
source "${TALVO_SOURCE:?}/packaging/completion/talvo24-io"
fail() { echo "FAIL: $*" >&2; exit 1; }
# offers 'WORDS TYPED' 'EXPECTED': the last word is the one completed.
offers() {
    read -ra COMP_WORDS <<<"talvo24-io $1"
    [[ -z $1 || $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _talvo24_io
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')
    [ "$got" = "$2" ] || fail "'talvo24-io $1': offered '$got', not '$2'"
}
offers "" "--device --help --version config get list pulse record set watch"
offers "wa" "watch"
offers "get A" "A A0 A1 A2 A3 A4 A5 A6 A7"
offers "get c" "C C0 C1 C2 C3 C4 C5 C6 C7"
offers "watch B3 B" "B B0 B1 B2 B3 B4 B5 B6 B7"
offers "set C" "C0= C1= C2= C3= C4= C5= C6= C7= C="
offers "set A3=" "A3=0 A3=1"
offers "pulse B=" "B=0x00 B=0xff"
offers "--device 2 get B7" "B7"
offers "--device " "0 1 2 3 4 5 6 7"
offers "config --" "--device --in --out --tristate"
offers "config --out " "A A,B B"
offers "config --tristate o" "off on"
offers "watch --" "--count --device --duration"
offers "record --vcd /nonexistent-dir/" ""
echo PASS
