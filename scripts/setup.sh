#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages, a Node.js the build tools
# accept, and the npm packages of the lock. Each step is skipped when it is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  libsqlite3-dev sqlite3 libbrotli-dev brotli nlohmann-json3-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  xvfb openbox xdotool x11-utils imagemagick
  chromium poppler-utils
  nodejs npm
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
# One query for all of them: a second start with nothing missing is quick.
installed=" $( (dpkg-query -W -f='${db:Status-Abbrev}${Package} ' "${packages[@]}" 2>/dev/null || true) | grep -o 'ii *[^ ]*' | sed 's/^ii *//' | tr '\n' ' ') "
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
# node and npm may come from elsewhere than Debian's packages; keep what is there.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# A Node.js the build tools accept (.tools/node when the one on PATH is too old), then the npm
# packages of the lock, unless node_modules already holds exactly them.
source scripts/node-env.sh
ensure_node
if ! npm_packages_current; then
  npm ci --no-audit --no-fund --loglevel=error
  mark_npm_packages_installed
fi
