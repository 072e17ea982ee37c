#!/usr/bin/env bash
# tools/bootstrap.sh, copied into a throwaway tree and run as a normal user (nobody, when the test runs as
# root) against stand-ins that record their calls: dpkg-query (which says whether a package is installed),
# apt-get and cmake. Checks what a newcomer sees: the message instead of apt's lock error when packages are
# missing, one line per step with the detail in build/setup.log, and the log's end when a step fails.
set -uo pipefail
script=${TALVO_SOURCE:?}/tools/bootstrap.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

mkdir "$tmp/bin"
cat >"$tmp/bin/dpkg-query" <<'FAKE'
#!/bin/sh
[ "$FAKE_INSTALLED" = 1 ] && printf 'install ok installed'
FAKE
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
FAKE
cat >"$tmp/bin/cmake" <<'FAKE'
#!/bin/sh
echo "cmake $*" >>"$CALLS"
case "$1" in
--preset)
    echo "-- Could NOT find XKB (missing: XKB_LIBRARY XKB_INCLUDE_DIR)"
    echo "-- Configuring done" ;;
--build)
    for p in 3 45 100; do echo "[ $p%] Building CXX object part$p.o"; done
    if [ "$FAKE_BUILD_FAILS" = 1 ]; then
        echo "part.cpp:7:1: error: expected ';' before '}' token"
        echo "make: *** [Makefile:146: all] Error 2"
        exit 2
    fi ;;
esac
FAKE
chmod 755 "$tmp/bin"/*

as_user() {
    if [ "$EUID" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

failures=0
fail() {
    echo "FAIL ($case): $*"
    failures=$((failures + 1))
}

# run CASE INSTALLED BUILD_FAILS [PRESETS...]: a fresh tree per case; sets $tree, $status, $out, $err, $calls.
run() {
    case=$1
    tree=$tmp/$1
    mkdir -p "$tree/tools"
    cp "$script" "$tree/tools/"
    : >"$tree/calls"
    chown -R "$(as_user id -u):$(as_user id -g)" "$tree"
    as_user env PATH="$tmp/bin:$PATH" CALLS="$tree/calls" FAKE_INSTALLED="$2" FAKE_BUILD_FAILS="$3" \
        bash "$tree/tools/bootstrap.sh" "${@:4}" >"$tree/out" 2>"$tree/err" </dev/null
    status=$?
    out=$(cat "$tree/out")
    err=$(cat "$tree/err")
    calls=$(cat "$tree/calls")
}

run missing 0 0
[ "$status" -ne 0 ] || fail "exit status 0"
[ -z "$calls" ] || fail "apt or cmake was called: $calls"
[ ! -e "$tree/build" ] || fail "build/ was made"
grep -q "^Installing needs root" <<<"$err" || fail "does not say that installing needs root: $err"
grep -qx "apt-get update && apt-get install -y --no-install-recommends cmake g++ make .* python3-paho-mqtt openssl systemd" \
    <<<"$err" || fail "no command that installs the missing packages: $err"

run installed 1 0 default asan -DTALVO_WERROR=ON
[ "$status" -eq 0 ] || fail "exit status $status: $err"
grep -q "apt-get" <<<"$calls" && fail "apt was called with nothing missing: $calls"
for preset in default asan; do
    grep -qx "cmake --preset $preset -DTALVO_WERROR=ON" <<<"$calls" || fail "$preset not configured: $calls"
    grep -qx "cmake --build --preset $preset -j [0-9]*" <<<"$calls" || fail "$preset not built: $calls"
    grep -qx "Configuring the build (cmake --preset $preset)" <<<"$out" || fail "no configure line: $out"
    grep -qx "Building (cmake --build --preset $preset): 40% 100%" <<<"$out" || fail "no build line: $out"
done
grep -qE "Could NOT find|Building CXX" <<<"$out$err" && fail "cmake's detail was shown: $out$err"
grep -q "Could NOT find XKB" "$tree/build/setup.log" || fail "cmake's detail is not in build/setup.log"
grep -q "Building CXX object part45.o" "$tree/build/setup.log" || fail "the build's detail is not in the log"

run build-fails 1 1
[ "$status" -ne 0 ] || fail "exit status 0"
grep -q "^Building failed. The last lines of $tree/build/setup.log:" <<<"$err" || fail "no failure line: $err"
grep -q "part.cpp:7:1: error: expected ';'" <<<"$err" || fail "the compiler's error is not shown: $err"

[ "$failures" -eq 0 ] && echo "All checks passed."
exit $((failures > 0))
