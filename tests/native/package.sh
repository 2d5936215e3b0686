#!/usr/bin/env bash
# The Debian package as a user gets it: scripts/package.sh builds it, it is unpacked into a
# throwaway root, and its tessaly-demo is started on a virtual display with fresh user folders
# until the sign-in screen shows; closing the window (Alt+F4) ends the demo with status 0 and
# stops its stand-in services. A screenshot of the sign-in screen is kept in
# build/package-test/signin.png. TESSALY_BUILD_DIR names the native build to package.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."

fail() {
  echo "package test: $*" >&2
  exit 1
}

# shellcheck source=tests/native/screen.sh
source tests/native/screen.sh

# Whether something accepts connections at http://127.0.0.1:PORT.
answers() {
  local port="${1##*:}"
  (exec 3<>"/dev/tcp/127.0.0.1/${port%%/*}") 2>/dev/null
}

on_display() {
  local root="$1" log="$2"
  "$root/usr/bin/tessaly-demo" >"$log" 2>&1 &
  local demo=$!
  wait_for 60 xdotool search --onlyvisible --name '^tessaly$' || fail "no tessaly window (log: $(cat "$log"))"
  wait_for 60 signin_drawn "$shots/signin.png" || fail "the sign-in screen did not show (see $shots/signin.png)"

  local url
  url="$(sed -n 's/^stand-in services on \(http[^ ]*\).*/\1/p' "$log")"
  [ -n "$url" ] || fail "the demo did not start its stand-in services (log: $(cat "$log"))"
  answers "$url" || fail "the demo's stand-in services do not answer on $url"
  [ -s "$XDG_DATA_HOME/com.tessaly.app/standin.db" ] || fail "no demo data in the user's data folder"

  local window
  window="$(xdotool search --onlyvisible --name '^tessaly$' | head -n 1)"
  xdotool windowactivate --sync "$window" key alt+F4
  local waited=0
  while kill -0 "$demo" 2>/dev/null && [ "$waited" -lt 150 ]; do
    sleep 0.2
    waited=$((waited + 1))
  done
  kill -0 "$demo" 2>/dev/null && fail "tessaly-demo still runs after its window was closed"
  local status=0
  wait "$demo" || status=$?
  [ "$status" -eq 0 ] || fail "tessaly-demo ended with status $status (log: $(cat "$log"))"
  answers "$url" && fail "the stand-in services still answer after the window closed"
  echo "package test: tessaly-demo showed the sign-in screen and stopped its services on close"
}

if [ "${1:-}" = --on-display ]; then
  shots="$4"
  on_display "$2" "$3"
  exit 0
fi

for tool in dpkg-deb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh)"
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shots="$PWD/build/package-test"
mkdir -p "$shots"

deb="$(bash scripts/package.sh "$work" | tail -n 1)"
[ "$(basename "$deb")" = tessaly_0.1.0_amd64.deb ] || fail "unexpected package name $deb"
[ "$(dpkg-deb -f "$deb" Version)" = 0.1.0 ] || fail "version is not 0.1.0"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libsqlite3-0 libbrotli1; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/tessaly usr/bin/tessaly-standin usr/bin/tessaly-demo; do
  [ -x "$root/$file" ] || fail "/$file is missing or not executable"
done
for entry in com.tessaly.app com.tessaly.app.demo; do
  desktop="$root/usr/share/applications/$entry.desktop"
  [ -f "$desktop" ] || fail "no menu entry $entry.desktop"
  icon="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry.desktop names icon $icon, which is not installed"
  command -v desktop-file-validate >/dev/null && { desktop-file-validate "$desktop" || fail "$entry.desktop is not valid"; }
done
grep -qx 'Exec=tessaly' "$root/usr/share/applications/com.tessaly.app.desktop" || fail "the menu entry does not start tessaly"
grep -qx 'Exec=tessaly-demo' "$root/usr/share/applications/com.tessaly.app.demo.desktop" || fail "the demo entry does not start tessaly-demo"

# Fresh user folders, and the demo's services on a free port so the test can run beside others.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export TESSALY_STANDIN_PORT=0
mkdir -p "$HOME"
bash tests/native/with-display.sh bash "$0" --on-display "$root" "$work/demo.log" "$shots"
