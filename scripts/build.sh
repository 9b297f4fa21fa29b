#!/usr/bin/env bash
# Configures and builds the tree:
#   scripts/build.sh [--asan | --debug-python | --python PATH] [--description DIR] [build-dir]
#
# --python PATH builds for that interpreter (CPython 3.6 to 3.11) into
# build-py3.N/, with the same layout inside as build/. The parts that use no
# interpreter header (the stand-in's core, loaders and assemblies, the host's
# C++ tests) are built once, in build/ (the system interpreter's build), and
# the level's build links to them. The generator and the other build-time
# tools run on the system interpreter whatever the level.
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
system_python=/usr/bin/python3
python="$system_python"
debug=0
deps=()
default_build="$root/build"
case "${1:-}" in
  --asan) sanitize=ON; default_build="$root/build-asan"; shift ;;
  --debug-python) python=/usr/bin/python3-dbg; debug=1; deps=(--debug-python); default_build="$root/build-dbg"; shift ;;
  --python)
    [ $# -ge 2 ] || { echo "build.sh: --python needs the path of an interpreter" >&2; exit 1; }
    python="$2"
    shift 2
    level="$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])' 2>/dev/null)" ||
      { echo "build.sh: $python is not a Python interpreter that runs" >&2; exit 1; }
    # The system interpreter's level is the default build itself.
    if [ "$(realpath "$python")" != "$(realpath "$system_python")" ]; then
      default_build="$root/build-py$level"
    fi
    ;;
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

configure_log="$(mktemp)"
trap 'rm -f "$configure_log"' EXIT
# The configuration's chatter is kept back unless it fails; its warnings and
# errors (stderr) show as they come.
# For the debug interpreter Py_DEBUG is also defined outright, so that no
# header set can leave an extension with the release reference counting.
debug_flags=()
if [ "$debug" = 1 ]; then
  debug_flags=(-DCMAKE_C_FLAGS=-DPy_DEBUG -DCMAKE_CXX_FLAGS=-DPy_DEBUG)
fi
configure() {  # configure <build dir> <interpreter> [cmake args...]
  local dir="$1" interpreter="$2"
  shift 2
  if ! cmake -S "$root" -B "$dir" -G Ninja -DVELMOR_PYTHON="$interpreter" -DPython3_EXECUTABLE="$interpreter" \
      -DVELMOR_TOOLS_PYTHON="$system_python" "$@" >"$configure_log"; then
    cat "$configure_log"
    fail "configuring $dir failed (see above)"
  fi
}
# Another level's build takes the level-independent parts from build/, built
# first (only those parts) when they are not up to date. A build from another
# description builds them itself (its assemblies hold that description's
# members). The level's own configuration comes first: it refuses a level
# the tree is not built for before anything is built.
shared_build=""
if [ "$debug" = 0 ] && [ "$sanitize" = OFF ] && [ ${#description[@]} -eq 0 ] &&
   [ "$(realpath "$python")" != "$(realpath "$system_python")" ]; then
  shared_build="$root/build"
fi

echo "== Configuring $build"
configure "$build" "$python" "${debug_flags[@]}" "${description[@]}" -DVELMOR_SANITIZE="$sanitize" \
  -DVELMOR_SHARED_BUILD="$shared_build"

if [ -n "$shared_build" ]; then
  echo "== Configuring $shared_build (the parts every level shares)"
  configure "$shared_build" "$system_python" -DVELMOR_SANITIZE=OFF -DVELMOR_SHARED_BUILD=
  echo "== Building the shared parts in $shared_build"
  cmake --build "$shared_build" -j "$(nproc)" --target velmor_shared ||
    fail "building the shared parts in $shared_build failed (see the errors above)"
fi

echo "== Building $build"
# Ninja prints one line per step, and the full command and compiler output of
# a failed step.
cmake --build "$build" -j "$(nproc)" || fail "building $build failed (see the errors above)"

echo "$build" >&3
