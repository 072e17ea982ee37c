#!/usr/bin/env bash
# A program that includes the board library's headers with a standard older than C++20 gets one error that
# says what to do, and the compiler stops there: no cascade of errors from inside the headers.
set -uo pipefail
include=${1:?usage: cxxstandard.sh INCLUDE_FOLDER}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '#include <talvo24/talvo24.h>\nint main() { talvo24::Board board; }\n' >"$tmp/old.cpp"
failures=0
for standard in c++17 c++14; do
    if "${CXX:-c++}" -std=$standard -fsyntax-only -I"$include" "$tmp/old.cpp" 2>"$tmp/err"; then
        echo "FAIL ($standard): compiled"
        failures=$((failures + 1))
        continue
    fi
    # Diagnostics as GCC and Clang both print them: FILE:LINE:COLUMN: error: ...
    count=$(grep -cE ':[0-9]+:[0-9]+: (fatal )?error:' "$tmp/err")
    grep -qE ': error: .*the TALVO-24 board library needs C\+\+20 or later: compile with -std=c\+\+20' "$tmp/err" &&
        grep -qE ': fatal error: .*talvo24: compile with -std=c\+\+20' "$tmp/err" && [ "$count" -eq 2 ] && continue
    echo "FAIL ($standard): not the one error, then the stop:"
    cat "$tmp/err"
    failures=$((failures + 1))
done
printf '#include <talvo24/talvo24.h>\nint main() { return talvo24::lineCount == 24 ? 0 : 1; }\n' >"$tmp/new.cpp"
"${CXX:-c++}" -std=c++20 -fsyntax-only -I"$include" "$tmp/new.cpp" || {
    echo "FAIL (c++20): does not compile"
    failures=$((failures + 1))
}
[ "$failures" -eq 0 ] && echo "cxxstandard: passed"
exit "$((failures > 0))"
