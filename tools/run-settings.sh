#!/usr/bin/env bash
# Builds everything and starts the setup guide (or the program named as the first argument, e.g. IoDemo).
# Without a display it runs the program under Xvfb with openbox on a free display, saves a screenshot once
# the window is up and says where (TALVO_SCREENSHOT and TALVO_SCREEN_SIZE change the file and the screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh

program=${1:-Settings}
if [ -n "${DISPLAY:-}" ]; then
    exec "build/bin/$program"
fi

shot=${TALVO_SCREENSHOT:-$PWD/build/$program-screenshot.png}
screen=${TALVO_SCREEN_SIZE:-1920x1080}
tmp=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the descriptor.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -dpi 96 3>"$tmp/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 display <"$tmp/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"build/bin/$program" >"$tmp/$program.log" 2>&1 &
app=$!
pids+=($app)
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$tmp/$program.log" >&2; echo "$program ended early" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "$program showed no window" >&2; exit 1; }
# Give the guide a moment to paint and to open the windows it shows by itself.
sleep 3
import -window root "$shot"
echo "No display: $program ran under Xvfb on display :$display; screenshot saved to $shot"
