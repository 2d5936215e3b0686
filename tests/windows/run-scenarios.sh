#!/usr/bin/env bash
# Runs the real tessaly.exe under Wine on the scripted web view runtime (build/windows/
# scripted-runtime/WebView2Loader.dll, from tests/windows/scripted_runtime), once per scenario in
# tests/windows/scenarios/, each in a folder of its own under build/windows/scenarios/.
#
# A scenario file's lines:
#   set ... / do ...   read by the scripted runtime: how it answers, and the steps it takes
#   dpi N              the display's DPI for this run (96 unless given)
#   needs printer NAME a CUPS PDF printer of that name, which Wine's print dialog lists
#   expect PATTERN     a line of the runtime's log (scripted-runtime.log), * standing for any
#                      text; the expect lines must match log lines in their order, other lines
#                      may come between them
#   never PATTERN      no line of the log matches
#   exit N             the program's exit status (0 unless given)
# {script} stands for the interface script's path and {size:FILE} for the byte size of FILE in
# build/ui-dist, in any line.
#
# Wine runs with its null graphics driver: windows exist and get their messages, nothing is
# drawn and no display is needed. Prints one line per scenario and, last,
# "scenarios: N passed, N failed"; exits 1 when one failed. Run after scripts/build-windows.sh;
# ONLY=NAME (a glob) runs only the scenarios of that name.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."

build=build/windows
runtime="$build/scripted-runtime/WebView2Loader.dll"
if [ ! -f "$runtime" ] || [ ! -f "$build/tessaly.exe" ]; then
  echo "run scripts/build-windows.sh first: $runtime or $build/tessaly.exe is missing" >&2
  exit 2
fi

# shellcheck source=scripts/wine-prefix.sh
source scripts/wine-prefix.sh
prepare_wine_prefix build/windows-wine-scenarios
if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
fi

scripts=(build/ui-dist/assets/*.js)
script_path="${scripts[0]#build/ui-dist/}"
# The scenario's text with its placeholders filled in.
fill_in() {
  local text
  text="$(sed "s#{script}#/$script_path#g" "$1")"
  while [[ "$text" =~ \{size:([^}]+)\} ]]; do
    local file="${BASH_REMATCH[1]}"
    text="${text//\{size:$file\}/$(stat -c %s "build/ui-dist/$file")}"
  done
  printf '%s\n' "$text"
}

# A printer for the system's print dialog: a PDF queue of a CUPS scheduler (started here when
# none runs), which Wine lists as a printer. Both are taken away again at the end.
started_scheduler=""
added_printers=()
printer_problem=""
ensure_printer() { # NAME
  if ! command -v cupsd >/dev/null || [ ! -f "$cups_pdf_driver" ]; then
    printer_problem="needs CUPS and its PDF printer (scripts/setup-windows.sh installs them)"
    return 1
  fi
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    cupsd -f >"$build/cupsd.log" 2>&1 &
    started_scheduler=$!
    local tries=0
    until lpstat -r 2>/dev/null | grep -q "is running"; do
      tries=$((tries + 1))
      if [ "$tries" -gt 100 ]; then
        printer_problem="the CUPS scheduler did not start (log: $build/cupsd.log)"
        return 1
      fi
      sleep 0.1
    done
  fi
  if ! lpstat -p "$1" >/dev/null 2>&1; then
    lpadmin -p "$1" -E -v cups-pdf:/ -P "$cups_pdf_driver" 2>/dev/null
    added_printers+=("$1")
  fi
}
cups_pdf_driver=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
take_printers_away() {
  for printer in "${added_printers[@]}"; do lpadmin -x "$printer" 2>/dev/null || true; done
  if [ -n "$started_scheduler" ]; then
    kill "$started_scheduler" 2>/dev/null || true
    wait "$started_scheduler" 2>/dev/null || true
  fi
}
trap take_printers_away EXIT

current_dpi=""
set_dpi() {
  [ "$1" = "$current_dpi" ] && return 0
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
  current_dpi="$1"
}

# Whether TEXT matches PATTERN, in which only * is special.
matches() {
  local pattern="${2//\\/\\\\}"
  pattern="${pattern//\[/\\[}"
  pattern="${pattern//\]/\\]}"
  pattern="${pattern//\?/\\?}"
  # shellcheck disable=SC2053 # the pattern is a glob
  [[ "$1" == $pattern ]]
}

# Checks a finished run; prints what is wrong, answers 1 when anything is.
check_run() { # SCENARIO_TEXT LOG STATUS
  local log="$2" status="$3" wrong=0 expected_status=0 next=1 line pattern found
  local -a lines
  mapfile -t lines <"$log"
  while IFS= read -r line; do
    case "$line" in
      "exit "*) expected_status="${line#exit }" ;;
      "expect "*)
        pattern="${line#expect }"
        found=0
        while [ "$next" -le "${#lines[@]}" ]; do
          if matches "${lines[next - 1]}" "$pattern"; then
            found=1
            next=$((next + 1))
            break
          fi
          next=$((next + 1))
        done
        if [ "$found" -eq 0 ]; then
          echo "  expected, in this order: $pattern"
          wrong=1
          next=$((${#lines[@]} + 1))
        fi
        ;;
      "never "*)
        pattern="${line#never }"
        for found in "${lines[@]}"; do
          if matches "$found" "$pattern"; then
            echo "  never expected: $found"
            wrong=1
          fi
        done
        ;;
    esac
  done <<<"$1"
  if [ "$status" != "$expected_status" ]; then
    echo "  exit status $status, expected $expected_status"
    wrong=1
  fi
  return "$wrong"
}

passed=0
failed=0
for file in tests/windows/scenarios/${ONLY:-*}.scenario; do
  name="$(basename "$file" .scenario)"
  folder="$build/scenarios/$name"
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$build/tessaly.exe" "$runtime" "$folder/"
  text="$(fill_in "$file")"
  printf '%s\n' "$text" >"$folder/scenario.txt"
  dpi="$(sed -n 's/^dpi //p' <<<"$text")"
  set_dpi "${dpi:-96}"
  printer="$(sed -n 's/^needs printer //p' <<<"$text")"
  if [ -n "$printer" ] && ! ensure_printer "$printer"; then
    failed=$((failed + 1))
    echo "scenario $name: failed"
    echo "  $printer_problem"
    continue
  fi
  status=0
  timeout 120 wine "$folder/tessaly.exe" >"$folder/output.log" 2>&1 || status=$?
  touch "$folder/scripted-runtime.log"
  if report="$(check_run "$text" "$folder/scripted-runtime.log" "$status")"; then
    passed=$((passed + 1))
    echo "scenario $name: passed"
  else
    failed=$((failed + 1))
    echo "scenario $name: failed (log: $folder/scripted-runtime.log)"
    printf '%s\n' "$report"
  fi
done
set_dpi 96
echo "scenarios: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
