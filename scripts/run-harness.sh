#!/usr/bin/env bash
# Opens Tessaly's interface in an ordinary browser, without a window of its own: starts the
# stand-in services and the loopback test harness (the product's asset table and bridge over
# HTTP) and prints the address to open. Builds nothing: run scripts/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

standin_port=47810
harness_port=47811
standin=build/cmake/cloud-standin/tessaly-standin
harness=build/cmake/host/harness/tessaly-harness
[ -x "$harness" ] || { echo "$harness is not built: run 'bash scripts/build.sh' first." >&2; exit 1; }

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.tessaly.app"
mkdir -p "$data_dir"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

if [ -x "$standin" ]; then
  standin_out=$(mktemp)
  # The WhatsApp token goes in the environment, never on the command line (readable by all users).
  TESSALY_STANDIN_WHATSAPP_TOKEN=local-standin-token \
    "$standin" --port "$standin_port" --data "$data_dir/standin.db" \
    --seed cloud-standin/seed/demo.json >"$standin_out" &
  pids+=($!)
  # Ready once it has printed its line; gone means it could not start (port taken?).
  for _ in $(seq 1 100); do
    [ -s "$standin_out" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "the stand-in services did not start (is port $standin_port taken?)" >&2; rm -f "$standin_out"; exit 1; }
    sleep 0.1
  done
  rm -f "$standin_out"
  echo "stand-in services on http://127.0.0.1:$standin_port (one-time codes: http://127.0.0.1:$standin_port/__standin/)"
else
  echo "$standin is not built: the interface will not reach its remote services." >&2
fi

# The harness prints one line, {"url":...,"token":...}, when it is ready.
coproc HARNESS { exec "$harness" --port "$harness_port"; }
pids+=("$HARNESS_PID")
if ! read -r -t 30 ready <&"${HARNESS[0]}"; then
  echo "the harness did not start (is port $harness_port taken?)" >&2
  exit 1
fi
url=$(printf '%s' "$ready" | sed -n 's/.*"url":"\([^"]*\)".*/\1/p')
echo "Tessaly interface: open $url/ in a browser (databases in ${XDG_CONFIG_HOME:-$HOME/.config}/com.tessaly.app). Ctrl+C stops."
wait "$HARNESS_PID"
