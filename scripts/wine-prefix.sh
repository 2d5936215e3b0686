# shellcheck shell=bash
# Sourced by the Windows scripts: prepare_wine_prefix FOLDER makes FOLDER a 64-bit Wine prefix
# (once, quietly) and points WINEPREFIX at it, with Wine's own messages off and no display needed.
prepare_wine_prefix() {
  export WINEPREFIX="$PWD/$1" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
}
