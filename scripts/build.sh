#!/usr/bin/env bash
# Configures and builds the tree:
#   scripts/build.sh [--asan | --debug-python] [--description DIR] [build-dir]
#
# --description DIR builds from another folder of type descriptions (one
# sub-folder per product), such as a synthetic one.
# --asan builds into build-asan/ with AddressSanitizer and UBSan.
# --debug-python builds into build-dbg/ for Debian's debug interpreter
# (/usr/bin/python3-dbg, installed if missing): every extension module gets
# its ABI (Py_DEBUG, the "d" suffix), so that its own reference counting is
# counted in sys.gettotalrefcount().
#
# Progress and diagnostics (package installation, configuration problems,
# Ninja's steps, compiler errors) go to stderr; the only thing written to
# stdout is the build directory, on success, so that callers can take it with
# build="$(scripts/build.sh)" and still let everything else through.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitize=OFF
python=/usr/bin/python3
deps=()
default_build="$root/build"
case "${1:-}" in
  --asan) sanitize=ON; default_build="$root/build-asan"; shift ;;
  --debug-python) python=/usr/bin/python3-dbg; deps=(--debug-python); default_build="$root/build-dbg"; shift ;;
esac
description=()
if [ "${1:-}" = "--description" ]; then
  description=(-DVELMOR_DESCRIPTION_DIR="$(cd "$2" && pwd)")
  shift 2
fi
build="${1:-$default_build}"

# Keep stdout for the result; everything below writes to stderr.
exec 3>&1 1>&2

fail() {
  echo "build.sh: $*" >&2
  exit 1
}

"$root/scripts/deps.sh" "${deps[@]}" || fail "could not install the packages the build needs"

echo "== Configuring $build"
configure_log="$(mktemp)"
trap 'rm -f "$configure_log"' EXIT
# The configuration's chatter is kept back unless it fails; its warnings and
# errors (stderr) show as they come.
# For the debug interpreter Py_DEBUG is also defined outright, so that no
# header set can leave an extension with the release reference counting.
debug_flags=()
if [ "$python" != /usr/bin/python3 ]; then
  debug_flags=(-DCMAKE_C_FLAGS=-DPy_DEBUG -DCMAKE_CXX_FLAGS=-DPy_DEBUG)
fi
if ! cmake -S "$root" -B "$build" -G Ninja -DVELMOR_PYTHON="$python" -DPython3_EXECUTABLE="$python" \
    "${debug_flags[@]}" "${description[@]}" -DVELMOR_SANITIZE="$sanitize" >"$configure_log"; then
  cat "$configure_log"
  fail "configuring $build failed (see above)"
fi

echo "== Building $build"
# Ninja prints one line per step, and the full command and compiler output of
# a failed step.
cmake --build "$build" -j "$(nproc)" || fail "building $build failed (see the errors above)"

echo "$build" >&3
