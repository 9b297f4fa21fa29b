#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [--asan | --refleaks] [pytest args...]
#
# --refleaks: the leak hunt. Builds build-dbg/ for Debian's debug interpreter
# (python3-dbg, installed if missing) and runs the Python tests under it with
# the plugin tests/refleaks.py: every test that uses the product in-process
# is repeated, and fails if the total reference count or the stand-in's live
# handles grow in every measured run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=()
case "${1:-}" in
  --asan) mode=(--asan); shift ;;
  --refleaks) mode=(--refleaks); shift ;;
esac
jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"

if [ "${mode[*]}" = --refleaks ]; then
  build="$("$root/scripts/build.sh" --debug-python)"
  export VELMOR_BUILD_DIR="$build"
  cd "$root"
  echo "== Python tests under the debug interpreter, repeated (leak hunt)"
  # One process per share of the tests rather than pytest-xdist: the counts
  # are exact only without another Python thread in the process.
  logs="$(mktemp -d)"
  trap 'rm -rf "$logs"' EXIT
  start=$SECONDS
  pids=()
  for k in $(seq 1 "$jobs"); do
    PYTHONPATH="$root/tests${PYTHONPATH:+:$PYTHONPATH}" /usr/bin/python3-dbg -m pytest -q \
      -p no:cacheprovider -p refleaks --refleaks-shard="$k/$jobs" tests "$@" \
      >"$logs/$k.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for k in $(seq 1 "$jobs"); do
    share=0
    wait "${pids[$((k - 1))]}" || share=$?
    # 5: nothing collected in this share (a narrow selection)
    if [ "$share" -ne 0 ] && [ "$share" -ne 5 ]; then status=1; fi
    echo "-- share $k of $jobs (exit status $share)"
    cat "$logs/$k.log"
  done
  echo "== Leak hunt $( [ $status -eq 0 ] && echo passed || echo FAILED ) in $((SECONDS - start)) s"
  exit $status
fi

# build.sh shows its progress and errors on stderr and prints the build
# directory on stdout; it exits non-zero if the build fails.
build="$("$root/scripts/build.sh" "${mode[@]}")"
export VELMOR_BUILD_DIR="$build"
if [ ${#mode[@]} -gt 0 ]; then
  # The interpreter is not instrumented: the runtime must come first. Python
  # keeps memory until exit, so leak reports are off; handle leaks are
  # checked by the stand-in itself.
  export VELMOR_ASAN_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
echo "== C++ unit tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
echo "== Python tests"
cd "$root"
# Most tests start an interpreter of their own: run them side by side.
if [ -n "${VELMOR_ASAN_PRELOAD:-}" ]; then
  LD_PRELOAD="$VELMOR_ASAN_PRELOAD" /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests "$@"
else
  /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests "$@"
  if [ $# -eq 0 ]; then
    # The member sweep runs over the drawing description with the tests;
    # the presentation description gets a sweep of its own.
    echo "== Member sweep over the presentation description"
    VELMOR_SWEEP_DESCRIPTION="$root/description/revuza" \
      /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests/python/test_member_sweep.py
    # The engine over every kind and member form at once: a synthetic
    # description (fixed seed) built on its own and swept member by member.
    echo "== Member sweep over a synthetic description"
    synthetic="$root/build-synthetic"
    /usr/bin/python3 "$root/scripts/synthetic_description.py" "$synthetic/description" \
      --members 1500 --part-members 500 >&2
    swept="$("$root/scripts/build.sh" --description "$synthetic/description" "$synthetic")"
    VELMOR_BUILD_DIR="$swept" VELMOR_SWEEP_DESCRIPTION="$synthetic/description/gravia" \
      /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests/python/test_member_sweep.py
  fi
fi
