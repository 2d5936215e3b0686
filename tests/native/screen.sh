# shellcheck shell=bash
# Sourced by the scripts that watch the real window on a virtual display: waiting, and telling
# the sign-in screen from a blank window by its colour.

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {
  local seconds="$1"
  shift
  for _ in $(seq 1 "$((seconds * 5))"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# Pixels of the primary colour #006565 on the screen, the screenshot kept in FILE: the sign-in
# screen's lock badge and its SIGN IN button make thousands; a blank window or the start-up
# spinner only a few hundred.
primary_pixels() {
  import -window root "$1" 2>/dev/null &&
    convert "$1" -fuzz 4% -fill white +opaque '#006565' -fill black -opaque '#006565' \
      -format '%[fx:int(w*h*(1-mean))]' info:
}

# Whether the screen shows the sign-in screen now (its screenshot kept in FILE).
signin_drawn() {
  local count
  count="$(primary_pixels "$1")" && [ "$count" -gt 3000 ]
}
