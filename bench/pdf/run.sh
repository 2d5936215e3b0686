#!/usr/bin/env bash
# SAVE AS PDF of 300 records of a 10-field design in the real window (the test build answers the
# save dialog), on the form and on white paper: time from the press to the file in place, and
# the file's size. Prints medians. Needs a build (scripts/build.sh), or TESSALY_BUILD_DIR naming
# one.
#   BENCH_RUNS=N bash bench/pdf/run.sh   # runs of each (default 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -x "${TESSALY_BUILD_DIR:-build/cmake}/host/app/tessaly-automation" ] || {
  echo "tessaly-automation is not built: run 'bash scripts/build.sh' first." >&2
  exit 1
}
exec bash tests/native/with-display.sh npx vitest run --config bench/pdf/vitest.config.ts
