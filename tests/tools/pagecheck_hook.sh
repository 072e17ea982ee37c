#!/usr/bin/env bash
# The build-time hook (cmake/PageCheck.cmake) in a small project of its own that compiles a page with uic as
# settings/ does: a broken page stops the build before uic with the checker's line; the sound page goes through.
set -uo pipefail
: "${TALVO_SOURCE:?}" "${TALVO_PAGECHECK:?}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir "$tmp/project"
cp "$TALVO_SOURCE/settings/template.ui" "$TALVO_SOURCE/settings/board.jpg" "$tmp/project/"
cat >"$tmp/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(PageHook LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
list(APPEND CMAKE_MODULE_PATH "$TALVO_SOURCE/cmake")
include(PageCheck)
set(TALVO_PAGECHECK "$TALVO_PAGECHECK")
add_library(page STATIC page.cpp template.ui)
set_target_properties(page PROPERTIES AUTOUIC ON)
talvo_check_page(page \${CMAKE_CURRENT_SOURCE_DIR}/template.ui
    RESOURCES :/settings/board.jpg=\${CMAKE_CURRENT_SOURCE_DIR}/board.jpg)
CMAKE
echo '#include "ui_template.h"' >"$tmp/project/page.cpp"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake -S "$tmp/project" -B "$tmp/build" >"$tmp/configure.log" 2>&1 || {
    cat "$tmp/configure.log"
    exit 1
}

# A handler misspelt in the property editor.
sed -i 's|>VJumperClick<|>VJumperClik<|' "$tmp/project/template.ui"
# The checker names the line of the property, which Designer writes above its value.
line=$(($(grep -n '>VJumperClik<' "$tmp/project/template.ui" | cut -d: -f1) - 1))
if cmake --build "$tmp/build" --target page_autogen >"$tmp/broken.log" 2>&1; then
    fail "the build went on with a broken page"
fi
expected="$tmp/project/template.ui:$line: VJumper: OnClick names \"VJumperClik\", which is no handler of the main window"
grep -qF "$expected" "$tmp/broken.log" || fail "no checker line in the build's output: $(cat "$tmp/broken.log")"
[ -z "$(find "$tmp/build" -name ui_template.h)" ] || fail "uic compiled the broken page"

# Mended, the page goes through the check to uic.
sed -i 's|>VJumperClik<|>VJumperClick<|' "$tmp/project/template.ui"
cmake --build "$tmp/build" --target page_autogen >"$tmp/sound.log" 2>&1 || fail "the sound page stopped the build: $(cat "$tmp/sound.log")"
[ -n "$(find "$tmp/build" -name ui_template.h)" ] || fail "uic did not compile the sound page"

[ "$failures" -eq 0 ] && echo "PASS"
exit "$failures"
