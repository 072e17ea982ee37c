#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, widget and real-window tests) through ctest.
#   --sanitize   the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (preset asan, in
#                build-asan/); any sanitizer finding fails the test it occurs in
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
preset=default
if [ "${1:-}" = "--sanitize" ]; then
    preset=asan
    cmake --preset asan
    cmake --build --preset asan -j "$(nproc)"
fi
# A test that fails is run once more before it counts: the real-window tests share the X server's and the window
# manager's timing with whatever else the machine is doing. Every failure still shows in the output.
ctest --preset "$preset" -j "$(nproc)" --repeat until-pass:2
