#!/usr/bin/env bash
# Backup of a company database through the bridge (harness, plugin:company_files|backup) beside
# `sqlite3 FILE ".backup TARGET"` on the same file: 200 designs x 1,000 records plus one design of
# 100,000 records. Prints the medians and their ratio. Needs a build (scripts/build.sh) and the
# sqlite3 CLI.
#   bash bench/backup/run.sh                 # full size
#   BENCH_CONFIGS=20 BENCH_RUNS=3 bash bench/backup/run.sh   # a quick look
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/backup/backup.bench.mjs
