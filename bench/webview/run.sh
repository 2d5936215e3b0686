#!/usr/bin/env bash
# The webview benchmark: the window's test build beside a bare WebKitGTK program, on a virtual
# display. Prints medians and ratios. Needs scripts/build.sh to have run. BENCH_RUNS=N changes
# the number of runs per program (default 5); TESSALY_BUILD_DIR names the build folder to
# measure (default build/cmake), e.g. one configured with -DTESSALY_UI_DIST=<another bundle>.
set -euo pipefail
cd "$(dirname "$0")/../.."
TESSALY_BUILD_DIR="$(realpath -m "${TESSALY_BUILD_DIR:-build/cmake}")"
export TESSALY_BUILD_DIR
for bin in host/app/tessaly-automation bench/webview/bare_webview; do
  [ -x "$TESSALY_BUILD_DIR/$bin" ] || {
    echo "$TESSALY_BUILD_DIR/$bin is not built: run 'bash scripts/build.sh' first." >&2
    exit 1
  }
done
exec bash tests/native/with-display.sh node bench/webview/measure.mjs
