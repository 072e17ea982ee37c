# Shared by the command-line tests of talvo24-io and talvo-sim: a simulated board of the test's own (one
# TALVO-24 at index 0, its state file in a private runtime folder), $io and $sim, a scratch folder $tmp,
# and the background processes in $pids stopped on exit. A test script sources it first.
set -u
io=$TALVO_BIN/talvo24-io
sim=$TALVO_BIN/talvo-sim
tmp=$(mktemp -d)
pids=()
simboard_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$tmp"
}
trap simboard_cleanup EXIT
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset ORVUSB_SIM_DEVICES

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/until_lib.sh"
