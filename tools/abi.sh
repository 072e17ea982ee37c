#!/usr/bin/env bash
# The board library's ABI against the one kept in the repository (board/abi/libtalvo24.abi), with Debian's
# abigail-tools. Programs built against libtalvo24.so.1 must go on running with every later 1.x library.
#   tools/abi.sh check [BUILD]    compares BUILD's library (build/ when not given) with the kept ABI: passes
#                                 when it is the same or only adds functions, variables or types; fails on a
#                                 removed function or variable and on any change to one that exists (a type
#                                 it takes or returns changed, a field added to a fixed-size class, ...), and
#                                 when the library's SONAME is not the kept one
#   tools/abi.sh update [BUILD]   makes BUILD's library the kept ABI, on purpose: additions and reviewed
#                                 changes that keep every size; a break (a removal, a changed size) only with
#                                 a new SONAME, so that the kept ABI and the SONAME change in one commit
# Only the public interface counts: the types the headers of board/include/talvo24 declare, not the
# library's private ones. The library must be built with debug information (the default preset's
# RelWithDebInfo). Exit status: 0 as above, 1 a finding or a refusal, 2 a usage error.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

baseline=board/abi/libtalvo24.abi
headers=board/include/talvo24

usage() {
    echo "usage: tools/abi.sh check|update [BUILD-DIR]" >&2
    exit 2
}
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
verb=$1
build=${2:-build}
case $verb in
check | update) ;;
*) usage ;;
esac

library=$(readlink -f "$build/lib/libtalvo24.so")
if [ ! -f "$library" ]; then
    echo "abi: no board library in $build/lib (build the target talvo24 first)" >&2
    exit 1
fi
soname=$(objdump -p "$library" | sed -n 's/^ *SONAME *//p')
keptSoname=$([ -f "$baseline" ] && sed -n "1s/.* soname='\([^']*\)'.*/\1/p" "$baseline")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# describe FILE: the library's public ABI as abidw writes it, without the paths of this checkout (abidw
# names each translation unit by its absolute source path: made relative to the checkout).
describe() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-private-types --headers-dir "$headers" \
        --out-file "$1" "$library" &&
        sed -i "s|<abi-instr \(.*\) path='$PWD/|<abi-instr \1 path='|" "$1"
}

# compare: abidiff's report of the kept ABI against the library's in $work/report, and its exit status in
# $status (bits: 4 a change, 8 a change known to be incompatible); ends the script when abidw or abidiff
# itself failed (bits 1 and 2). Both sides are abidw's descriptions made alike: against the library itself,
# with the headers given for one side only, abidiff filters out a changed size of a public class as if it
# were private.
compare() {
    status=1
    describe "$work/abi" && {
        abidiff --no-show-locs "$baseline" "$work/abi" >"$work/report" 2>&1
        status=$?
    }
    if [ $((status & 3)) -ne 0 ]; then
        cat "$work/report" >&2 2>/dev/null
        echo "abi: abidiff failed (status $status)" >&2
        exit 1
    fi
}

# changedOrRemoved: true when the report names a removed or changed function or variable (additions aside).
changedOrRemoved() {
    grep -Eq '^(Functions|Variables) changes summary: ([1-9][0-9]* Removed|[0-9]+ Removed, [1-9][0-9]* Changed)' \
        "$work/report"
}

if [ "$verb" = check ]; then
    if [ ! -f "$baseline" ]; then
        echo "abi: no kept ABI ($baseline); tools/abi.sh update makes it" >&2
        exit 1
    fi
    if [ "$soname" != "$keptSoname" ]; then
        cat >&2 <<EOF
abi: the library is $soname, the kept ABI is $keptSoname's. A new SONAME and its ABI go together: run
tools/abi.sh update and commit $baseline with the SONAME change.
EOF
        exit 1
    fi
    compare
    if [ $((status & 8)) -ne 0 ] || { [ $((status & 4)) -ne 0 ] && changedOrRemoved; }; then
        cat "$work/report"
        cat >&2 <<EOF
abi: $soname is not compatible with the kept ABI (above). Programs built against it would break: keep
what is there and add beside it. A change that keeps every size, made on purpose (a field taken from a
class's reserved room), is recorded with tools/abi.sh update; a break needs a new SONAME.
EOF
        exit 1
    fi
    if [ $((status & 4)) -ne 0 ]; then
        cat "$work/report"
        echo "abi: $soname adds to the kept ABI (above), which is compatible; tools/abi.sh update records it"
    else
        echo "abi: $soname has the kept ABI"
    fi
    exit 0
fi

# update
if [ -f "$baseline" ] && [ "$soname" = "$keptSoname" ]; then
    compare
    if [ $((status & 8)) -ne 0 ] || grep -q 'type size changed' "$work/report"; then
        cat "$work/report"
        cat >&2 <<EOF
abi: this breaks $soname (above): a break needs a new SONAME (SOVERSION in board/CMakeLists.txt), then
tools/abi.sh update again. The kept ABI is unchanged.
EOF
        exit 1
    fi
    [ $((status & 4)) -eq 0 ] || cat "$work/report"
elif [ -f "$baseline" ]; then
    echo "abi: a new SONAME, $soname (the kept ABI was $keptSoname's)"
fi
mkdir -p "$(dirname "$baseline")"
[ -f "$work/abi" ] || describe "$work/abi" || exit 1
mv "$work/abi" "$baseline"
echo "abi: $baseline now holds $soname's ABI; commit it"
