#!/usr/bin/env bash
# Opens Tessaly's interface in an ordinary browser, without a window of its own: starts the
# stand-in services and the loopback test harness (the product's asset table and bridge over
# HTTP) and prints the address to open. Builds nothing: run scripts/build.sh first.
#
# Usage: bash scripts/run-harness.sh [--port N] [--standin-port N]
#   --port N          the harness's port on 127.0.0.1 [TESSALY_HARNESS_PORT] 47811
#   --standin-port N  the stand-in services' port [TESSALY_STANDIN_PORT] 47810
#   (0 = any free port; an option wins over its environment variable)
# The interface reaches its remote services at the addresses of settings.json in the config
# folder (the stand-in on port 47810 without one): a stand-in on another port is used once
# settings.json names it.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

usage() { sed -n '2,/^# shellcheck/{/^# shellcheck/d;s/^# \{0,1\}//;p}' "$0"; }

harness_port="${TESSALY_HARNESS_PORT:-47811}"
standin_port="${TESSALY_STANDIN_PORT:-47810}"
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --port | --standin-port)
      [ $# -ge 2 ] || { echo "$1 needs a port number (--help for usage)" >&2; exit 2; }
      if [ "$1" = --port ]; then harness_port="$2"; else standin_port="$2"; fi
      shift 2
      ;;
    *) echo "unknown option $1 (--help for usage)" >&2; exit 2 ;;
  esac
done
for port in "$harness_port" "$standin_port"; do
  if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
    echo "a port must be a number from 0 to 65535, not \"$port\"" >&2
    exit 2
  fi
done
if [ "$harness_port" != 0 ] && [ "$harness_port" = "$standin_port" ]; then
  echo "the harness and the stand-in services need two different ports (both $harness_port)" >&2
  exit 2
fi

harness="${TESSALY_BUILD_DIR:-build/cmake}/host/harness/tessaly-harness"
[ -x "$harness" ] || { echo "$harness is not built: run 'bash scripts/build.sh' first." >&2; exit 1; }

. scripts/standin.sh
harness_pid=""
trap 'standin_stop; [ -z "$harness_pid" ] || kill "$harness_pid" 2>/dev/null || true' EXIT

config_dir="${XDG_CONFIG_HOME:-$HOME/.config}/com.tessaly.app"
if standin_start --port "$standin_port"; then
  echo "stand-in services on $STANDIN_URL (one-time codes: $STANDIN_URL/__standin/)"
  if [ "${STANDIN_URL##*:}" != 47810 ] && ! grep -qs "${STANDIN_URL#http://}" "$config_dir/settings.json"; then
    echo "note: $config_dir/settings.json does not name ${STANDIN_URL#http://}: the interface looks for its services where that file (or its default, port 47810) says." >&2
  fi
else
  echo "the interface will not reach its remote services." >&2
fi

# The harness prints one line, {"url":...,"token":...}, when it is ready.
coproc HARNESS { exec "$harness" --port "$harness_port"; }
# shellcheck disable=SC2153 # HARNESS_PID is set by coproc HARNESS
harness_pid="$HARNESS_PID"
if ! read -r -t 30 ready <&"${HARNESS[0]}"; then
  echo "the harness did not start (is port $harness_port taken?)" >&2
  exit 1
fi
url=$(printf '%s' "$ready" | sed -n 's/.*"url":"\([^"]*\)".*/\1/p')
echo "Tessaly interface: open $url/ in a browser (databases in $config_dir). Ctrl+C stops."
wait "$harness_pid"
