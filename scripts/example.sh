#!/usr/bin/env bash
# Builds everything and runs the examples against the stand-in platform.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# build.sh shows its progress and errors on stderr and prints the build
# directory on stdout; it exits non-zero if the build fails.
build="$("$root/scripts/build.sh")"
export PYTHONPATH="$build/python:$build/standin/python${PYTHONPATH:+:$PYTHONPATH}"
export NETCORE_WRAPPER_NETCORE_DIR_velmor="$build/standin/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_velmor="$build/standin/assemblies"
export COREHOST_TRACE="${COREHOST_TRACE:-1}"
echo "== Running examples/hello_gravia.py" >&2
/usr/bin/python3 "$root/examples/hello_gravia.py"
echo "== Running examples/hello_revuza.py" >&2
COREHOST_TRACE=0 /usr/bin/python3 "$root/examples/hello_revuza.py"
echo "== Running examples/hello_charts.py" >&2
COREHOST_TRACE=0 /usr/bin/python3 "$root/examples/hello_charts.py"
