#!/usr/bin/env bash
# The static checks beyond the compiler's warnings, over the build's compile_commands.json (run
# `cmake --preset default` first): clang-tidy with the checks of .clang-tidy, and include-what-you-use for
# #include lines that a file does not use. Exits non-zero when either finds something.
# Usage: tools/lint.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
status=0

# Our own sources only: not what the build generates (moc, resources).
sources='^'"$PWD"'/(platform|setupctrls|settings|iodemo|driver|sim|tests|bench|tools)/.*\.cpp$'

echo "== clang-tidy"
run-clang-tidy -quiet -p "$build" -j "$jobs" "$sources" >"$build/clang-tidy.out" 2>&1 || status=1
sed "s/\x1b\[[0-9;]*m//g" "$build/clang-tidy.out" | grep -E "warning:|error:" | sort -u || true

echo "== unused includes (include-what-you-use)"
iwyu_tool -p "$build" -j "$jobs" -- -Xiwyu --mapping_file=/usr/share/include-what-you-use/qt5_11.imp \
    -Xiwyu --no_fwd_decls >"$build/iwyu.out" 2>&1 || true
# Only the "should remove these lines" sections of our own files count; iwyu's additions are advice. iwyu
# knows Qt by its lower-case headers: a <QColor> it would replace by <qcolor.h>, or <QTest> by <qtestcase.h>,
# is in use, not unused.
unused=$(awk -v root="$PWD/" '
    / should add these lines:$/ { file = $1; section = "add"; next }
    / should remove these lines:$/ { file = $1; section = "remove"; next }
    /^$/ || /^The full include-list/ || /^---/ { section = ""; next }
    section == "add" && /^#include/ {
        h = $2; gsub(/[<>"]/, "", h); sub(/.*\//, "", h); added[file, tolower(h)] = 1; next
    }
    section == "remove" && /^- #include/ { removed[++n] = file SUBSEP $3 }
    END {
        for (i = 1; i <= n; ++i) {
            split(removed[i], part, SUBSEP); f = part[1]; h = part[2]; gsub(/[<>"]/, "", h)
            if (index(f, root) != 1 || f ~ /\/build[^\/]*\//) continue
            facade = 0; for (k in added) { split(k, key, SUBSEP); if (key[1] == f && index(key[2], tolower(h)) == 1) facade = 1 }
            if (facade) continue
            sub(root, "", f); print f ": #include " part[2]
        }
    }
' "$build/iwyu.out" | sort -u)
if [ -n "$unused" ]; then
    echo "$unused"
    status=1
fi
exit $status
