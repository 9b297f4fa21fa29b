"""A daemon thread that the interpreter ends at exit while the engine runs
Python code on it stops where its end meets the engine: every program of
_ending_threads.py ends with status 0 and writes nothing, in each of its
runs (20 on 3.11, 5 on the other levels)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _ending_threads as ending  # noqa: E402

failed = False
for name in ending.PROGRAMS:
    if not ending.applies(name):
        continue
    seen = ending.failures(name)
    if seen:
        failed = True
        sys.stderr.write("%s: %d of %d runs failed, the first: %s\n" % (name, len(seen), ending.runs(), seen[0]))
sys.exit(1 if failed else 0)
