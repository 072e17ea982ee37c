#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, widget and real-window tests) through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
ctest --preset default -j "$(nproc)"
