#!/usr/bin/env bash
# Configures and builds the tree: scripts/build.sh [--asan] [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitize=OFF
if [ "${1:-}" = "--asan" ]; then sanitize=ON; shift; fi
build="${1:-$root/build}"
[ "$sanitize" = ON ] && [ $# -eq 0 ] && build="$root/build-asan"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 \
  -DVELMOR_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "$build"
