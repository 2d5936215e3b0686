#!/usr/bin/env bash
# Native window tests: the tests of tests/native drive the real window on a virtual display
# with a window manager. Exits non-zero when any test fails.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."

for tool in xdotool xwininfo xprop WebKitWebDriver pdfinfo pdftotext pdftoppm pdfimages; do
  command -v "$tool" >/dev/null || { echo "native window tests: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done
# TESSALY_BUILD_DIR: the native build the tests start (the tests read it too).
build_dir="${TESSALY_BUILD_DIR:-build/cmake}"
for bin in "$build_dir/host/app/tessaly" "$build_dir/host/app/tessaly-automation"; do
  [ -x "$bin" ] || { echo "native window tests: $bin is not built (bash scripts/build.sh)" >&2; exit 1; }
done

exec bash tests/native/with-display.sh npx vitest run --config tests/native/vitest.config.ts
