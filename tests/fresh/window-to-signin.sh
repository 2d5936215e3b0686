#!/usr/bin/env bash
# The newcomer's window, as README says, on the display this runs on (xvfb-run -a): starts
# `bash scripts/run.sh`, waits until its window shows the sign-in screen, keeps that screenshot
# in FILE, then stops the window and the stand-in services.
#   usage: xvfb-run -a bash tests/fresh/window-to-signin.sh FILE
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."
shot="$(realpath -m "$1")"
# shellcheck source=tests/native/screen.sh
source tests/native/screen.sh

step "starting scripts/run.sh"
log="$(mktemp)"
# A process group of its own, so that stopping it stops the window and the services with it.
setsid bash scripts/run.sh >"$log" 2>&1 &
run=$!
trap 'kill -- -"$run" 2>/dev/null || true; wait "$run" 2>/dev/null || true; rm -f "$log"' EXIT

step "waiting for the sign-in screen"
if ! wait_for 120 signin_drawn "$shot"; then
  cat "$log" >&2
  echo "the window did not show the sign-in screen within 120 s (last screenshot: $shot)" >&2
  exit 1
fi
echo "the window shows the sign-in screen (screenshot: $shot)"
