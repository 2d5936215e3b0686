#!/usr/bin/env bash
# Sets everything up and runs the checks and every test layer: formatting (clang-format,
# Prettier), clang-tidy over the C++ a Linux build compiles, C++ unit tests (CTest; again in the
# checks build: warnings as errors, clang's thread-safety analysis, address and
# undefined-behaviour sanitizers; the bridge's tests under the thread sanitizer), each fuzz
# target for 30 s with its regression inputs, the interface's import rules (ESLint), interface
# unit tests, integration tests against the real bridge and stand-in services, end-to-end tests
# in chromium, and the native window under Xvfb.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
step "set-up"
bash scripts/setup.sh
step "build"
bash scripts/build.sh
source scripts/node-env.sh
use_project_node

status=0
failed_steps=()
failed_logs=()
step_logs=$(mktemp -d)
trap 'rm -rf "$step_logs"' EXIT
# Each step's duration is printed after it, so the time a step takes in CI can be followed. Each
# step's output is also kept, so the end of the run can show again why a step failed: a long run's
# last lines are what a CI log shows first.
run() {
  local name=$1 started=$SECONDS outcome=ok
  shift
  echo "== $name"
  local code=0 log
  log="$step_logs/${#failed_logs[@]}-$SECONDS.log"
  "$@" 2>&1 | tee "$log" || code=${PIPESTATUS[0]}
  if [ "$code" -ne 0 ]; then
    outcome="FAILED (status $code)"
    status=1
    failed_steps+=("$name")
    failed_logs+=("$log")
  else
    rm -f "$log"
  fi
  echo "== $name: $outcome in $((SECONDS - started)) s"
}

# The lines of a failed step's output that name what failed, then its last lines.
show_failure() {
  local name=$1 log=$2
  echo "---- why \"$name\" failed"
  grep -aE '(FAIL|✗|×|Error|error:|failed|Failed|Assertion|expected)' "$log" | sed 's/\x1b\[[0-9;]*m//g' | head -n 60 || true
  echo "---- the last lines of \"$name\""
  tail -n 40 "$log" | sed 's/\x1b\[[0-9;]*m//g'
}
run "formatting (clang-format, Prettier)" bash scripts/checks.sh format
run "shell scripts (shellcheck)" bash scripts/checks.sh shell
run "set-up on a new machine (simulated missing packages)" bash tests/scripts/setup-test.sh
run "clang-tidy" bash scripts/checks.sh tidy
run "C++ unit tests" ctest --test-dir build/cmake --output-on-failure -j2 -LE native
run "C++ checks build: warnings as errors, thread-safety analysis, address and undefined-behaviour sanitizers" bash scripts/sanitize.sh
run "C++ bridge tests with the thread sanitizer" bash scripts/sanitize.sh thread
run "fuzz targets" bash fuzz/run.sh 30
run "type check" npx tsc --noEmit -p tsconfig.json
run "lint" npx eslint ui tests bench
run "interface unit tests" npx vitest run --project unit
run "integration tests" npx vitest run --project integration
run "end-to-end tests" npx vitest run --project e2e
run "native window tests" bash tests/native/run.sh
run "Windows program: cross build, host tests under Wine (skipped without dotnet)" bash scripts/test-windows.sh
run "Debian package" bash tests/native/package.sh
run "benchmarks, quick mode (they run and print their figures; no time is checked)" bash bench/quick.sh
echo "test command: $((SECONDS)) s in all"
if [ "$status" -ne 0 ]; then
  for i in "${!failed_steps[@]}"; do
    show_failure "${failed_steps[$i]}" "${failed_logs[$i]}"
  done
  printf 'failed step: %s\n' "${failed_steps[@]}"
fi
exit $status
