#!/usr/bin/env bash
# Builds the tree from scratch and prints what it cost, to watch it as types
# are added:
#
#   scripts/build-stats.sh [--description DIR] [build-dir]
#
# Prints the clean build time, the largest generated source file, the slowest
# compile units and those with the highest peak memory (each compile and link
# step runs under scripts/compile-stats, which logs its CPU time (user and
# system, what a step costs however loaded the machine is), its wall time and
# its peak resident memory to <build-dir>/compile-stats.log) and the size of the built
# modules. --description builds from another folder of type descriptions
# (CMake's VELMOR_DESCRIPTION_DIR). The build directory (default
# /tmp/velmor-build-stats) is deleted first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/build-stats.sh [--description DIR] [build-dir]"
build=""
description=()
while [ $# -gt 0 ]; do
  case "$1" in
    --description)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      [ -d "$2" ] || { echo "build-stats.sh: no such folder: $2" >&2; exit 2; }
      description=("-DVELMOR_DESCRIPTION_DIR=$(cd "$2" && pwd)")
      shift 2 ;;
    --description=*)
      dir="${1#--description=}"
      [ -d "$dir" ] || { echo "build-stats.sh: no such folder: $dir" >&2; exit 2; }
      description=("-DVELMOR_DESCRIPTION_DIR=$(cd "$dir" && pwd)")
      shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *)
      [ -z "$build" ] || { echo "$usage" >&2; exit 2; }
      build="$1"; shift ;;
  esac
done
build="${build:-/tmp/velmor-build-stats}"
build="$(mkdir -p "$build" && cd "$build" && pwd)"
# The folder is wiped: refuse anything that is neither empty nor a build tree.
if [ "$build" = "$root" ] || { [ -n "$(ls -A "$build")" ] && [ ! -f "$build/CMakeCache.txt" ]; }; then
  echo "build-stats.sh: $build is not empty and not a build directory; not deleting it" >&2
  exit 2
fi
find "$build" -mindepth 1 -delete

"$root/scripts/deps.sh" >&2
log="$build/compile-stats.log"
launcher="/usr/bin/python3;-S;$root/scripts/compile-stats;$log"
configure_log="$build/configure.log"
if ! cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 \
    "${description[@]}" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_C_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" -DCMAKE_C_LINKER_LAUNCHER="$launcher" \
    >"$configure_log"; then
  cat "$configure_log" >&2
  echo "build-stats.sh: configuring $build failed (see above)" >&2
  exit 1
fi
# Ninja's progress and any errors go to stderr, the figures to stdout. The
# launcher adds a few milliseconds to each step.
start=$(date +%s.%N)
if ! cmake --build "$build" -j "$(nproc)" >&2; then
  echo "build-stats.sh: building $build failed (see the errors above)" >&2
  exit 1
fi
end=$(date +%s.%N)

/usr/bin/python3 - "$start" "$end" "$(nproc)" "$build" "$log" <<'EOF'
import pathlib
import sys

start, end, cores, build, log = sys.argv[1:]
build = pathlib.Path(build)
print(f"clean build: {float(end) - float(start):.1f} s on {cores} cores")

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp"}
sources = [p for p in (build / "generated").rglob("*")
           if p.is_file() and p.suffix in SOURCE_SUFFIXES]
if sources:
    largest = max(sources, key=lambda p: p.stat().st_size)
    with open(largest, "rb") as f:
        lines = sum(1 for _ in f)
    print(f"largest generated source: {largest.relative_to(build)}: "
          f"{largest.stat().st_size} bytes, {lines} lines")
else:
    print("largest generated source: none under generated/")

compiles, links = [], []
for line in pathlib.Path(log).read_text().splitlines():
    wall, cpu, kilobytes, output = line.split(" ", 3)
    step = (float(cpu), int(kilobytes), float(wall), output)
    (compiles if output.endswith(".o") else links).append(step)


def describe(step):
    cpu, kilobytes, wall, output = step
    return f"{cpu:7.1f} s CPU {kilobytes / 1024:8.1f} MiB {wall:7.1f} s wall  {output}"


def show(title, steps, key, count=5):
    print(title)
    for step in sorted(steps, key=key, reverse=True)[:count]:
        print(f"  {describe(step)}")


# A unit's CPU time (user and system, the compiler and the assembler) is
# what it costs whatever else runs on the machine; its wall time grows with
# the load of other builds.
print(f"compile units: {len(compiles)}, "
      f"{sum(step[0] for step in compiles):.1f} s of compiler CPU time in all")
if compiles:
    slowest = max(compiles, key=lambda step: step[0])
    hungriest = max(compiles, key=lambda step: step[1])
    print(f"slowest compile unit: {slowest[3]}: {slowest[0]:.1f} s CPU, {slowest[1] / 1024:.1f} MiB")
    print(f"highest peak memory: {hungriest[3]}: {hungriest[1] / 1024:.1f} MiB, {hungriest[0]:.1f} s CPU")
    show("slowest compile units (CPU time):", compiles, key=lambda step: step[0])
    show("compile units by peak memory:", compiles, key=lambda step: step[1])
if links:
    show("slowest links (CPU time):", links, key=lambda step: step[0], count=3)
EOF

stripped="$(mktemp)"
trap 'rm -f "$stripped"' EXIT
for module in "$build"/python/velmor/*.so; do
  strip -o "$stripped" "$module"
  printf '%s: %s bytes (%s stripped)\n' "$(basename "$module")" "$(stat -c %s "$module")" \
    "$(stat -c %s "$stripped")"
done
