#!/usr/bin/env bash
# Builds the interface bundle (build/ui-dist) with the project's Node.js, only when ui/, assets/
# or the interface's configuration changed since the last build: the Linux and the Windows
# builds embed this one bundle. On a fresh clone it first installs what it needs.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
source scripts/node-env.sh
use_project_node
if ! npm_packages_current; then bash scripts/setup.sh; fi
use_project_node

step "interface bundle"
# What the bundle is made from: its sources (tests aside) and the configuration of the build.
ui_fingerprint() {
  {
    find ui assets -path assets/build -prune -o -type f ! -name '*.test.ts' ! -name '*.test.tsx' -print
    printf '%s\n' vite.config.ts tsconfig.json package-lock.json
  } | LC_ALL=C sort | xargs -d '\n' sha256sum | sha256sum | cut -d' ' -f1
}
ui_stamp=build/ui-dist.stamp
fingerprint="$(ui_fingerprint)"
if [ -f build/ui-dist/index.html ] && [ "$(cat "$ui_stamp" 2>/dev/null)" = "$fingerprint" ]; then
  echo "interface bundle: unchanged"
else
  rm -f "$ui_stamp"
  npx vite build --logLevel warn
  mkdir -p build
  echo "$fingerprint" >"$ui_stamp"
fi
