#!/usr/bin/env bash
# The C and C++ examples of the kit's manual pages and of the README's kit section, taken from the text as a
# reader copies them, compiled against the board library and the ORVUSB header of the build tree with
# warnings as errors, and run against a simulated board of their own: talvo24(3)'s whole program (its wait,
# watch and pulse, and Ctrl+C during the pulse putting the relay back), each call page's fragment, and the
# README's fragment.
set -u
source=$TALVO_SOURCE
build=$TALVO_BUILD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset ORVUSB_SIM_DEVICES
sim() { "$build/bin/talvo-sim" "$@"; }
relays() { sim show --once | awk '$1 == "Relays" {print $NF}'; }

# man_example PAGE: the lines of the page's EXAMPLE between .EX/.EE or .nf/.fi, as man shows them.
man_example() {
    awk '/^\.SH EXAMPLE/ { inside = 1; next } /^\.SH / { inside = 0 }
        inside && /^\.(EE|fi)$/ { exit } inside && block { print } inside && /^\.(EX|nf)$/ { block = 1 }' \
        "$source/packaging/man/$1" | sed 's/\\e/\\/g; s/\\-/-/g; s/\\(aq/'"'"'/g; s/\\&//g'
}
# TALVO_CXXFLAGS and TALVO_CFLAGS: the build's own flags, split into words as the build gives them.
cxx() {
    # shellcheck disable=SC2086
    "${CXX:-c++}" -std=c++20 -Wall -Wextra -Werror ${TALVO_CXXFLAGS:-} -I"$source/board/include" "$@" \
        -L"$build/lib" -ltalvo24 -Wl,-rpath,"$build/lib"
}

# talvo24(3): B0 held low first, so the wait returns at once; the pulse ends by itself and puts C0 back.
man_example talvo24.3.in >"$work/example.cpp"
grep -q '^int main' "$work/example.cpp" || fail "talvo24(3) has no whole program: $(head -n 3 "$work/example.cpp")"
out=$(cxx -o "$work/example" "$work/example.cpp" 2>&1) || fail "talvo24(3)'s example does not compile: $out"
sim set B0 0 >/dev/null || fail "talvo-sim set B0 0"
out=$(timeout 20 "$work/example" 2>&1) || fail "talvo24(3)'s example ended with $?: $out"
grep -qx 'B0 reads 0' <<<"$out" && grep -qx 'C0 back after the pulse' <<<"$out" ||
    fail "talvo24(3)'s example printed: $out"
[ "$(relays)" = 0x00 ] || fail "talvo24(3)'s example left the relays at $(relays)"
# Ctrl+C in the middle of a long pulse: the handler requests the pulse's Cancel and C0 goes back at once.
timeout 30 "$work/example" 1min >"$work/pulse.out" 2>&1 &
example=$!
for _ in $(seq 200); do
    grep -qx 'C0 on' "$work/pulse.out" && [ "$(relays)" = 0x01 ] && break
    sleep 0.05
done
[ "$(relays)" = 0x01 ] || fail "the pulse does not switch C0 on: $(cat "$work/pulse.out")"
kill -INT "$example"
wait "$example"
status=$?
[ "$status" -eq 130 ] && grep -qx 'C0 back early' "$work/pulse.out" ||
    fail "Ctrl+C during the pulse: status $status, $(cat "$work/pulse.out")"
[ "$(relays)" = 0x00 ] || fail "Ctrl+C during the pulse left the relays at $(relays)"

# Each call page's fragment, in a C program of its own.
for page in "$source"/packaging/man/[A-Z]*.3.in; do
    name=$(basename "$page" .3.in)
    { printf '#include <orvusb.h>\n#include <stdio.h>\nint main(void)\n{\n'; man_example "$(basename "$page")"
        printf 'return 0;\n}\n'; } >"$work/$name.c"
    # shellcheck disable=SC2086
    out=$("${CC:-cc}" -std=c11 -Wall -Wextra -Werror ${TALVO_CFLAGS:-} -I"$source/interfaces" -o "$work/$name" "$work/$name.c" \
        -L"$build/lib" -lORVUSB -Wl,-rpath,"$build/lib" 2>&1) || fail "$name(3)'s example does not compile: $out"
    out=$(timeout 20 "$work/$name" 2>&1) || fail "$name(3)'s example ended with $?: $out"
done

# The README's kit section: its C++ fragment in a program of its own.
awk '/^## Programs of your own/ { inside = 1; next } /^## / { inside = 0 }
    inside && /^```cpp$/ { block = 1; next } inside && block && /^```$/ { exit } inside && block' \
    "$source/README.md" >"$work/readme.inc"
[ -s "$work/readme.inc" ] || fail "the README's kit section has no C++ example"
{ printf '#include <talvo24/talvo24.h>\n#include <cstdio>\nint main()\n{\n'; cat "$work/readme.inc"; printf '}\n'; } \
    >"$work/readme.cpp"
out=$(cxx -o "$work/readme" "$work/readme.cpp" 2>&1) || fail "the README's example does not compile: $out"
sim reset >/dev/null
out=$(timeout 20 "$work/readme" 2>&1) || fail "the README's example ended with $?: $out"
grep -qx 'B3 did not fall within a second' <<<"$out" || fail "the README's example printed: $out"
echo PASS
