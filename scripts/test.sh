#!/usr/bin/env bash
# Sets everything up and runs the checks and every test layer: formatting (clang-format,
# Prettier), clang-tidy over the C++ a Linux build compiles, C++ unit tests (CTest; again in the
# checks build: warnings as errors, clang's thread-safety analysis, address and
# undefined-behaviour sanitizers; the bridge's tests under the thread sanitizer), each fuzz
# target for 30 s with its regression inputs, the interface's import rules (ESLint), interface
# unit tests, integration tests against the real bridge and stand-in services, end-to-end tests
# in chromium, and the native window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/node-env.sh
use_project_node

status=0
# Each step's duration is printed after it, so the time a step takes in CI can be followed.
run() {
  local name=$1 started=$SECONDS outcome=ok
  shift
  echo "== $name"
  "$@" || { status=1; outcome=FAILED; }
  echo "== $name: $outcome in $((SECONDS - started)) s"
}
run "formatting (clang-format, Prettier)" bash scripts/checks.sh format
run "clang-tidy" bash scripts/checks.sh tidy
run "C++ unit tests" ctest --test-dir build/cmake --output-on-failure -j2 -LE native
run "C++ checks build: warnings as errors, thread-safety analysis, address and undefined-behaviour sanitizers" bash scripts/sanitize.sh
run "C++ bridge tests with the thread sanitizer" bash scripts/sanitize.sh thread
run "fuzz targets" bash fuzz/run.sh 30
run "type check" npx tsc --noEmit -p tsconfig.json
run "lint" npx eslint ui
run "interface unit tests" npx vitest run --project unit
run "integration tests" npx vitest run --project integration
run "end-to-end tests" npx vitest run --project e2e
run "native window tests" bash tests/native/run.sh
run "Windows program: cross build, host tests under Wine (skipped without dotnet)" bash scripts/test-windows.sh
run "Debian package" bash tests/native/package.sh
exit $status
