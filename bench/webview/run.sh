#!/usr/bin/env bash
# The webview benchmark: the window's test build beside a bare WebKitGTK program, on a virtual
# display. Prints medians and ratios. Needs scripts/build.sh to have run. BENCH_RUNS=N changes
# the number of runs per program (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
for bin in build/cmake/host/app/tessaly-automation build/cmake/bench/webview/bare_webview; do
  [ -x "$bin" ] || { echo "$bin is not built: run 'bash scripts/build.sh' first." >&2; exit 1; }
done
exec bash tests/native/with-display.sh node bench/webview/measure.mjs
