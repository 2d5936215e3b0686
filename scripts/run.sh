#!/usr/bin/env bash
# Sets everything up, starts the local stand-in services with the demo data and opens Tessaly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.tessaly.app"
mkdir -p "$data_dir"
./build/cmake/cloud-standin/tessaly-standin --port 47810 --data "$data_dir/standin.db" \
  --seed cloud-standin/seed/demo.json --whatsapp-token local-standin-token &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT
echo "stand-in services on http://127.0.0.1:47810 (one-time codes: http://127.0.0.1:47810/__standin/)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run 'xvfb-run -a bash scripts/run.sh', or open the interface in a browser with 'bash scripts/run-harness.sh'." >&2
  exit 1
fi
./build/cmake/host/app/tessaly
