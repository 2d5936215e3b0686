#!/usr/bin/env bash
# The newcomer's path on a brand-new machine: a minimal Debian 12 root made with debootstrap from
# the Debian mirror this machine's apt uses, given this machine's local certificate authorities
# and /proc, /sys and /dev, with the current commit cloned into it; then, as README says and as a
# new user would, run as root inside it: `bash scripts/setup.sh`, `bash scripts/build.sh`, the
# stand-in services and the harness with the demo account signing in through chromium, and
# `xvfb-run -a bash scripts/run.sh` to the sign-in screen. The last two run in a network namespace
# of their own (loopback only), so their fixed ports never meet anything of this machine's.
# Prints each step's time and ends with one line: passed, or the step that failed. Screenshots
# are kept in build/fresh-check/. Needs root (or sudo) and the network to Debian's mirror and npm.
# Takes about half an hour; run it before resolving anything that touches set-up, build or run.
#   usage: bash scripts/fresh-check.sh [--keep] [--root FOLDER]
#   --keep         keep the root (unmounted) for a second run, which reuses it and its clone
#   --root FOLDER  where the root goes (default /var/tmp/tessaly-fresh-root)
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

keep=no
root=/var/tmp/tessaly-fresh-root
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=yes && shift ;;
    --root)
      [ $# -ge 2 ] || { echo "--root needs a folder" >&2; exit 2; }
      root="$2" && shift 2
      ;;
    -h | --help) sed -n '2,/^# shellcheck/{/^# shellcheck/d;s/^# \{0,1\}//;p}' "$0" && exit 0 ;;
    *) echo "unknown option $1 (--help for usage)" >&2 && exit 2 ;;
  esac
done
root="$(realpath -m "$root")"
case "$root" in
  / | /usr* | /etc* | /home | /root | "$PWD"*) echo "refusing $root as the fresh root" >&2 && exit 2 ;;
esac
shots="$PWD/build/fresh-check"
clone=/root/tessaly
started=$SECONDS

# The Debian mirror of this machine's apt sources for Debian 12 itself (not its security or
# updates suites): deb822 .sources files first, then the one-line format.
debian_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        uris = ""; suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
          if ($i ~ /^Suites:/) { suites = " " $i " "; sub(/^ Suites:/, "", suites) }
        }
        if (suites ~ /[ \t]bookworm[ \t]/ && uris != "") { split(uris, u, /[ \t]+/); print u[1]; exit }
      }' "$file"
  done
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/\2/p'
}

# Whether anything is still mounted inside the root.
mounted_inside() { findmnt -rn -o TARGET | grep -q -F "$root/"; }

unmount_root() {
  local target
  for target in dev sys proc; do
    if findmnt -rn -o TARGET | grep -q -x -F "$root/$target"; then
      as_root umount -R "$root/$target" 2>/dev/null || as_root umount -R -l "$root/$target" || true
    fi
  done
}

finish() {
  local status=$?
  unmount_root
  if [ "$keep" = no ] && [ -d "$root" ]; then
    # Never remove through a mount: a bound /dev or /sys would take the machine's files with it.
    if mounted_inside; then
      echo "fresh-check: something is still mounted in $root; not removing it" >&2
    else
      as_root rm -rf --one-file-system "$root"
    fi
  fi
  if [ "$status" -eq 0 ]; then
    echo "fresh-check: passed in $((SECONDS - started)) s (screenshots in ${shots#"$PWD"/})"
  else
    echo "fresh-check: FAILED at step \"$_tessaly_step\" after $((SECONDS - started)) s"
  fi
}
trap finish EXIT

# Runs a command of the newcomer's inside the root, in the clone, with a clean environment:
# only what says which certificate authorities to trust comes from this machine's.
in_root() {
  local environment=(HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  local name
  for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE GIT_SSL_CAINFO; do
    [ -z "${!name:-}" ] || environment+=("$name=${!name}")
  done
  as_root chroot "$root" /usr/bin/env -i "${environment[@]}" bash -c "cd $clone && $1"
}

# The same in a network namespace of its own with only loopback up.
in_root_offline() {
  local quoted
  quoted="$(printf '%q' "$1")"
  as_root unshare --net bash -c "ip link set lo up && $(declare -f as_root in_root) && root=$(printf '%q' "$root") clone=$clone in_root $quoted"
}

# Runs STEP-NAME COMMAND..., printing its time.
timed() {
  local name="$1" step_started=$SECONDS
  shift
  step "$name"
  echo "== $name"
  "$@"
  echo "== $name: ok in $((SECONDS - step_started)) s"
}

prepare_root() {
  if [ -x "$root/usr/bin/apt-get" ] && [ -f "$root/.tessaly-fresh-root" ]; then
    echo "reusing the root kept in $root"
    return 0
  fi
  command -v debootstrap >/dev/null || apt_install debootstrap
  local mirror
  mirror="$(debian_mirror | sed -n 1p)"
  [ -n "$mirror" ] || { echo "no Debian 12 (bookworm) mirror in this machine's apt sources" >&2; return 1; }
  echo "mirror: $mirror"
  as_root rm -rf --one-file-system "$root"
  as_root debootstrap --variant=minbase bookworm "$root" "$mirror" >"$shots/debootstrap.log" 2>&1 ||
    { tail -n 20 "$shots/debootstrap.log" >&2; return 1; }
  as_root touch "$root/.tessaly-fresh-root"
}

give_machine_trust_and_mounts() {
  # This machine's local certificate authorities, which the root's ca-certificates package adds
  # to its store when setup installs it; name resolution as this machine has it.
  as_root mkdir -p "$root/usr/local/share/ca-certificates"
  if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
    as_root cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  fi
  as_root cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  as_root mount -t proc proc "$root/proc"
  as_root mount --rbind /sys "$root/sys" && as_root mount --make-rslave "$root/sys"
  as_root mount --rbind /dev "$root/dev" && as_root mount --make-rslave "$root/dev"
}

clone_checkout() {
  local commit
  commit="$(git rev-parse HEAD)"
  if [ -d "$root$clone/.git" ]; then
    as_root git -C "$root$clone" fetch -q "$PWD" "$commit"
    as_root git -C "$root$clone" reset -q --hard "$commit"
  else
    as_root git clone -q "$PWD" "$root$clone"
    as_root git -C "$root$clone" checkout -q "$commit"
  fi
  echo "cloned $(git log -1 --format='%h %s' "$commit")"
}

mkdir -p "$shots"
timed "debootstrap a minimal Debian 12 root" prepare_root
timed "certificate authorities and mounts" give_machine_trust_and_mounts
timed "clone the checkout" clone_checkout
timed "bash scripts/setup.sh" in_root "bash scripts/setup.sh"
timed "bash scripts/build.sh" in_root "bash scripts/build.sh"
timed "stand-in and harness, demo sign-in through chromium" \
  in_root_offline "bash tests/fresh/sign-in.sh build/fresh-signin.png"
timed "xvfb-run -a bash scripts/run.sh to the sign-in screen" \
  in_root_offline "xvfb-run -a bash tests/fresh/window-to-signin.sh build/fresh-window.png"
step "keeping the screenshots"
cp "$root$clone/build/fresh-signin.png" "$shots/dashboard-after-sign-in.png"
cp "$root$clone/build/fresh-window.png" "$shots/window-sign-in.png"
