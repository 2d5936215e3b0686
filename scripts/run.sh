#!/usr/bin/env bash
# Sets everything up, starts the local stand-in services with the demo data and opens Tessaly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on: run 'xvfb-run -a bash scripts/run.sh', or open the interface in a browser with 'bash scripts/run-harness.sh'." >&2
  exit 1
fi

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.tessaly.app"
mkdir -p "$data_dir"
# The WhatsApp token goes in the environment, never on the command line (readable by all users).
TESSALY_STANDIN_WHATSAPP_TOKEN=local-standin-token \
  ./build/cmake/cloud-standin/tessaly-standin --port 47810 --data "$data_dir/standin.db" \
  --seed cloud-standin/seed/demo.json >/dev/null &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT
echo "stand-in services on http://127.0.0.1:47810 (WhatsApp one-time codes: http://127.0.0.1:47810/__standin/)"
echo "demo sign-in: Phone No 9000000001, Password demo1234"
./build/cmake/host/app/tessaly
