# shellcheck shell=bash
# Sourced first by every script of scripts/ (and by .ci/run): strict mode, and one line on
# standard error naming the script, its step, the command that failed and its status, so that
# no script ends without a word. A script names its current step with `step "what it does"`.
#
# The trap is inherited by functions, command substitutions and subshells (set -E), so a failure
# inside one of them is named where it happened; a script that calls another names its own step
# on the next line.
set -Eeuo pipefail

TESSALY_SCRIPT="${TESSALY_SCRIPT:-$(basename "${BASH_SOURCE[1]:-$0}")}"
_tessaly_step="start"

# Names the step the script is in, for the failure line.
step() { _tessaly_step="$*"; }

_tessaly_report_failure() {
  local status=$1 command=$2 arguments=$3 where
  # A command run as "$@" (a wrapper such as as_root) is named by what it ran.
  command="${command//\"\$@\"/$arguments}"
  where="$(basename "${BASH_SOURCE[1]:-$0}") line ${BASH_LINENO[0]}"
  echo "$TESSALY_SCRIPT: step \"$_tessaly_step\" failed: $command (status $status, $where)" >&2
}
trap '_tessaly_report_failure $? "$BASH_COMMAND" "$*"' ERR

# Runs a command as root: itself when this is root, through sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs Debian packages without questions. The variable goes on the command line, since sudo
# drops it from the environment.
apt_install() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}

# Prints, one a line, those of the named Debian packages that are not installed. A package dpkg
# has never heard of counts as missing: dpkg-query's status 1 for it is an answer, not a failure.
missing_packages() {
  local installed
  installed=" $({ dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "$@" 2>/dev/null || true; } |
    sed -n 's/^ii *\([^ :]*\).*/\1/p' | tr '\n' ' ') "
  local package
  for package in "$@"; do
    [[ "$installed" == *" $package "* ]] || echo "$package"
  done
}
