#!/usr/bin/env bash
# Record screens through the real bridge and interface code (harness + chromium) beside the same
# queries in the sqlite3 CLI: dashboard counts, the record list's first load, one search
# keystroke on a 100,000-record table. Prints medians and ratios. Needs a build (scripts/build.sh).
#   bash bench/records/run.sh            # full size: 200 x 1,000 records + one of 100,000
#   BENCH_CONFIGS=20 bash bench/records/run.sh   # fewer configurations, for a quick look
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run --config bench/records/vitest.config.ts
