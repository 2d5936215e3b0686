#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages, a Node.js the build tools
# accept, and the npm packages of the lock. Each step is skipped when it is already done, and
# each works on a machine that has none of it.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

packages=(
  ca-certificates build-essential cmake pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 shellcheck
  libsqlite3-dev sqlite3 libbrotli-dev brotli nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  xvfb xauth openbox xdotool x11-utils imagemagick
  chromium poppler-utils fonts-lohit-deva
  nodejs npm
)

step "Debian packages"
mapfile -t missing < <(missing_packages "${packages[@]}")
# node and npm may come from elsewhere than Debian's packages; keep what is there.
if command -v node >/dev/null && command -v npm >/dev/null; then
  kept=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || kept+=("$p"); done
  missing=("${kept[@]}")
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi

# A Node.js the build tools accept (.tools/node when the one on PATH is too old), then the npm
# packages of the lock, unless node_modules already holds exactly them.
step "Node.js"
source scripts/node-env.sh
ensure_node
step "npm packages"
if ! npm_packages_current; then
  npm ci --no-audit --no-fund --loglevel=error
  mark_npm_packages_installed
fi
