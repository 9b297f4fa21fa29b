#!/usr/bin/env bash
# Builds everything and runs the examples against the stand-in platform:
#   scripts/example.sh [--python PATH]
#
# --python PATH builds for that interpreter (CPython 3.6 to 3.11, into
# build-py3.N/) and runs the examples on it; by default the system
# interpreter and build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
python=/usr/bin/python3
build_args=()
if [ "${1:-}" = "--python" ]; then
  [ $# -ge 2 ] || { echo "example.sh: --python needs the path of an interpreter" >&2; exit 1; }
  python="$2"
  build_args=(--python "$2")
  shift 2
fi
# build.sh shows its progress and errors on stderr and prints the build
# directory on stdout; it exits non-zero if the build fails.
build="$("$root/scripts/build.sh" "${build_args[@]}")"
export PYTHONPATH="$build/python:$build/standin/python${PYTHONPATH:+:$PYTHONPATH}"
export NETCORE_WRAPPER_NETCORE_DIR_velmor="$build/standin/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_velmor="$build/standin/assemblies"
export COREHOST_TRACE="${COREHOST_TRACE:-1}"
echo "== Running examples/hello_gravia.py" >&2
"$python" "$root/examples/hello_gravia.py"
echo "== Running examples/hello_revuza.py" >&2
COREHOST_TRACE=0 "$python" "$root/examples/hello_revuza.py"
echo "== Running examples/hello_charts.py" >&2
COREHOST_TRACE=0 "$python" "$root/examples/hello_charts.py"
