#!/usr/bin/env bash
# Builds the interface bundle, then the native executables that embed it. Only what changed is
# rebuilt: the bundle when ui/, assets/ or the interface's configuration changed
# (scripts/build-interface.sh), the C++ incrementally. On a fresh clone it first installs what it
# needs (scripts/setup.sh).
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
source scripts/node-env.sh
use_project_node
step "set-up"
if ! npm_packages_current || ! command -v cmake >/dev/null; then bash scripts/setup.sh; fi

step "interface bundle"
bash scripts/build-interface.sh
step "configuring the C++ build"
cmake -S . -B build/cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
step "building the C++"
cmake --build build/cmake -j"$(nproc)"
