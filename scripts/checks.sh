#!/usr/bin/env bash
# Static checks of the tracked sources, each failing on any finding:
#   format  clang-format (.clang-format) over the C++ files and Prettier (.prettierrc.json,
#           .prettierignore) over the TypeScript and JavaScript files, both without rewriting
#   shell   shellcheck (.shellcheckrc) over every tracked shell script
#   tidy    clang-tidy (.clang-tidy) over the project's C++, with the compile commands of a
#           configured build in build/tidy (GTK backend and fuzz targets included), two at a time
#   usage: bash scripts/checks.sh [format|shell|tidy]...   (no argument: all three)
#   (TESSALY_TIDY_BUILD=FOLDER configures the tidy build elsewhere; TESSALY_TIDY_FILES="a.cpp b.cpp"
#   checks only those sources, with the headers they include, while fixing them.)
# To fix the formatting: clang-format -i FILE... and npx prettier --write FILE...
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

# Tracked files of the given patterns that are present (a deletion not yet committed is gone).
tracked() { git ls-files -- "$@" | while IFS= read -r file; do [ -f "$file" ] && echo "$file"; done; }
# The C++ sources of the project (fuzz targets included, generated code never tracked).
cpp_sources() { tracked '*.cpp' '*.h'; }

check_format() {
  local status=0
  cpp_sources | xargs -r clang-format-14 --dry-run -Werror || status=1
  # Prettier skips what .prettierignore names.
  tracked '*.ts' '*.tsx' '*.js' | xargs -r npx prettier --check --log-level warn \
    || status=1
  return $status
}

# The sources tidy looks at: TESSALY_TIDY_FILES when set, else every tracked C++ file.
tidy_candidates() {
  if [ -n "${TESSALY_TIDY_FILES:-}" ]; then tr ' ' '\n' <<<"$TESSALY_TIDY_FILES"; else cpp_sources; fi
}

# Every tracked shell script: the *.sh files, and files without an ending that start with a
# shell's #! line (.ci/run).
shell_scripts() {
  git ls-files | while IFS= read -r file; do
    [ -f "$file" ] || continue
    case "${file##*/}" in
      *.sh) echo "$file" ;;
      *.*) ;;
      *) if head -n 1 "$file" | grep -q -E '^#!.*\b(ba)?sh\b'; then echo "$file"; fi ;;
    esac
  done
}

check_shell() {
  shell_scripts | sort -u | xargs -r shellcheck
}

check_tidy() {
  local build=${TESSALY_TIDY_BUILD:-build/tidy}
  # -Wall -Wextra -Wpedantic and the thread-safety analysis in the compile commands: clang-tidy
  # reports compiler warnings too, so the GTK backend is held to them although the checks
  # build (scripts/sanitize.sh) leaves it out.
  # This runs in an "||" list, where errexit is off: each step that fails says so and ends the
  # check, so a tree that does not configure or build never passes as "no findings".
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wthread-safety" \
    -DTESSALY_FUZZ=ON -DTESSALY_UI_DIST="$PWD/$build/no-interface" >/dev/null ||
    { echo "checks: tidy: configuring $build failed" >&2; return 1; }
  # Sources include the generated page scripts of the shell.
  cmake --build "$build" --target tessaly_shell_scripts >/dev/null ||
    { echo "checks: tidy: generating the shell's page scripts in $build failed" >&2; return 1; }
  rm -f "$build/findings.txt"
  # Only the sources this build compiles: the Windows-only ones (known folders, the Win32
  # backend) have no compile commands here and are built by the mingw cross build instead.
  tidy_candidates | grep '\.cpp$' \
    | while IFS= read -r file; do
      if grep -q -F "\"file\": \"$PWD/$file\"" "$build/compile_commands.json"; then echo "$file"; fi
    done \
    | xargs -r -n 1 -P 2 clang-tidy-14 -p "$build" --quiet 2>&1 \
    | grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' \
    | tee "$build/findings.txt"
  [ -f "$build/findings.txt" ] && ! grep -q -E '(error|warning):' "$build/findings.txt"
}

steps=("$@")
[ $# -gt 0 ] || steps=(format shell tidy)
status=0
for step in "${steps[@]}"; do
  case "$step" in
    format) check_format || { echo "checks: formatting differs (clang-format -i / npx prettier --write)"; status=1; } ;;
    shell) check_shell || { echo "checks: shellcheck findings above"; status=1; } ;;
    tidy) check_tidy || { echo "checks: clang-tidy failed or found something (above)"; status=1; } ;;
    *) echo "checks: no step $step (format, shell, tidy)" >&2; exit 2 ;;
  esac
done
exit $status
