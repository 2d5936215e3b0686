#!/usr/bin/env bash
# Sets everything up, starts the local stand-in services with the demo data and opens Tessaly.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on: run 'xvfb-run -a bash scripts/run.sh', or open the interface in a browser with 'bash scripts/run-harness.sh'." >&2
  exit 1
fi

# The stand-in services with the demo data in the user's data folder, on the port the default
# interface settings name; stopped when the window closes.
. scripts/standin.sh
trap standin_stop EXIT
if standin_start --port 47810; then
  echo "stand-in services on $STANDIN_URL (WhatsApp one-time codes: $STANDIN_URL/__standin/)"
else
  echo "continuing without starting the stand-in services: the window uses whatever answers on port 47810" >&2
fi
echo "demo sign-in: Phone No 9000000001, Password demo1234"
./build/cmake/host/app/tessaly
