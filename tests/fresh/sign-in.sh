#!/usr/bin/env bash
# The newcomer's first sign-in, as README says: scripts/run-harness.sh starts the stand-in
# services and the harness, and the demo account signs in through Debian's chromium
# (tests/fresh/sign-in.fresh.ts), with data and settings folders of a first start. The
# dashboard's screenshot goes to FILE.
#   usage: bash tests/fresh/sign-in.sh FILE
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."
shot="$(realpath -m "$1")"
source scripts/node-env.sh
use_project_node

step "starting the stand-in services and the harness"
# Data and settings folders of a first start: a fresh browser profile meets a fresh stand-in, as
# on a new machine, also on a second run in a kept root.
home="$(mktemp -d)"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
log="$home/harness.log"
bash scripts/run-harness.sh >"$log" 2>&1 &
harness=$!
trap 'kill "$harness" 2>/dev/null || true; wait "$harness" 2>/dev/null || true; rm -rf "$home"' EXIT
url=""
for _ in $(seq 1 300); do
  url="$(sed -n 's|^Tessaly interface: open \(http://[^ ]*\)/ in a browser.*|\1|p' "$log")"
  [ -n "$url" ] && break
  kill -0 "$harness" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$url" ]; then
  cat "$log" >&2
  echo "the harness did not start" >&2
  exit 1
fi
echo "harness at $url"

step "signing in through chromium"
TESSALY_HARNESS_URL="$url" TESSALY_FRESH_SHOT="$shot" npx vitest run --project fresh
