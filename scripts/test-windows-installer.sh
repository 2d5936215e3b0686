#!/usr/bin/env bash
# The installer under Wine (run by scripts/test-windows.sh after scripts/build-windows.sh): a
# silent install into the Wine prefix puts the program, the loader DLL, the uninstaller, the
# Start-menu shortcut and the Apps & features entry in place; the silent uninstall takes them
# away again and leaves the company databases' folder (%APPDATA%\com.tessaly.app) as it was.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."
source scripts/wine-prefix.sh
prepare_wine_prefix build/windows-wine

version="$(sed -n 's/^project(tessaly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# Arguments (defaults: what scripts/build-windows.sh made): the installer, the program it holds.
setup="${1:-build/windows/tessaly-setup-$version.exe}"
program="${2:-build/windows/tessaly.exe}"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.tessaly.app'

unix_path() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_data="$(unix_path '%LOCALAPPDATA%')"
roaming="$(unix_path '%APPDATA%')"
programs="$roaming/Microsoft/Windows/Start Menu/Programs"
target="$local_data/Programs/Tessaly"
fail() { echo "FAIL: $*"; exit 1; }

# A company database the uninstaller must leave alone.
data="$roaming/com.tessaly.app"
mkdir -p "$data/databases"
marker="$data/databases/uninstall-check.db"
echo "records $$" >"$marker"
before="$(cd "$data" && find . -type f -exec sha256sum {} + | sort)"

rm -rf "$target"
timeout 60 wine "$setup" /S
wineserver -w
for file in tessaly.exe WebView2Loader.dll uninstall.exe; do
  [ -f "$target/$file" ] || fail "$file was not installed into $target"
done
cmp -s "$program" "$target/tessaly.exe" || fail "the installed tessaly.exe differs"
[ -f "$programs/Tessaly.lnk" ] || fail "no Start-menu shortcut"
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
  fail "no uninstall entry with version $version"
echo "installed into $target"

# _?= runs the uninstaller in place, so that it has finished when wine returns.
timeout 60 wine "$target/uninstall.exe" /S "_?=$(winepath -w "$target")"
wineserver -w
for file in tessaly.exe WebView2Loader.dll; do
  [ ! -e "$target/$file" ] || fail "$file is still installed"
done
[ ! -e "$programs/Tessaly.lnk" ] || fail "the Start-menu shortcut is still there"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is still there"
after="$(cd "$data" && find . -type f -exec sha256sum {} + | sort)"
[ "$before" = "$after" ] || fail "the uninstaller changed $data"
rm -f "$marker"
rm -rf "$target"  # the uninstaller run in place keeps itself
echo "uninstalled; $data untouched"
