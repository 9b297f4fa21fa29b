#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [--asan] [pytest args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
asan=()
if [ "${1:-}" = "--asan" ]; then asan=(--asan); shift; fi
# build.sh shows its progress and errors on stderr and prints the build
# directory on stdout; it exits non-zero if the build fails.
build="$("$root/scripts/build.sh" "${asan[@]}")"
export VELMOR_BUILD_DIR="$build"
if [ ${#asan[@]} -gt 0 ]; then
  # The interpreter is not instrumented: the runtime must come first. Python
  # keeps memory until exit, so leak reports are off; handle leaks are
  # checked by the stand-in itself.
  export VELMOR_ASAN_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
echo "== C++ unit tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
echo "== Python tests"
cd "$root"
# Most tests start an interpreter of their own: run them side by side.
jobs=(-n "$(( $(nproc) < 8 ? $(nproc) : 8 ))")
if [ -n "${VELMOR_ASAN_PRELOAD:-}" ]; then
  LD_PRELOAD="$VELMOR_ASAN_PRELOAD" /usr/bin/python3 -m pytest -q -p no:cacheprovider "${jobs[@]}" tests "$@"
else
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "${jobs[@]}" tests "$@"
fi
