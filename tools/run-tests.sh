#!/usr/bin/env bash
# Builds everything and runs the whole test suite through ctest: the unit and widget tests once, then the
# real-window tests, each of which gets one more run when it fails. Those share the X server's and the window
# manager's timing with whatever else the machine is doing; a unit test that fails is a fault, never retried.
# A test that passed only on its second run is named at the end, so a retry never goes unseen. The exit code
# is not 0 when any test still fails. The package test (label package) runs, alone, with the unit tests.
#   --sanitize   the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (preset asan, in
#                build-asan/); any sanitizer finding fails the test it occurs in
#   --threads    the tests labelled threads (the board library used from several threads at once) built with
#                ThreadSanitizer (preset tsan, in build-tsan/, which builds only what they need); any report
#                fails the test
#   -DVAR=VALUE  a cache setting for the builds' configure (CI's -DTALVO_WERROR=ON)
set -uo pipefail
cd "$(dirname "$0")/.."

preset=default
build=build
unit_exclude=e2e
e2e_exclude='^$'
# The sanitized build is made beside the default one, which is always made, as the plain run makes it.
presets=(default)
settings=()
sanitize=0
threads=0
for arg in "$@"; do
    case $arg in
    --sanitize) sanitize=1 ;;
    --threads) threads=1 ;;
    -D*) settings+=("$arg") ;;
    *)
        echo "usage: tools/run-tests.sh [--sanitize | --threads] [-DVAR=VALUE...]" >&2
        exit 2
        ;;
    esac
done
if [ "$threads" = 1 ]; then
    # No real-window tests and nothing else of the tree: the preset builds the library, the simulated board
    # and the threads tests alone, and its test preset picks them by their label.
    bash tools/bootstrap.sh tsan "${settings[@]}" || exit 1
    ctest --preset tsan -j "$(nproc)"
    exit
fi
if [ "$sanitize" = 1 ]; then
    preset=asan
    build=build-asan
    # Tests labelled unsanitized make no sense against a sanitized build: the package test (a sanitized build
    # is never packaged) and Designer opening the page (Designer cannot load a sanitized plugin).
    unit_exclude='e2e|unsanitized'
    e2e_exclude=unsanitized
    presets+=(asan)
fi
bash tools/bootstrap.sh "${presets[@]}" "${settings[@]}" || exit 1

status=0
ctest --preset "$preset" -j "$(nproc)" -LE "$unit_exclude" || status=1

log=$build/Testing/Temporary
# ctest leaves the list of failed tests of an earlier run in place when a run has none.
rm -f "$log/LastTestsFailed.log"
ctest --preset "$preset" -L e2e -LE "$e2e_exclude" --repeat until-pass:2 || status=1
# ctest's log of the run has a "Testing: NAME" header for every run of a test: two mean it was run again.
retried=$(sed -n 's/^[0-9]*\/[0-9]* Testing: //p' "$log/LastTest.log" | sort | uniq -d)
still_failing=$(cut -d: -f2 "$log/LastTestsFailed.log" 2>/dev/null | sort)
passed_on_retry=$(comm -23 <(echo "$retried") <(echo "$still_failing") | tr '\n' ' ')
echo
if [ -n "${passed_on_retry// /}" ]; then
    echo "Real-window tests that passed only on their second run: ${passed_on_retry% }"
else
    echo "No real-window test passed only on a second run."
fi
if [ "$status" -eq 0 ]; then
    echo "All tests passed."
else
    echo "Some tests failed (see above)."
fi
exit "$status"
