#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, widget and real-window tests) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
# A test that fails is run once more before it counts: the real-window tests share the X server's and the window
# manager's timing with whatever else the machine is doing. Every failure still shows in the output.
ctest --preset default -j "$(nproc)" --repeat until-pass:2
