#!/usr/bin/env bash
# Batch print of 300 records of a 10-field design, from "PRINT SELECTED (300)" to the print
# request, beside printing one record 300 times from its record screen. Chromium against the
# harness, through the real bridge and interface code. Prints medians and the ratio.
# Needs a build (scripts/build.sh), or TESSALY_BUILD_DIR naming one.
#   BENCH_RUNS=N bash bench/batch-print/run.sh   # runs of each (default 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run --config bench/batch-print/vitest.config.ts
