#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [--asan | --refleaks] [pytest args...]
#
# Without an option it tests every interpreter level from 3.6 to 3.11 that
# the machine has: 3.11 is the system interpreter (/usr/bin/python3, built
# in build/); the others are those pyenv holds and the python3.N commands on
# PATH, each built with scripts/build.sh --python into build-py3.N/. Each
# level runs the C++ unit tests of its build and then the Python tests, with
# the examples' output checked against 3.11's (tests/check_examples.py); on
# 3.6, where Debian's pytest does not run, the examples and the level checks
# (tests/check_levels.py, the programs in tests/levels/) are its Python
# tests. The member sweeps run on 3.11 alone, after every level. The other
# levels are built one after another in the background (niced) while the
# levels before them are tested. The script fails if any level fails, after
# all of them have run.
#
# --asan: the same tests on 3.11 alone, built into build-asan/ with
# AddressSanitizer and UBSan.
#
# --refleaks: the leak hunt, on 3.11 alone. Builds build-dbg/ for Debian's
# debug interpreter (python3-dbg, installed if missing) and runs the Python
# tests under it with the plugin tests/refleaks.py: every test that uses the
# product in-process is repeated, and fails if the total reference count or
# the stand-in's live handles grow in every measured run.
#
# pytest args (a narrow selection) go to every level's pytest run; a level
# on which the selection finds no test passes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=()
case "${1:-}" in
  --asan) mode=(--asan); shift ;;
  --refleaks) mode=(--refleaks); shift ;;
esac
jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"

# pytest's status 5 (no test collected) is a pass for a narrow selection.
pytest_passed() {
  [ "$1" -eq 0 ] || { [ "$1" -eq 5 ] && [ "$2" -gt 0 ]; }
}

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
    pytest_passed "$share" 1 || status=1
    echo "-- share $k of $jobs (exit status $share)"
    cat "$logs/$k.log"
  done
  echo "== Leak hunt $( [ $status -eq 0 ] && echo passed || echo FAILED ) in $((SECONDS - start)) s"
  exit $status
fi

if [ ${#mode[@]} -gt 0 ]; then
  # build.sh shows its progress and errors on stderr and prints the build
  # directory on stdout; it exits non-zero if the build fails.
  build="$("$root/scripts/build.sh" "${mode[@]}")"
  export VELMOR_BUILD_DIR="$build"
  # The interpreter is not instrumented: the runtime must come first. Python
  # keeps memory until exit, so leak reports are off; handle leaks are
  # checked by the stand-in itself.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export VELMOR_ASAN_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
  echo "== C++ unit tests"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  echo "== Python tests"
  cd "$root"
  LD_PRELOAD="$VELMOR_ASAN_PRELOAD" /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests "$@"
  exit
fi

# ---- the interpreter levels -------------------------------------------------

levels=(3.6 3.7 3.8 3.9 3.10 3.11)
declare -A python=([3.11]=/usr/bin/python3)
# Takes an interpreter for its level unless that level has one already; a
# pyenv shim that has no such version where it stands answers nothing.
consider() {
  local found level executable
  found="$("$1" -c 'import sys; print("%d.%d" % sys.version_info[:2], sys.implementation.name, sys.executable)' \
    2>/dev/null)" || return 0
  read -r level implementation executable <<<"$found"
  [ "$implementation" = cpython ] && [ -x "$executable" ] || return 0
  case " ${levels[*]} " in *" $level "*) ;; *) return 0 ;; esac
  [ -n "${python[$level]:-}" ] || python[$level]="$executable"
}
pyenv_root="$(pyenv root 2>/dev/null || echo "${PYENV_ROOT:-$HOME/.pyenv}")"
candidates=("$pyenv_root"/versions/*/bin/python3.*)
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do candidates+=("$dir"/python3.*); done
for candidate in "${candidates[@]}"; do
  if [[ "$candidate" =~ /python3\.[0-9]+$ ]] && [ -x "$candidate" ]; then consider "$candidate"; fi
done

echo "== Interpreter levels from 3.6 to 3.11 (pyenv in $pyenv_root and python3.N on PATH)"
others=()
missing=()
for level in "${levels[@]}"; do
  if [ -z "${python[$level]:-}" ]; then
    missing+=("$level")
    continue
  fi
  case "$level" in
    3.11) what="build/" ;;
    3.6) what="build-py$level/; examples and level checks only: Debian's pytest needs 3.7 or later" ;;
    *) what="build-py$level/" ;;
  esac
  printf '   %-5s %s (%s)\n' "$level" "${python[$level]}" "$what"
  [ "$level" = 3.11 ] || others+=("$level")
done
if [ ${#others[@]} -eq 0 ]; then
  echo "   not found: ${missing[*]}: testing 3.11 alone"
elif [ ${#missing[@]} -gt 0 ]; then
  echo "   not found: ${missing[*]}"
else
  echo "   every level found"
fi

# build.sh shows its progress and errors on stderr and prints the build
# directory on stdout; it exits non-zero if the build fails.
build="$("$root/scripts/build.sh")"
declare -A build_dir=([3.11]="$build")

# The other levels build one after another in a process group of their own,
# ended with this script; each one's output is shown once it is needed.
builds="$(mktemp -d)"
builder=""
trap '[ -z "$builder" ] || kill -- "-$builder" 2>/dev/null || true; rm -rf "$builds"' EXIT
if [ ${#others[@]} -gt 0 ]; then
  set -m
  (
    for level in "${others[@]}"; do
      status=0
      nice -n 10 "$root/scripts/build.sh" --python "${python[$level]}" \
        >"$builds/$level.dir" 2>"$builds/$level.log" || status=$?
      echo "$status" >"$builds/$level.status"
    done
  ) &
  builder=$!
  set +m
fi

cd "$root"
declare -A outcome
# Runs one level's tests: its C++ unit tests, the examples against 3.11's
# (on the other levels) and its Python tests.
test_level() {
  local level="$1" build="${build_dir[$1]}" status=0 environment=() failures=() joined
  shift
  echo "== $level: C++ unit tests"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || failures+=("C++ unit tests")
  if [ "$level" != 3.11 ]; then
    echo "== $level: the examples against 3.11's"
    /usr/bin/python3 "$root/tests/check_examples.py" "${python[$level]}" "$build" || failures+=(examples)
  fi
  if [ "$level" = 3.6 ]; then
    # The test suite cannot run here: its level checks run on their own.
    echo "== $level: level checks"
    /usr/bin/python3 "$root/tests/check_levels.py" "${python[$level]}" "$build" || failures+=("level checks")
  fi
  if [ "$level" != 3.6 ]; then
    echo "== $level: Python tests"
    if [ "$level" != 3.11 ]; then
      # Debian's pytest and the packages it needs, alone: the rest of
      # dist-packages is compiled for the system interpreter. Byte code goes
      # to the build directory where the level can be told so (3.8 on), and
      # nowhere before, not into dist-packages.
      "$root/scripts/deps.sh" --test-path "$build/test-path"
      environment=(PYTHONPATH="$build/test-path")
      case "$level" in
        3.7) environment+=(PYTHONDONTWRITEBYTECODE=1) ;;
        *) environment+=(PYTHONPYCACHEPREFIX="$build/pycache") ;;
      esac
    fi
    env "${environment[@]}" VELMOR_BUILD_DIR="$build" "${python[$level]}" -m pytest -q \
      -p no:cacheprovider -n "$jobs" tests "$@" || status=$?
    pytest_passed "$status" $# || failures+=("Python tests")
  fi
  if [ ${#failures[@]} -gt 0 ]; then
    printf -v joined '%s, ' "${failures[@]}"
    outcome[$level]="FAILED (${joined%, })"
  elif [ "$level" = 3.6 ]; then
    outcome[$level]="passed (C++ unit tests, examples and level checks)"
  else
    outcome[$level]=passed
  fi
}

test_level 3.11 "$@"
for level in "${others[@]}"; do
  echo "== $level: building $(basename "$root")/build-py$level (in the background since the 3.11 build)"
  while [ ! -e "$builds/$level.status" ] && kill -0 "$builder" 2>/dev/null; do sleep 1; done
  if [ "$(cat "$builds/$level.status" 2>/dev/null)" != 0 ]; then
    cat "$builds/$level.log"
    outcome[$level]="FAILED (build)"
    continue
  fi
  # Ninja's last step and anything but its progress lines (warnings).
  grep -v '^\[[0-9]*/[0-9]*\] ' "$builds/$level.log" || true
  build_dir[$level]="$(cat "$builds/$level.dir")"
  test_level "$level" "$@"
done

if [ $# -eq 0 ]; then
  export VELMOR_BUILD_DIR="$build"
  # The member sweep runs over the drawing description with the tests;
  # the presentation description gets a sweep of its own.
  echo "== 3.11: member sweep over the presentation description"
  status=0
  VELMOR_SWEEP_DESCRIPTION="$root/description/revuza" \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests/python/test_member_sweep.py || status=$?
  # The engine over every kind and member form at once: a synthetic
  # description (fixed seed) built on its own and swept member by member.
  echo "== 3.11: member sweep over a synthetic description"
  synthetic="$root/build-synthetic"
  /usr/bin/python3 "$root/scripts/synthetic_description.py" "$synthetic/description" \
    --members 1500 --part-members 500 >&2
  if swept="$("$root/scripts/build.sh" --description "$synthetic/description" "$synthetic")"; then
    VELMOR_BUILD_DIR="$swept" VELMOR_SWEEP_DESCRIPTION="$synthetic/description/gravia" \
      /usr/bin/python3 -m pytest -q -p no:cacheprovider -n "$jobs" tests/python/test_member_sweep.py || status=$?
  else
    status=1
  fi
  [ $status -eq 0 ] || outcome[3.11]="FAILED (member sweeps)"
fi

echo "== Interpreter levels"
failed=0
for level in "${levels[@]}"; do
  [ -n "${outcome[$level]:-}" ] || continue
  printf '   %-5s %s\n' "$level" "${outcome[$level]}"
  case "${outcome[$level]}" in FAILED*) failed=1 ;; esac
done
exit $failed
