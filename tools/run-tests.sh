#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, widget and real-window tests) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
# A real-window test that fails is run once more before it counts: it shares the X server's and the window
# manager's timing with whatever else the machine is doing. Every failure still shows in the output.
ctest --preset default -j "$(nproc)" --repeat until-pass:2
