#!/usr/bin/env bash
# Builds the C++ unit tests with AddressSanitizer and UndefinedBehaviorSanitizer, every finding
# fatal, in build/asan (the test targets only, without the window backend) and runs them with
# CTest, leaving out the native window tests.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/asan
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# Build type "Sanitize" has no flags of its own: -O1 with line tables compiles in about half the
# time of an optimised build with full debug information, and still names the lines of a report.
# The placeholder interface: no unit test depends on the real bundle.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS="$sanitizers -O1 -g1 -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DTESSALY_WITH_GTK=OFF \
  -DTESSALY_UI_DIST="$PWD/$build/no-interface" >/dev/null
# Every unit test executable is named tessaly_<part>_test or tessaly_<part>_tests.
mapfile -t tests < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(tessaly_[a-z_]*_tests\{0,1\}\)$/\1/p')
[ "${#tests[@]}" -gt 0 ] || { echo "sanitize: no unit test targets found" >&2; exit 1; }
cmake --build "$build" -j2 --target "${tests[@]}" >/dev/null
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j2 -LE native
