#!/usr/bin/env bash
# Sets everything up and runs every test layer: C++ unit tests (CTest, and again built with the
# address and undefined-behaviour sanitizers), each fuzz target for 30 s with its regression
# inputs, the interface's import rules (ESLint), interface unit tests, integration tests against
# the real bridge and stand-in services, end-to-end tests in chromium, and the native window
# under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/node-env.sh
use_project_node

status=0
run() { echo "== $1"; shift; "$@" || status=1; }
run "C++ unit tests" ctest --test-dir build/cmake --output-on-failure -j2 -LE native
run "C++ unit tests with address and undefined-behaviour sanitizers" bash scripts/sanitize.sh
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
