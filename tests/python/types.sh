#!/usr/bin/env bash
# The package's types as editors and mypy see them: stubtest compares the stub of the compiled part with
# the module itself, and mypy checks the package and the example program strictly, from the build's
# package folder (PYTHONPATH), as an installed package is seen.
set -euo pipefail
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
"$TALVO_PYTHON" -m mypy.stubtest --allowlist "$(dirname "$0")/stubtest-allowlist.txt" talvo24._core
mypy() { MYPYPATH=$PYTHONPATH "$TALVO_PYTHON" -m mypy --strict --cache-dir "$cache" "$@"; }
mypy -p talvo24
mypy "$TALVO_SOURCE/python/examples/relay.py"
