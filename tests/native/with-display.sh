#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb, 1920x1080) with a light window manager (openbox),
# then stops both. Exits with the command's status.
# Usage: tests/native/with-display.sh COMMAND [ARGS...]
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"

for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
if ! read -r -t 30 display_number <&"$display_fd"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display_number"

# The display number comes once the server listens; wait until it answers before the window
# manager connects, and start the window manager again if it gave up on the display.
for _ in $(seq 1 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
wm_ready=no
for _attempt in 1 2 3; do
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  pids+=("$wm_pid")
  for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      wm_ready=yes
      break 2
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  # Still running but not ready: another start would only compete with it.
  kill -0 "$wm_pid" 2>/dev/null && break
done
if [ "$wm_ready" = no ]; then
  echo "openbox did not start within 10 s:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
