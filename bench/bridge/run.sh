#!/usr/bin/env bash
# Builds and runs the bridge benchmark, then prints the median wall time of each case through the
# bridge and directly, and their ratio against the targets.
#   bash bench/bridge/run.sh [extra benchmark flags]
#   BENCH_QUICK=1 bash bench/bridge/run.sh   # the fewest repetitions that give medians
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/cmake >/dev/null
cmake --build build/cmake --target bridge_bench -j2 >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# Medians need at least two repetitions.
if [ "${BENCH_QUICK:-}" = 1 ]; then timing=(--benchmark_repetitions=2 --benchmark_min_time=0.01); else
  timing=(--benchmark_repetitions=9 --benchmark_min_time=0.2); fi
build/cmake/bench/bridge/bridge_bench "${timing[@]}" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
node bench/bridge/ratios.mjs "$out"
