#!/usr/bin/env bash
# Builds everything and starts the setup guide. Without a display it runs under Xvfb with openbox, saves a
# screenshot of the guide after a few seconds and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh

program=${1:-Settings}
if [ -n "${DISPLAY:-}" ]; then
    exec "build/bin/$program"
fi

shot=${TALVO_SCREENSHOT:-$PWD/build/$program-screenshot.png}
Xvfb :97 -screen 0 1920x1080x24 -nolisten tcp -dpi 96 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:97 QT_QPA_PLATFORM=xcb
sleep 1
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
"build/bin/$program" &
app=$!
sleep 4
import -window root "$shot"
echo "No display: $program ran under Xvfb; screenshot saved to $shot"
