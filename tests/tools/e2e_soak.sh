#!/usr/bin/env bash
# The soak tool for a few seconds: IoDemo's relays clicked against the simulated board, Settings through one
# hover, pin, walk and close cycle at least, both programs ended as a user ends them. Too short to judge
# memory; it keeps the tool working between its long runs.
exec bash "$(dirname "$0")/../../tools/soak.sh" 3s
