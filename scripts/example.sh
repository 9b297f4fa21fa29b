#!/usr/bin/env bash
# Builds everything and runs the main example against the stand-in platform.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$("$root/scripts/build.sh" | tail -n 1)"
export PYTHONPATH="$build/python:$build/standin/python${PYTHONPATH:+:$PYTHONPATH}"
export NETCORE_WRAPPER_NETCORE_DIR_velmor="$build/standin/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_velmor="$build/standin/assemblies"
export COREHOST_TRACE="${COREHOST_TRACE:-1}"
exec /usr/bin/python3 "$root/examples/hello_gravia.py"
