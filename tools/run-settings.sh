#!/usr/bin/env bash
# Builds everything and starts the setup guide (or the program named as the first argument, e.g. IoDemo).
# Without a display it runs the program under Xvfb with openbox on a free display, saves a screenshot once
# the window is up and says where (TALVO_SCREENSHOT and TALVO_SCREEN_SIZE change the file and the screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh

program=${1:-Settings}
if [ -n "${DISPLAY:-}" ]; then
    echo "Starting $program on $DISPLAY"
    exec "build/bin/$program"
fi

shot=${TALVO_SCREENSHOT:-$PWD/build/$program-screenshot.png}
screen=${TALVO_SCREEN_SIZE:-1920x1080}
tmp=$(mktemp -d)
pids=()
cleanup() {
    # Quietly: the shell would report each process it stops, after the screenshot's path.
    exec 2>/dev/null
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

source tools/xdisplay.sh
echo "Starting $program under Xvfb ($screen) for a screenshot"
started=0
xdisplay_start "$screen" "$tmp" && started=1
pids+=("${XDISPLAY_PIDS[@]}")
[ "$started" -eq 1 ] || exit 1
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

"build/bin/$program" >"$tmp/$program.log" 2>&1 &
app=$!
pids+=($app)
window=
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$tmp/$program.log" >&2; echo "$program ended early" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "$program showed no window within 60 s" >&2; exit 1; }
# Give the guide a moment to paint and to open the windows it shows by itself.
sleep 3
import -window root "$shot"
# The path comes last, on a line of its own, apart from the build's output.
printf '\nNo display here: %s ran under Xvfb (%s) and has ended. Its screenshot:\n%s\n' "$program" "$DISPLAY" "$shot"
