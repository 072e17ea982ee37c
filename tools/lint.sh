#!/usr/bin/env bash
# The checks beyond the compiler's warnings: formatting (clang-format with .clang-format, over every C++ file
# in git), clang-tidy with the checks of .clang-tidy, and include-what-you-use for #include lines that a file
# does not use. Exits non-zero when any of them finds something, and says how long each took.
# clang-tidy and include-what-you-use read the build's compile_commands.json: configure and build first
# (`cmake --preset default`, `cmake --build --preset default`), since uic's headers must exist.
# Usage: tools/lint.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
jobs=$(nproc)
status=0

# took TITLE START: the time since START (in $SECONDS) of a check.
took() {
    local s=$((SECONDS - $2))
    echo "== $1 took $((s / 60)) min $((s % 60)) s"
}

start=$SECONDS
echo "== formatting (clang-format)"
sources() { git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' '*.c'; }
if ! sources | xargs -0 clang-format --dry-run --Werror 2>/dev/null; then
    # --Werror stops at the first file that differs; without it every such file is named.
    sources | xargs -0 clang-format --dry-run 2>&1 | grep -F "[-Wclang-format-violations]"
    status=1
fi
took formatting $start

[ -f "$build/compile_commands.json" ] || {
    echo "No $build/compile_commands.json: configure and build first." >&2
    exit 1
}
lint=$build/lint
mkdir -p "$lint"
# What the two tools see, made from the build's compile_commands.json:
# - the files: every translation unit of ours, that is, in the source tree but not in the build tree (moc's
#   and rcc's output are not ours), each once though several targets compile it;
# - the headers: an include folder in the build tree (uic's headers) or outside the source tree is a system
#   folder to them, so that they report on our own headers only and .clang-tidy names no folder;
# - a mapping for include-what-you-use from each header that a library reaches through a facade (Qt's
#   <QEvent> is one line, #include "qcoreevent.h") to the facade, and from the class a facade is named for to
#   the facade, so that an include of <QEvent> counts as the include of what it declares. It is made from the headers installed: a fixed list, such as the Qt 5
#   one that comes with include-what-you-use, made every file take thirty seconds longer.
python3 - "$PWD" "$build" "$lint" <<'EOF'
import json, os, re, shlex, sys

root, build, lint = sys.argv[1:]

def inside(path, folder):
    return os.path.commonpath([path, folder]) == folder

def ours(path):
    return inside(path, root) and not inside(path, build)

units, seen, system = [], set(), []
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not ours(path) or path in seen:
        continue
    seen.add(path)
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, i = [], 0
    while i < len(args):
        arg = args[i]
        if arg in ("-I", "-isystem"):
            arg, i = arg + args[i + 1], i + 1
        if arg.startswith(("-I", "-isystem")):
            folder = os.path.normpath(arg[2:] if arg.startswith("-I") else arg[8:])
            if not ours(folder):
                arg = "-isystem" + folder
                system.append(folder)
        out.append(arg)
        i += 1
    units.append({"directory": entry["directory"], "file": path, "command": shlex.join(out)})
json.dump(units, open(os.path.join(lint, "compile_commands.json"), "w"), indent=1)

facade = re.compile(r'#include "([^"/]+\.h)"')
mappings = []
for folder in dict.fromkeys(system):
    if not os.path.isdir(folder):
        continue
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if "." in name or not os.path.isfile(path):
            continue
        with open(path, errors="replace") as f:
            lines = [line.strip() for line in f if line.strip()]
        match = facade.fullmatch(lines[0]) if len(lines) == 1 else None
        if match:
            header, module = match[1], os.path.basename(folder)
            for private in (f"<{header}>", f"<{module}/{header}>", f'\\"{header}\\"'):
                mappings.append(f'  {{ include: ["{private}", "private", "<{name}>", "public"] }}')
            # The facade's name is the class it is for: <QStringList> counts although the header names
            # the class only, which a forward declaration elsewhere would do.
            mappings.append(f'  {{ symbol: ["{name}", "private", "<{name}>", "public"] }}')
with open(os.path.join(lint, "facades.imp"), "w") as f:
    f.write("[\n" + ",\n".join(mappings) + "\n]\n")
EOF

start=$SECONDS
echo "== clang-tidy"
if ! run-clang-tidy -quiet -p "$lint" -j "$jobs" >"$lint/clang-tidy.out" 2>&1; then
    status=1
    found=$(sed "s/\x1b\[[0-9;]*m//g" "$lint/clang-tidy.out" | grep -E "warning:|error:" | sort -u || true)
    echo "${found:-clang-tidy failed: see $lint/clang-tidy.out}"
fi
took clang-tidy $start

start=$SECONDS
echo "== unused includes (include-what-you-use)"
iwyu_tool -p "$lint" -j "$jobs" -- -Xiwyu --mapping_file="$lint/facades.imp" -Xiwyu --no_fwd_decls \
    >"$lint/iwyu.out" 2>&1 || true
# Only the "should remove these lines" sections of our own files count; iwyu's additions are advice. A removal
# that comes with the addition of a header of the same name further in (<chrono> for <bits/chrono.h>) is a
# facade that the mapping does not know: the include is in use.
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
            if (index(f, root) != 1) continue
            facade = 0; for (k in added) { split(k, key, SUBSEP); if (key[1] == f && index(key[2], tolower(h)) == 1) facade = 1 }
            if (facade) continue
            sub(root, "", f); print f ": #include " part[2]
        }
    }
' "$lint/iwyu.out" | sort -u)
if [ -n "$unused" ]; then
    echo "$unused"
    status=1
fi
took include-what-you-use $start
exit $status
