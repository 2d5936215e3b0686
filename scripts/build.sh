#!/usr/bin/env bash
# Builds the interface bundle, then the native executables that embed it. Only what changed is
# rebuilt: the bundle when ui/, assets/ or the interface's configuration changed, the C++
# incrementally. On a fresh clone it first installs what it needs (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-env.sh
use_project_node
if ! npm_packages_current || ! command -v cmake >/dev/null; then bash scripts/setup.sh; fi
use_project_node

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
  echo "$fingerprint" >"$ui_stamp"
fi
cmake -S . -B build/cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/cmake -j"$(nproc)"
