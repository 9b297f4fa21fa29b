"""Calls that read a Python sequence back from managed code, made from a few
frames under the recursion limit up to it, each do their work or raise, and
the process goes on: setting a pen's dash pattern to a sequence of two
floats (which it keeps), and making a string collection of it (which
refuses floats). A Python error that managed code takes there is turned
into text with no Python code running past the limit, where a few frames
more end the process on the levels that grant frames beyond it.

The windows of depths are those under the default limit and under the
limits 60, 100 and 300. Every call runs in a process of its own, in which
the traceback module was not imported before: its first import is where
formatting goes deepest.

    python error_bridge_at_the_recursion_limit.py
"""
import sys

from _stack import at_depth, depth  # beside this program

LIMITS = (None, 60, 100, 300)  # None: the interpreter's own
WINDOW = 12  # depths under the limit, up to one past it
CALLS = ("dash_pattern", "StringCollection")


class Pattern:
    """Two floats, read one by one (a sequence, not a list)."""

    def __len__(self):
        return 2

    def __getitem__(self, index):
        if index >= 2:
            raise IndexError(index)
        return float(index + 1)


def dash_pattern(g):
    pen = g.Pen(g.Color.red, 1.0)
    pen.dash_pattern = Pattern()
    return list(pen.dash_pattern)


def string_collection(g):
    import velmor.gravia.printing as printing

    return list(printing.PrinterSettings.StringCollection(Pattern()))


def one_call(name, limit, wanted):
    """The child's part: one call at one depth; exits 0 when it did its
    work or raised."""
    import velmor.gravia as g
    import velmor.gravia.printing  # noqa: F401 (imported before the limit is lowered)

    if "traceback" in sys.modules:
        sys.exit("the traceback module was imported before the call")
    call = {"dash_pattern": dash_pattern, "StringCollection": string_collection}[name]
    saved = sys.getrecursionlimit()
    if limit is not None:
        sys.setrecursionlimit(limit)
    try:
        result = at_depth(wanted, lambda: call(g))
    except Exception:
        return 0
    finally:
        sys.setrecursionlimit(saved)
    if name == "dash_pattern" and result != [1.0, 2.0]:
        sys.exit("the pen kept %r" % (result,))
    if name == "StringCollection":
        sys.exit("a collection of floats was made: %r" % (result,))
    return 0


def main():
    import subprocess  # not in the child: it imports the traceback module on some levels

    failures = []
    for limit in LIMITS:
        top = limit if limit is not None else sys.getrecursionlimit()
        for name in CALLS:
            for wanted in range(top - WINDOW, top + 2):
                proc = subprocess.run([sys.executable, __file__, name, str(limit), str(wanted)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      universal_newlines=True, timeout=60)
                if proc.returncode != 0:
                    said = proc.stderr.strip().splitlines()
                    failures.append("%s at depth %d under the limit %d: exit status %d%s" % (
                        name, wanted, top, proc.returncode, ": " + said[0] if said else ""))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 4:
        sys.exit(one_call(sys.argv[1], None if sys.argv[2] == "None" else int(sys.argv[2]), int(sys.argv[3])))
    sys.exit(main())
