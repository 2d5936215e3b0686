#!/usr/bin/env bash
# The Windows part of the test command: sets up the cross toolchain (scripts/setup-windows.sh),
# cross-builds the host's unit tests for Windows (scripts/build-windows.sh) and runs every test
# program under Wine, in a Wine prefix of its own (build/windows-wine).
# Without the dotnet client it says so and skips (exit 0).
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

if ! command -v dotnet >/dev/null; then
  echo "SKIPPED: the Windows part needs the dotnet client (for the WebView2 SDK), which is not installed"
  exit 0
fi

started=$SECONDS
bash scripts/build-windows.sh
echo "Windows build: $((SECONDS - started)) s"

source scripts/wine-prefix.sh
prepare_wine_prefix build/windows-wine

passed=0
failed=0
shopt -s nullglob
tests=(build/windows/host/*/*_test.exe build/windows/host/*/*/*_test.exe)
shopt -u nullglob
[ "${#tests[@]}" -gt 0 ] || { echo "no Windows test programs under build/windows/host" >&2; exit 1; }
for test in "${tests[@]}"; do
  name="$(basename "$test" .exe)"
  log="build/windows/$name.log"
  outcome=0
  wine "$test" --gtest_brief=1 >"$log" 2>&1 || outcome=$?
  # Wine's own client sometimes loses its server before a program starts ("wine client error"):
  # that run tested nothing, so it is run once more; a test that failed is never retried.
  if [ "$outcome" -ne 0 ] && grep -q '^wine client error' "$log" && ! grep -q '\[==========\]' "$log"; then
    echo "$name: Wine's client failed before the tests ran; running it once more"
    outcome=0
    wine "$test" --gtest_brief=1 >"$log" 2>&1 || outcome=$?
  fi
  if [ "$outcome" -eq 0 ]; then
    status=passed
  else
    status=failed
    failed=$((failed + 1))
    cat "$log"
  fi
  count="$(grep -oE '\[  PASSED  \] [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)"
  passed=$((passed + count))
  echo "$name: $status ($count passed)"
done

# One check of the program itself (its live window needs the WebView2 runtime, which Wine lacks):
# without the loader DLL beside it, tessaly.exe names the missing DLL and exits 101.
record() { # NAME STATUS(0 = passed) LOG
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$1: passed"
  else
    failed=$((failed + 1))
    cat "$3"
    echo "$1: failed"
  fi
}
alone=build/windows/without-loader
rm -rf "$alone" && mkdir -p "$alone"
cp build/windows/tessaly.exe "$alone/"
status=0
timeout 120 wine "$alone/tessaly.exe" >"$alone/run.log" 2>&1 || status=$?
echo "exit status $status" >>"$alone/run.log"
check=1
[ "$status" -eq 101 ] && grep -q "WebView2Loader.dll is missing" "$alone/run.log" && check=0
record "tessaly.exe without WebView2Loader.dll" "$check" "$alone/run.log"

# A settings.json that is not JSON stops the program before its window, with the same line on
# standard error as on Linux (and a message box, which Wine without a display dismisses).
config="$(winepath -u "$(wine cmd /c echo '%APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)/com.tessaly.app"
mkdir -p "$config"
kept=""
[ -f "$config/settings.json" ] && kept="$(mktemp)" && mv "$config/settings.json" "$kept"
printf '{"directoryBaseUrl": ' >"$config/settings.json"
status=0
timeout 120 wine build/windows/tessaly.exe >build/windows/bad-settings.log 2>&1 || status=$?
echo "exit status $status" >>build/windows/bad-settings.log
rm -f "$config/settings.json"
[ -n "$kept" ] && mv "$kept" "$config/settings.json"
check=1
[ "$status" -eq 101 ] && grep -q "^tessaly: the generated context failed during creation: .*settings.json.* is not valid JSON" build/windows/bad-settings.log && check=0
record "tessaly.exe with a settings.json that is not JSON" "$check" build/windows/bad-settings.log

bash scripts/test-windows-installer.sh >build/windows/installer.log 2>&1 && check=0 || check=1
record "installer: silent install and uninstall" "$check" build/windows/installer.log

# The window, its web view and the bridge, run on the scripted web view runtime
# (tests/windows/run-scenarios.sh): each scenario counts as one test.
scenarios_log=build/windows/scenarios.log
bash tests/windows/run-scenarios.sh >"$scenarios_log" 2>&1 || true
grep -v '^scenarios: ' "$scenarios_log" || true
scenario_counts="$(sed -n 's/^scenarios: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$scenarios_log")"
if [ -n "$scenario_counts" ]; then
  passed=$((passed + ${scenario_counts% *}))
  failed=$((failed + ${scenario_counts#* }))
else
  failed=$((failed + 1))
  echo "scenarios: did not finish"
fi

echo "Windows part: $((SECONDS - started)) s"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
