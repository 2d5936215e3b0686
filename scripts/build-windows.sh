#!/usr/bin/env bash
# Cross-builds the Windows program in build/windows with mingw-w64 (cmake/mingw-w64-x86_64.cmake):
# the portable host libraries, their unit tests (run under Wine by scripts/test-windows.sh) and
# the bridge benchmark.
# Needs the dotnet client (scripts/setup-windows.sh says so and stops without it).
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

step "Windows set-up"
bash scripts/setup-windows.sh

# The interface bundle embedded in the executable: the Linux build's, rebuilt when its sources
# changed, with the project's Node.js.
step "interface bundle"
bash scripts/build-interface.sh

# The embed generator runs here, at build time: built for this machine, not for Windows.
tools=build/windows-tools
generator="$tools/embed_generator"
mkdir -p "$tools"
if [ ! -x "$generator" ] || [ host/assets/embed_generator.cpp -nt "$generator" ] ||
  [ host/assets/asset_key_hash.h -nt "$generator" ]; then
  g++ -O2 -std=c++20 -Ihost/assets host/assets/embed_generator.cpp -lbrotlienc -o "$generator"
fi

step "cross build"
cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DTESSALY_UI_DIST="$PWD/build/ui-dist" \
  -DTESSALY_EMBED_GENERATOR="$PWD/$generator" >/dev/null
cmake --build build/windows -j"$(nproc)"

step "installer"
# The installer, from the executable and the loader DLL just built (installer/tessaly.nsi).
version="$(sed -n 's/^project(tessaly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
setup="build/windows/tessaly-setup-$version.exe"
if [ ! -f "$setup" ] || [ installer/tessaly.nsi -nt "$setup" ] || [ build/windows/tessaly.exe -nt "$setup" ]; then
  makensis -V2 -DVERSION="$version" -DBUILD_DIR="$PWD/build/windows" -DOUTPUT="$PWD/$setup" \
    installer/tessaly.nsi
fi
