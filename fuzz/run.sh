#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers,
# every finding fatal) in build/fuzz, then for each target: replays every input of
# fuzz/<target>/regressions (each must pass), and fuzzes from fuzz/<target>/seeds with
# fuzz/<target>/<target>.dict for SECONDS (default 30).
#   usage: bash fuzz/run.sh [SECONDS] [TARGET...]
# Everything it writes stays in build/fuzz: the build, and per target in build/fuzz/runs/<target>
# the corpus grown in this run, the work folder the target writes in, its log and, on a
# failure, the input that failed. Exits non-zero when any target failed.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

seconds=30
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all_targets=(asset_request_path invoke_message bridge_dispatch sql_statements settings standin_firestore)
targets=("${all_targets[@]}")
[ $# -eq 0 ] || targets=("$@")
for target in "${targets[@]}"; do
  [ -f "fuzz/$target/${target}_fuzz.cpp" ] || { echo "fuzz: no target $target (${all_targets[*]})" >&2; exit 2; }
done

clangxx=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$clangxx" ] || { echo "fuzz: clang++ is missing (bash scripts/setup.sh)" >&2; exit 1; }

build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -O1 -g1 -fno-omit-frame-pointer"
# Build type "Fuzz" has no flags of its own, only those above. The embedded asset table of the
# placeholder interface: path resolution does not depend on it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DTESSALY_FUZZ=ON -DTESSALY_WITH_GTK=OFF \
  -DTESSALY_UI_DIST="$PWD/$build/no-interface" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" >/dev/null

status=0
for target in "${targets[@]}"; do
  binary="$PWD/$build/fuzz/fuzz_$target"
  source_dir="$PWD/fuzz/$target"
  run_dir="$PWD/$build/runs/$target"
  rm -rf "$run_dir"
  mkdir -p "$run_dir/corpus" "$run_dir/artifacts"
  log="$run_dir/log.txt"
  # Each target runs in its own folder, so whatever a target writes stays there.
  (
    cd "$run_dir"
    common=(-artifact_prefix="$run_dir/artifacts/" -timeout=25 -rss_limit_mb=2560)
    shopt -s nullglob
    regressions=("$source_dir"/regressions/*)
    if [ "${#regressions[@]}" -gt 0 ]; then
      for input in "${regressions[@]}"; do
        "$binary" "${common[@]}" "$input" >>"$log" 2>&1 || { echo "regression input $(basename "$input") failed" >>"$log"; exit 1; }
      done
    fi
    "$binary" "${common[@]}" -max_total_time="$seconds" -dict="$source_dir/$target.dict" \
      -print_final_stats=1 "$run_dir/corpus" "$source_dir/seeds" >>"$log" 2>&1
  ) && outcome=ok || outcome=failed
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$outcome" = ok ]; then
    echo "fuzz $target: ${runs:-0} inputs in ${seconds} s, regressions passed"
  else
    status=1
    echo "fuzz $target: FAILED (log: $log)"
    grep -E '^(\*\*\* fuzz target failure|==[0-9]+==ERROR|SUMMARY|regression input|.*runtime error)' "$log" | head -5 | sed 's/^/  /'
    for artifact in "$run_dir"/artifacts/*; do
      if [ -e "$artifact" ]; then echo "  failing input: artifacts/$(basename "$artifact")"; fi
    done
  fi
done
exit $status
