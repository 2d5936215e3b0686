#!/usr/bin/env bash
# Start-up of `bash scripts/run.sh` to the Tessaly window, on a virtual display: a first launch
# after the installed npm packages and the interface bundle are marked out of date (what every
# launch did before setup and build learned to skip finished work), then a second launch with
# nothing changed. Prints both times side by side. Needs scripts/build.sh to have run once.
# Reinstalls node_modules and rebuilds the bundle of this checkout: run it where nobody else is
# using them.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."

if [ "${1:-}" != --on-display ]; then
  exec bash tests/native/with-display.sh bash "$0" --on-display
fi

# Seconds from starting scripts/run.sh until its window is on the screen; the window is then
# closed, which also stops the stand-in services run.sh started.
launch() {
  local start log pid window=""
  log="$(mktemp)"
  start="$(date +%s.%N)"
  bash scripts/run.sh >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do
    window="$(xdotool search --onlyvisible --name '^tessaly$' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "scripts/run.sh ended without a window:" >&2; cat "$log" >&2; return 1; }
    sleep 0.1
  done
  local seconds
  seconds="$(awk -v from="$start" -v to="$(date +%s.%N)" 'BEGIN { printf "%.1f", to - from }')"
  timeout 10 xdotool windowactivate --sync "$window" key alt+F4 || true
  # A window that did not take the key (its activation can be lost on a loaded display) is
  # closed by stopping what run.sh started, so that the benchmark never waits for ever.
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close on Alt+F4; stopping it" >&2
    pkill -TERM -P "$pid" || true
  fi
  wait "$pid" || true
  rm -f "$log"
  echo "$seconds"
}

# BENCH_QUICK=1: only the launch with nothing changed, to show the benchmark still runs (the
# first launch reinstalls the npm packages).
if [ "${BENCH_QUICK:-}" = 1 ]; then
  echo "scripts/run.sh to the window: launch with nothing changed $(launch) s (target < 10 s; quick mode, one launch)"
  exit 0
fi
rm -f node_modules/.tessaly-installed build/ui-dist.stamp
first="$(launch)"
second="$(launch)"
echo "scripts/run.sh to the window: first launch (npm packages and bundle redone) ${first} s, second launch (nothing changed) ${second} s (target < 10 s)"
