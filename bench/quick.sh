#!/usr/bin/env bash
# Every benchmark of bench/ in its quick mode (BENCH_QUICK=1: small sizes, one run), so a change
# that breaks a benchmark fails here. Each must end with status 0 and print its figures; the
# figures themselves are shown, never held against a time. Needs a build (scripts/build.sh).
#   bash bench/quick.sh                  # all of them
#   bash bench/quick.sh records bridge   # only those named
# The Windows benchmark skips itself without the dotnet client, as the Windows tests do.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
source scripts/node-env.sh
use_project_node
export BENCH_QUICK=1

# name and the line (an extended regular expression) that shows its last figure was printed
declare -A FIGURES=(
  [bridge]='^ +\(c\) without the load, as the interface +[0-9]'
  [records]='^search keystroke to rows.* ms +[0-9.]+ ms +[0-9.]+x'
  [backup]='^ratio bridge / sqlite3: [0-9]'
  [import]='^ratio import / sqlite3: [0-9]'
  [batch-print]='batch / single x [0-9]+: +[0-9]'
  [pdf]='^PDF of [0-9]+ records on white paper: [0-9.]+ s .* KiB a page'
  [bundle]='^first load .* brotli: .*[0-9]'
  [webview]='^\(d\) start to first page script.* [0-9.]+x'
  [launch]='to the window: .* [0-9.]+ s'
  [sync]='^sync reads per record [0-9.]+'
  [windows]='^SKIPPED: |^ +\(c\) without the load, as the interface +[0-9]'
)
ORDER=(bridge bundle backup import records batch-print pdf sync webview launch windows)

names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${ORDER[@]}")
for name in "${names[@]}"; do
  [ -n "${FIGURES[$name]:-}" ] || { echo "bench/quick.sh: no benchmark named '$name' (${ORDER[*]})" >&2; exit 2; }
done

failed=()
total_start=$SECONDS
for name in "${names[@]}"; do
  step "benchmark $name (quick)"
  log="$(mktemp)"
  start=$SECONDS
  status=0
  # A benchmark that hangs fails here instead of holding up the test command for ever.
  timeout --kill-after=30 900 bash "bench/$name/run.sh" >"$log" 2>&1 || status=$?
  seconds=$((SECONDS - start))
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    echo "== $name: FAILED with status $status after ${seconds} s; its output:"
    cat "$log"
  elif ! grep -Eq "${FIGURES[$name]}" "$log"; then
    failed+=("$name")
    echo "== $name: FAILED: ended without printing its figures after ${seconds} s; its output:"
    cat "$log"
  else
    echo "== $name: ran in ${seconds} s"
    # the figures' last lines, without colours, test-runner summaries or the machine's description
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '[0-9]' |
      grep -Ev '^ *(RUN|Test Files|Tests|Start at|Duration|L[123] |Load Average|Run on|CPU Caches)' |
      tail -n 8 | sed 's/^/   /'
  fi
  rm -f "$log"
done
echo "quick benchmarks: ${#names[@]} run in $((SECONDS - total_start)) s, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ] || exit 1
