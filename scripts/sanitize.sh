#!/usr/bin/env bash
# Builds C++ unit tests with clang and a sanitizer, every finding fatal, and runs them with CTest,
# leaving out the native window tests. Two builds (the test targets only, without the window
# backend):
# (TESSALY_SANITIZE_BUILD=FOLDER builds elsewhere.)
#   bash scripts/sanitize.sh          the checks build, build/asan: every unit test executable
#                                     with AddressSanitizer and UndefinedBehaviorSanitizer, and
#                                     the project's code (with the harness and the stand-in)
#                                     compiled with -Wall -Wextra -Wpedantic -Werror and clang's
#                                     thread-safety analysis (-Wthread-safety)
#   bash scripts/sanitize.sh thread   build/tsan: the bridge's tests (dispatcher, SQL bridge, task
#                                     threads) with ThreadSanitizer
# shellcheck source=scripts/lib/fail-loudly.sh
source "$(dirname "$0")/lib/fail-loudly.sh"
cd "$(dirname "$0")/.."

clangxx=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$clangxx" ] || { echo "sanitize: clang++ is missing (bash scripts/setup.sh)" >&2; exit 1; }

mode=${1:-address}
case "$mode" in
  address)
    build=${TESSALY_SANITIZE_BUILD:-build/asan}
    sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
    warnings="-Wall -Wextra -Wpedantic -Werror -Wthread-safety"
    ;;
  thread)
    build=${TESSALY_SANITIZE_BUILD:-build/tsan}
    sanitizers="-fsanitize=thread"
    warnings=""
    ;;
  *) echo "sanitize: no mode $mode (address, thread)" >&2; exit 2 ;;
esac

# Build type "Sanitize" has no flags of its own: -O1 with line tables compiles in about half the
# time of an optimised build with full debug information, and still names the lines of a report.
# The placeholder interface: no unit test depends on the real bundle.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_CXX_FLAGS="$sanitizers $warnings -O1 -g1 -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DTESSALY_WITH_GTK=OFF \
  -DTESSALY_UI_DIST="$PWD/$build/no-interface" >/dev/null

if [ "$mode" = thread ]; then
  cmake --build "$build" -j2 --target tessaly_bridge_test >/dev/null
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
  # The thread sanitizer needs a fixed memory layout that high address-space randomisation
  # breaks on some kernels; setarch -R turns randomisation off for the tests.
  setarch "$(uname -m)" -R "$build/host/bridge/tessaly_bridge_test" --gtest_brief=1
  exit
fi

# Every unit test executable is named tessaly_<part>_test or tessaly_<part>_tests; the harness
# and the stand-in are built too, so that the warnings cover their code.
mapfile -t tests < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(tessaly_[a-z_]*_tests\{0,1\}\)$/\1/p')
[ "${#tests[@]}" -gt 0 ] || { echo "sanitize: no unit test targets found" >&2; exit 1; }
cmake --build "$build" -j2 --target "${tests[@]}" tessaly-harness tessaly-standin >/dev/null
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j2 -LE native
