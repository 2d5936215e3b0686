#!/usr/bin/env bash
# Builds the production interface bundle and prints its sizes, file by file and the first load
# against the budget.
#   BENCH_QUICK=1 bash bench/bundle/run.sh   # the bundle scripts/build.sh made, not built again
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "${BENCH_QUICK:-}" = 1 ] || npx vite build --logLevel warn
node bench/bundle/bundle-size.mjs build/ui-dist
