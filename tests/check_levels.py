"""Runs the level checks, the programs in tests/levels/, on an interpreter
level and reports each:

    /usr/bin/python3 tests/check_levels.py PYTHON BUILD [NAME ...]

A level check is a program that must behave the same on every level,
3.6 included, where the test suite cannot run (Debian's pytest needs 3.7 or
later): it imports the product against the stand-in, checks what it does
and exits 0, or fails with a non-zero status and says why on standard
error. On 3.7 to 3.11 the test suite runs the same programs
(tests/python/test_levels.py); scripts/test.sh runs this on 3.6. Each check
runs in a fresh interpreter of the level, set up by the stand-in kit for the
build, with a time limit: a check that does not end fails.
"""
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
LEVELS = ROOT / "tests" / "levels"
sys.path.insert(0, str(ROOT / "standin" / "kit"))


def checks(names=()):
    """The level checks, by name (every one when `names` is empty)."""
    found = sorted(path for path in LEVELS.glob("*.py") if not path.name.startswith("_"))
    if names:
        found = [path for path in found if path.stem in names]
    return found


def run(python, build, path, timeout=240):
    """The completed process of one check on the interpreter `python`."""
    os.environ["VELMOR_BUILD_DIR"] = str(build)
    import velmor_standin as kit
    return subprocess.run([python, str(path)], capture_output=True, text=True, env=kit.env(), timeout=timeout)


def main(python, build, *names):
    build = pathlib.Path(build).resolve()
    passed = failed = 0
    for path in checks(names):
        try:
            proc = run(python, build, path)
            ok, said = proc.returncode == 0, f"exit status {proc.returncode}\n{proc.stdout}{proc.stderr}"
        except subprocess.TimeoutExpired:
            ok, said = False, "did not end in time"
        if ok:
            passed += 1
            print(f"ok {path.stem}")
        else:
            failed += 1
            print(f"FAILED {path.stem}: {said}")
    print(f"level checks: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
