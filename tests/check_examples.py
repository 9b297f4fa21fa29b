"""Runs the three examples on an interpreter level and checks that they print
what they print on the system interpreter (3.11, built in build/):

    /usr/bin/python3 tests/check_examples.py PYTHON BUILD

This is how scripts/test.sh checks a level whose interpreter cannot run the
test suite (3.6), and every other level besides. It runs on the system
interpreter and starts the level's one. The build's own folder and the
temporary folders the examples write to differ between two runs; they are
replaced by placeholders, and everything else the examples print on either
stream must be the same, as must their exit status.
"""
import difflib
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "standin" / "kit"))

import velmor_standin as kit  # noqa: E402

# Each example with the host tracing that scripts/example.sh gives it.
EXAMPLES = [("hello_gravia.py", "1"), ("hello_revuza.py", "0"), ("hello_charts.py", "0")]
REFERENCE = ("/usr/bin/python3", ROOT / "build")


def run(python, build, example, trace):
    """The exit status and the normalized output of one example."""
    os.environ["VELMOR_BUILD_DIR"] = str(build)
    proc = subprocess.run([python, str(ROOT / "examples" / example)], capture_output=True, text=True,
                          env=kit.env(extra={"COREHOST_TRACE": trace}), timeout=120)
    temporary = re.escape(tempfile.gettempdir()) + r"/tmp\w+"

    def normal(text):
        return re.sub(temporary, "<tmp>", text.replace(str(build), "<build>"))

    return [f"exit status {proc.returncode}\n", *normal(proc.stdout).splitlines(True),
            "-- standard error\n", *normal(proc.stderr).splitlines(True)]


def main(python, build):
    build = pathlib.Path(build).resolve()
    passed = failed = 0
    for example, trace in EXAMPLES:
        expected = run(*REFERENCE, example, trace)
        got = run(python, build, example, trace)
        if got == expected:
            passed += 1
            print(f"ok {example}")
        else:
            failed += 1
            print(f"FAILED {example}: its output differs from the system interpreter's")
            sys.stdout.writelines(difflib.unified_diff(expected, got, "3.11", python))
    print(f"examples: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
