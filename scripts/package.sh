#!/usr/bin/env bash
# Builds the Debian package of Tessaly: tessaly_VERSION_amd64.deb with
#   /usr/bin/tessaly            the program
#   /usr/bin/tessaly-standin    the stand-in services
#   /usr/bin/tessaly-demo       starts the stand-in services with the demo data in the user's data
#                               folder, then the window; stops the services when the window closes
#   menu entries for both, the application icon in the hicolor theme, and the package
#   dependencies read from the programs' libraries (dpkg-shlibdeps).
#
# Usage: bash scripts/package.sh [OUTPUT_FOLDER]   (default build/)
# TESSALY_BUILD_DIR names the native build to package (default build/cmake, built when missing).
# Prints the package's path as its last line.
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

build_dir="${TESSALY_BUILD_DIR:-build/cmake}"
out_dir="$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)"
version="$(sed -n 's/^project(tessaly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

app="$build_dir/host/app/tessaly"
standin="$build_dir/cloud-standin/tessaly-standin"
if [ ! -x "$app" ] || [ ! -x "$standin" ]; then
  [ -z "${TESSALY_BUILD_DIR:-}" ] || { echo "package: $app or $standin is not built" >&2; exit 1; }
  bash scripts/build.sh
fi

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"

install -D -m 755 -s "$app" "$root/usr/bin/tessaly"
install -D -m 755 -s "$standin" "$root/usr/bin/tessaly-standin"
install -D -m 755 packaging/tessaly-demo "$root/usr/bin/tessaly-demo"
install -D -m 644 scripts/standin.sh "$root/usr/lib/tessaly/standin.sh"
install -D -m 644 cloud-standin/seed/demo.json "$root/usr/share/tessaly/demo.json"
install -D -m 644 packaging/com.tessaly.app.desktop "$root/usr/share/applications/com.tessaly.app.desktop"
install -D -m 644 packaging/com.tessaly.app.demo.desktop \
  "$root/usr/share/applications/com.tessaly.app.demo.desktop"
install -D -m 644 assets/public/tessaly.svg "$root/usr/share/icons/hicolor/scalable/apps/com.tessaly.app.svg"
install -D -m 644 packaging/copyright "$root/usr/share/doc/tessaly/copyright"

# The libraries the two programs link, as package dependencies.
mkdir -p "$stage/debian"
printf 'Source: tessaly\n\nPackage: tessaly\nArchitecture: any\n' >"$stage/debian/control"
depends="$(cd "$stage" && dpkg-shlibdeps -O root/usr/bin/tessaly root/usr/bin/tessaly-standin 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<EOF
Package: tessaly
Version: $version
Architecture: $arch
Maintainer: Tessaly <tessaly@localhost>
Section: office
Priority: optional
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: fonts-lohit-deva
Description: design pre-printed paper forms, fill them in and print them
 Tessaly designs a pre-printed paper form once (page size in millimetres, a scanned
 blank form as backdrop, text fields placed on it), keeps the records entered against
 each design in a local database per company, and prints them so that every value
 lands in its box. tessaly-demo starts it with local stand-in services and demo data.
EOF

deb="$out_dir/tessaly_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
