#!/usr/bin/env bash
# Measures the call paths of velmor.gravia and velmor.revuza: scripts/bench.sh [driver options]
#
# Builds the product with scripts/build.sh into build-bench/ (RelWithDebInfo,
# the tree's default build type), installs Debian's pybind11-dev when it is
# missing, builds bench/ into build-bench/bench/ against that build and runs
# bench/bench.py over the stand-in, with its call log off and the
# benchmark's interop assemblies answering the benchmarked members. Options go
# to the driver: --rounds N, --target-ms MS, --import-runs N, --json PATH.
# Build progress goes to stderr, the figures to stdout. Not part of
# scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
  echo "bench.sh: $*" >&2
  exit 1
}

# pybind11 only adds a column: without it the benchmark runs all the same.
if ! dpkg-query -W -f='${Status}' pybind11-dev 2>/dev/null | grep -q "install ok installed"; then
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    cat >&2 <<'MSG'
bench.sh: Debian's pybind11-dev is missing and cannot be installed from here (this
is not root and sudo is not available); the pybind11 column stays empty. To
have it, install the package as root and run the command again:

    apt-get update && apt-get install -y pybind11-dev

MSG
  else
    if [ "$(id -u)" -ne 0 ]; then apt=(sudo "${apt[@]}"); fi
    echo "Installing: pybind11-dev" >&2
    { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq pybind11-dev; } >&2 ||
      echo "bench.sh: installing pybind11-dev failed; the pybind11 column stays empty" >&2
  fi
fi

build="$("$root/scripts/build.sh" "$root/build-bench")"

echo "== Building the benchmark into $build/bench" >&2
configure_log="$(mktemp)"
trap 'rm -f "$configure_log"' EXIT
if ! cmake -S "$root/bench" -B "$build/bench" -G Ninja -DVELMOR_BUILD_DIR="$build" \
    -DPython3_EXECUTABLE=/usr/bin/python3 >"$configure_log"; then
  cat "$configure_log" >&2
  fail "configuring $build/bench failed (see above)"
fi
cmake --build "$build/bench" >&2 || fail "building $build/bench failed (see the errors above)"

# Only the benchmark's settings reach the stand-in.
for name in $(compgen -e | grep '^VELMOR_STANDIN_' || true); do unset "$name"; done
unset COREHOST_TRACE
export PYTHONPATH="$build/python:$build/standin/python:$build/bench/python:$root/standin/kit"
export NETCORE_WRAPPER_NETCORE_DIR_velmor="$build/standin/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_velmor="$build/bench/assemblies"
export VELMOR_BUILD_DIR="$build"
export VELMOR_STANDIN_CALL_LOG=0
echo "== Measuring" >&2
exec /usr/bin/python3 "$root/bench/bench.py" "$@"
