#!/usr/bin/env bash
# The Windows program beside the Linux one (a benchmark, not a test): the sizes of tessaly.exe and
# of its installer beside the Linux tessaly that scripts/build.sh makes (build/cmake/host/app),
# and the bridge benchmark (bench/bridge's cases, built for Windows against bench/windows/driver)
# run under Wine beside the same benchmark on Linux, in one run: medians and bridge/direct ratios
# side by side.
#   bash bench/windows/run.sh
# Needs the dotnet client for the Windows build (scripts/setup-windows.sh); skips without it.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v dotnet >/dev/null; then
  echo "SKIPPED: the Windows build needs the dotnet client (for the WebView2 SDK)"
  exit 0
fi

bash scripts/build.sh >/dev/null
cmake --build build/cmake --target bridge_bench -j2 >/dev/null
bash scripts/build-windows.sh >/dev/null
source scripts/wine-prefix.sh
prepare_wine_prefix build/windows-wine

version="$(sed -n 's/^project(tessaly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
linux_report="$(mktemp)"
wine_report="$(mktemp)"
trap 'rm -f "$linux_report" "$wine_report"' EXIT
# BENCH_QUICK=1: the fewest repetitions that give medians, to show the benchmark still runs.
if [ "${BENCH_QUICK:-}" = 1 ]; then flags=(--benchmark_repetitions=2 --benchmark_min_time=0.01); else
  flags=(--benchmark_repetitions=9 --benchmark_min_time=0.2); fi
flags+=(--benchmark_report_aggregates_only=true)
build/cmake/bench/bridge/bridge_bench "${flags[@]}" --benchmark_out="$linux_report" \
  --benchmark_out_format=json >/dev/null
wine build/windows/bench/bridge/bridge_bench.exe "${flags[@]}" \
  --benchmark_out="$(winepath -w "$wine_report")" >/dev/null
node bench/windows/compare.mjs build/cmake/host/app/tessaly build/windows/tessaly.exe \
  "build/windows/tessaly-setup-$version.exe" "$linux_report" "$wine_report"
