#!/usr/bin/env bash
# scripts/setup.sh as a new machine meets it, without touching this machine's packages: a
# dpkg-query that reports some packages as not installed (exiting 1, as the real one does for a
# package it does not know) and an apt-get that only records what it is asked, then fails when a
# case says so. Each case checks setup's status, what apt-get was asked and what setup printed.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/../../scripts/lib/fail-loudly.sh"
cd "$(dirname "$0")/../.."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
real_dpkg_query="$(command -v dpkg-query)"

# dpkg-query answers for the packages it is asked about, less those named in $FAKE_MISSING
# ("*" for all of them); like the real one it exits 1 when one is unknown.
cat >"$work/bin/dpkg-query" <<EOF2
#!/usr/bin/env bash
status=0
output="\$("$real_dpkg_query" "\$@" 2>/dev/null)" || status=\$?
if [ "\${FAKE_MISSING:-}" = "*" ]; then output=""; status=1; fi
for name in \${FAKE_MISSING:-}; do
  [ "\$name" = "*" ] && continue
  output="\$(grep -v -E "(^| )\$name\\\$" <<<"\$output" || true)"
  status=1
done
[ -z "\$output" ] || printf '%s\n' "\$output"
[ "\$status" -eq 0 ] || echo "dpkg-query: no packages found matching \${FAKE_MISSING}" >&2
exit "\$status"
EOF2
# apt-get records its arguments and the front end it was given, and fails on "install" when
# FAKE_APT_FAILS is set.
cat >"$work/bin/apt-get" <<'EOF2'
#!/usr/bin/env bash
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$FAKE_APT_LOG"
if [ -n "${FAKE_APT_FAILS:-}" ] && [[ " $* " == *" install "* ]]; then
  echo "E: Unable to locate package" >&2
  exit 100
fi
EOF2
# sudo, for a run as another user than root: passes the command on as it is (and so drops
# nothing but what the real one would keep).
cat >"$work/bin/sudo" <<'EOF2'
#!/usr/bin/env bash
exec env -u DEBIAN_FRONTEND "$@"
EOF2
chmod +x "$work/bin/"*

passed=0
failed=0
# CASE-NAME MISSING APT-FAILS EXPECTED-STATUS EXPECTED-APT-INSTALL-WORDS EXPECTED-OUTPUT-PATTERN
check() {
  local name=$1 missing=$2 apt_fails=$3 want_status=$4 want_install=$5 want_output=$6
  local log="$work/apt.log" out="$work/out.txt" status=0 problem=""
  : >"$log"
  PATH="$work/bin:$PATH" FAKE_MISSING="$missing" FAKE_APT_FAILS="$apt_fails" FAKE_APT_LOG="$log" \
    bash scripts/setup.sh >"$out" 2>&1 || status=$?
  [ "$status" -eq "$want_status" ] || problem+=" status $status, not $want_status;"
  local install_line
  install_line="$(grep -E ' install ' "$log" || true)"
  if [ -n "$want_install" ]; then
    local word
    for word in $want_install; do
      [[ " $install_line " == *" $word "* ]] || problem+=" apt-get install was not asked for $word;"
    done
    grep -q '^DEBIAN_FRONTEND=noninteractive .*install' "$log" || problem+=" apt-get install ran without DEBIAN_FRONTEND=noninteractive;"
  else
    [ -z "$install_line" ] || problem+=" apt-get install ran: $install_line;"
  fi
  [ -z "$want_output" ] || grep -q -E "$want_output" "$out" || problem+=" output lacks /$want_output/;"
  if [ -z "$problem" ]; then
    passed=$((passed + 1))
    echo "setup, $name: passed"
  else
    failed=$((failed + 1))
    echo "setup, $name: FAILED:$problem"
    sed 's/^/  | /' "$out" "$log"
  fi
}

check "one package missing" "shellcheck" "" 0 "shellcheck" "installing: shellcheck"
check "nothing installed (a new machine)" "*" "" 0 "cmake clang-14 libwebkit2gtk-4.1-dev chromium" "installing: .*cmake"
check "nothing missing" "" "" 0 "" ""
check "apt-get fails" "cmake" "yes" 100 "cmake" 'setup.sh: step "Debian packages" failed: env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake \(status 100'

echo "setup: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
