#!/usr/bin/env bash
# Prints the clean build time and the size of the built modules, to watch
# them as types are added: scripts/build-stats.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-/tmp/velmor-build-stats}"
rm -rf "$build"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
start=$(date +%s.%N)
cmake --build "$build" -j "$(nproc)" >/dev/null
end=$(date +%s.%N)
/usr/bin/python3 -c "import sys; print(f'clean build: {float(sys.argv[2]) - float(sys.argv[1]):.1f} s on {sys.argv[3]} cores')" "$start" "$end" "$(nproc)"
stripped="$(mktemp)"
for module in "$build"/python/velmor/*.so; do
  strip -o "$stripped" "$module"
  printf '%s: %s bytes (%s stripped)\n' "$(basename "$module")" "$(stat -c %s "$module")" \
    "$(stat -c %s "$stripped")"
done
rm -f "$stripped"
