#!/usr/bin/env bash
# Sharing between desks: 10,000 records saved on desk A until the last of them is in desk B's
# record list, through the stand-in in its auth mode, each desk a harness of its own. Prints the
# medians of A's push and B's pull, the commits, the bytes sent and the reads per record.
# Needs a build (scripts/build.sh), or TESSALY_BUILD_DIR naming one.
#   BENCH_RUNS=N bash bench/sync/run.sh   # runs (default 3); BENCH_QUICK=1: 300 records, one run
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run --config bench/sync/vitest.config.ts
