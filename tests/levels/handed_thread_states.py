"""A thread that runs a thread state another thread made holds the
interpreter lock as any thread does, and the engine goes on there: its
start-up, its calls and what they release. Such a thread runs a
sub-interpreter's first state (the private sub-interpreter module's
run_string from a worker thread, 3.8 on) or a state an embedder made on
one thread and handed to another (every level; the test helper
velmor_testprobe.run_in_handed_state makes one on the main thread and runs
Python code under it on a native thread, swapped in over the worker's own
state or taken with the lock).

Each program runs in a fresh interpreter with a time limit, since a thread
that took itself for one being ended would wait with the lock held and
hang the process: it must print what it made and end with status 0,
writing nothing else. As a program it runs every case that applies to the
level and exits 0, or fails naming the cases that went wrong."""
import os
import subprocess
import sys

PROBE = """
import os, sys
sys.path.insert(0, os.path.join(os.environ["VELMOR_BUILD_DIR"], "tests", "python"))
import velmor_testprobe as probe
"""

MAKE = """
def make():
    import velmor.gravia as g
    return list(g.printing.PrinterSettings.StringCollection(["a", "b"]))
"""

SUB_INTERPRETER = """
import threading
import _xxsubinterpreters as si

MAKE = "import velmor.gravia as g, sys; print(list(g.printing.PrinterSettings.StringCollection(['a', 'b']))); sys.stdout.flush()"

def run(code):
    thread = threading.Thread(target=si.run_string, args=(interpreter, code))
    thread.start()
    thread.join()

interpreter = si.create()
"""

# (program, what it prints); each prints one line per call it makes.
PROGRAMS = {
    "a call under a handed state, swapped in": (PROBE + MAKE + """
make()
print(probe.run_in_handed_state(make, "swap"))
""", "['a', 'b']\n"),
    "a call under a handed state, taken with the lock": (PROBE + MAKE + """
make()
print(probe.run_in_handed_state(make, "restore"))
""", "['a', 'b']\n"),
    "the start-up under a handed state, swapped in": (PROBE + MAKE + """
print(probe.run_in_handed_state(make, "swap"))
print(make())
""", "['a', 'b']\n['a', 'b']\n"),
    "the start-up under a handed state, taken with the lock": (PROBE + MAKE + """
print(probe.run_in_handed_state(make, "restore"))
print(make())
""", "['a', 'b']\n['a', 'b']\n"),
    "a call in a sub-interpreter run from a thread": (SUB_INTERPRETER + """
si.run_string(interpreter, "import velmor.gravia")
run(MAKE)
""", "['a', 'b']\n"),
    "the start-up in a sub-interpreter run from a thread": (SUB_INTERPRETER + """
run(MAKE)
run(MAKE)
""", "['a', 'b']\n['a', 'b']\n"),
}


def applies(name):
    """Whether the case runs on this interpreter: sub-interpreters from 3.8;
    a handed state not under a debug interpreter, whose checks take a thread
    for one without the lock unless it runs the state the thread made first
    ("Invalid thread state for this thread", "Python memory allocator
    called without holding the GIL")."""
    if "sub-interpreter" in name:
        return sys.version_info >= (3, 8)
    return not hasattr(sys, "gettotalrefcount")


def failure(name, timeout=30):
    """What went wrong in the case `name` on this interpreter, or None."""
    program, expected = PROGRAMS[name]
    try:
        proc = subprocess.run([sys.executable, "-c", program], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, env=os.environ)
    except subprocess.TimeoutExpired:
        return "did not end within %d s" % timeout
    said, errors = proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")
    if proc.returncode != 0 or said != expected or errors:
        return "status %d, printed %r, wrote %r" % (proc.returncode, said, errors)
    return None


if __name__ == "__main__":
    failed = False
    for case in PROGRAMS:
        if applies(case):
            seen = failure(case)
            if seen is not None:
                failed = True
                sys.stderr.write("%s: %s\n" % (case, seen))
    sys.exit(1 if failed else 0)
