"""Programs whose daemon thread the interpreter ends at exit while the
engine runs Python code on it: a finalizer that the engine's release of a
kept item, a slice copy or a trial's kept error runs, and Python code that
the engine asked for while it held a copy or a trial kept an error (the
trial is unwound then, as the main thread's last collection sleeps in a
finalizer). Each program's main thread waits
until the daemon thread gives the interpreter lock up for good, then ends.
The thread must stop where its end meets the engine: the program ends with
its own status (0) and writes nothing, and nothing the thread held is
released without the lock (a finalizer run off the main thread says so on
standard error).

Used by the level check threads_ended_at_exit.py and by the test suite."""
import os
import subprocess
import sys
import time

PRELUDE = """
import os, sys, threading, time
import velmor_standin as kit
import velmor.gravia as g
import velmor.gravia._wrpgen._interop as interop

main = threading.get_ident()
ready = threading.Event()

def stall():
    ready.set()
    while True:
        time.sleep(0.0005)

def start(target):
    threading.Thread(target=target, daemon=True).start()
    ready.wait()

def ilist(*items):
    return interop._IListWrapper._cast_to(kit.object_wrapper(kit.make_list(*items))).value

class Reported:
    # Released on the ending thread, that is without the lock.
    def __del__(self, write=os.write):
        if threading.get_ident() != main:
            write(2, b"released off the main thread\\n")
"""

# The slice copy holds the last references to the items: the first item's
# class, asked for as it is converted, empties the list assigned.
SLICE_COPY = """
class Item(Reported):
    pass

class First(Item):
    @property
    def __class__(self):
        items.clear()
        {first}
        return First

items = [First(), Item(), Item()]
target = ilist(0, 0, 0)

def assign():
    target[0:3] = items
"""

# A trial whose first overload's refusal (a Refusal) is kept while the
# argument's class is asked for again by the second one.
TRIAL = """
class Refusal(ValueError):
    {refusal}

class Argument:
    reads = 0

    @property
    def __class__(self):
        Argument.reads += 1
        if Argument.reads == 1:
            raise Refusal("not this one")
        {second}

font = g.Font("Arial", 10.0)
start(lambda: font.to_log_font(Argument()))
"""

PROGRAMS = {
    # The item a managed call kept is released when the call ends, and its
    # finalizer gives the lock up.
    "kept item": """
class Lent(str):
    def __del__(self):
        stall()

class Seq:
    __len__ = lambda self: 1

    def __getitem__(self, index):
        if index == 0:
            return Lent("a")
        raise IndexError(index)

start(lambda: g.printing.PrinterSettings.StringCollection(Seq()))
""",
    # The slice copy is released after the assignment, and an item's
    # finalizer gives the lock up.
    "slice copy": SLICE_COPY.replace("Item(Reported)", "Item").replace("{first}", "") + """
Item.__del__ = lambda self: stall()
start(assign)
""",
    # A trial keeps the refusal of the first overload; the second one is
    # interrupted, and the kept refusal's finalizer gives the lock up.
    "trial's kept refusal": TRIAL.replace("{refusal}", "def __del__(self):\n        stall()").replace(
        "{second}", "raise KeyboardInterrupt"),
    # A trial keeps the refusal of the first overload; the thread is ended
    # inside the second one, unwinding the trial: nothing of the interpreter
    # (not even the pending error) is touched there. The main thread's last
    # collection gives the lock up in a finalizer as the thread wakes.
    "trial unwound while its refusal is kept": TRIAL.replace("{refusal}", "pass").replace(
        "{second}", "ready.set()\n        time.sleep(0.5)\n        return Argument") + """
class Cycle:
    def __del__(self):
        time.sleep(1)

garbage = Cycle()
garbage.itself = garbage
del garbage
""",
    # The first item's class gives the lock up while the slice copy is
    # held: the copy must stay, whatever the interpreter's own check of the
    # lock answers once a sub-interpreter was made.
    "slice copy held, after a sub-interpreter": SLICE_COPY.replace("{first}", "stall()") + """
start(assign)
""",
    # The same inside a managed call, from the item reader it called.
    "slice copy held in a call, after a sub-interpreter": SLICE_COPY.replace("{first}", "stall()") + """
class Slow:
    __len__ = lambda self: 2

    def __getitem__(self, index):
        if index == 1:
            assign()
        return "a"

start(lambda: g.printing.PrinterSettings.StringCollection(Slow()))
""",
}

SUB_INTERPRETER_FIRST = "import _xxsubinterpreters as si\nsi.create()\n"


# Programs run from a file, as scripts are (the way the exit goes differs
# from a program given with -c).
SCRIPTS = {"trial unwound while its refusal is kept"}


def source(name):
    """The whole program named `name`."""
    first = SUB_INTERPRETER_FIRST if "sub-interpreter" in name else ""
    return first + PRELUDE + PROGRAMS[name]


def applies(name):
    """Whether the program runs on this level (sub-interpreters from 3.8)."""
    return "sub-interpreter" not in name or sys.version_info >= (3, 8)


def runs():
    """How many times each program runs: 20 on 3.11, 5 on the other levels."""
    return 20 if sys.version_info[:2] == (3, 11) else 5


def failures(name, count=None, parallel=5, timeout=30):
    """What went wrong in `count` runs of the program `name` on this
    interpreter, 5 at a time: for each failed run its exit status, its
    standard error and how long it took; an empty list when every run ended
    at once with status 0 and wrote nothing."""
    import concurrent.futures
    import tempfile

    program = source(name)
    folder = tempfile.mkdtemp()
    script = os.path.join(folder, "program.py")
    if name in SCRIPTS:
        with open(script, "w") as file:
            file.write(program)
    command = [sys.executable, script] if name in SCRIPTS else [sys.executable, "-c", program]

    def run(_):
        started = time.monotonic()
        try:
            proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                                  env=os.environ)
        except subprocess.TimeoutExpired:
            return "did not end within %d s" % timeout
        took = time.monotonic() - started
        said = (proc.stdout + proc.stderr).decode("utf-8", "replace")
        if proc.returncode != 0 or said or took > 10:
            return "status %d after %.1f s: %s" % (proc.returncode, took, said)
        return None

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
            outcomes = list(pool.map(run, range(count or runs())))
    finally:
        if name in SCRIPTS:
            os.remove(script)
        os.rmdir(folder)
    return [outcome for outcome in outcomes if outcome is not None]
