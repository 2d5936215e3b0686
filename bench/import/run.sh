#!/usr/bin/env bash
# Import of 10,000 rows of a ten-field design from a CSV file (chosen in the harness's dialog,
# read through the bridge, parsed, matched and stored in one batch), beside the sqlite3 CLI's
# `.import --csv` of the same file into a table of ten TEXT columns. Prints the medians of each
# step and the ratio. Needs a build (scripts/build.sh) and the sqlite3 CLI.
#   BENCH_RUNS=N bash bench/import/run.sh   # runs of each (default 5)
#   BENCH_QUICK=1 bash bench/import/run.sh  # 1,000 rows, one run
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run --config bench/import/vitest.config.ts
