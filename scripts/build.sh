#!/usr/bin/env bash
# Configures and builds the tree: scripts/build.sh [--asan] [build-dir]
#
# Progress and diagnostics (package installation, configuration problems,
# Ninja's steps, compiler errors) go to stderr; the only thing written to
# stdout is the build directory, on success, so that callers can take it with
# build="$(scripts/build.sh)" and still let everything else through.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitize=OFF
if [ "${1:-}" = "--asan" ]; then sanitize=ON; shift; fi
build="${1:-$root/build}"
[ "$sanitize" = ON ] && [ $# -eq 0 ] && build="$root/build-asan"

# Keep stdout for the result; everything below writes to stderr.
exec 3>&1 1>&2

fail() {
  echo "build.sh: $*" >&2
  exit 1
}

"$root/scripts/deps.sh" || fail "could not install the packages the build needs"

echo "== Configuring $build"
configure_log="$(mktemp)"
trap 'rm -f "$configure_log"' EXIT
# The configuration's chatter is kept back unless it fails; its warnings and
# errors (stderr) show as they come.
if ! cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 \
    -DVELMOR_SANITIZE="$sanitize" >"$configure_log"; then
  cat "$configure_log"
  fail "configuring $build failed (see above)"
fi

echo "== Building $build"
# Ninja prints one line per step, and the full command and compiler output of
# a failed step.
cmake --build "$build" -j "$(nproc)" || fail "building $build failed (see the errors above)"

echo "$build" >&3
