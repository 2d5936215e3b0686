#!/usr/bin/env bash
# Builds the production interface bundle and prints its sizes, file by file and the first load
# against the budget.
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vite build --logLevel warn
node bench/bundle/bundle-size.mjs build/ui-dist
