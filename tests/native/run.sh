#!/usr/bin/env bash
# Native window tests: a virtual display (Xvfb) with a light window manager (openbox), then the
# tests of tests/native driving the real window. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in Xvfb openbox xdotool xwininfo xprop WebKitWebDriver pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || { echo "native window tests: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done
for bin in build/cmake/host/app/tessaly build/cmake/host/app/tessaly-automation; do
  [ -x "$bin" ] || { echo "native window tests: $bin is not built (bash scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 display_number <&"$display_fd" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

npx vitest run --config tests/native/vitest.config.ts
