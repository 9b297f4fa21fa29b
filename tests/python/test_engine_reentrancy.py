"""Python code that runs while the engine works: a `__class__` or
`__getitem__` met while managed code reads Python objects back (it may take
the item out of its list, call into managed code again, or call `__init__`
again on the object in use, from this thread or another), a collection that
finds a list the engine is filling, an enumeration type no module attribute
holds, an interrupt raised wherever the engine runs Python code, a release
that fails in a deallocator, a daemon thread that the interpreter ends at
exit inside a managed call, and sizes that a user `__len__` makes
overflow."""
import concurrent.futures
import contextlib
import gc
import io
import os
import re
import sys
import threading
import uuid

import pytest

import velmor_standin as kit
from managed_collections import handle_of, icol, ilist, wrap
from unraisable import recorder
from levels import needs_unraisable_hook

GRAVIA = "WrpInterop.Velmor.Gravia"
EXCHANGE_HOST = "Velmor.WrpGen.Interop.ExchangeHost"


@pytest.fixture
def hostile():
    """Makes an object of `base` whose class, when asked for (as isinstance
    does after the type test fails), runs `action` first and is counted in
    `reads` of the object's class, and answers `claims` (default: its own
    class); `freed` counts the objects gone."""
    def make(base=object, value=(), action=None, claims=None):
        class Hostile(base):
            reads = 0
            freed = 0

            def __del__(self):
                Hostile.freed += 1

            @property
            def __class__(self):
                Hostile.reads += 1
                if action is not None:
                    action()
                return claims or Hostile

        return Hostile(*value)

    return make


def raises(error):
    def action():
        raise error
    return action


# ---- items lent to managed code -------------------------------------------------

def through_ilist(gravia, backing):
    return wrap("_IListWrapper", kit.list_over(backing))[0]


def through_generic_list(gravia, backing):
    return kit.generic_array_values(kit.generic_array_from("A4A29720", backing))


def through_setter(gravia, backing):
    gravia.Pen(gravia.Color.red, 1.0).dash_pattern = backing


# (read-back, item base and value, what the read gives): the item's class,
# asked for while it is converted, empties the list that lent the item.
TAKEN_OUT = [
    ("list-object", through_ilist, object, (), TypeError("unknown variant type")),
    ("list-str", through_ilist, str, ("abc",), "abc"),
    ("generic-list-int", through_generic_list, int, (5,), TypeError("can't build 'Int32' from 'Hostile'")),
    ("setter-int", through_setter, int, (5,),
     RuntimeError("Proxy error(System.ArgumentException): TypeError: can't build 'Single' from 'Hostile'")),
]


@pytest.mark.parametrize("read, base, value, expected", [c[1:] for c in TAKEN_OUT], ids=[c[0] for c in TAKEN_OUT])
def test_an_item_taken_out_of_its_list_while_it_is_converted(gravia, live, hostile, read, base, value, expected):
    backing = []
    backing.append(hostile(base, value, backing.clear))
    made = type(backing[0])
    if isinstance(expected, Exception):
        with pytest.raises(type(expected)) as raised:
            read(gravia, backing)
        assert str(raised.value) == str(expected)
        del raised
    else:
        assert read(gravia, backing) == expected
    backing.clear()
    gc.collect()
    assert made.freed == 1  # held for the read, and no longer


def test_items_made_for_the_read_outlive_calls_made_while_reading(gravia, live):
    """A sequence that makes a new wrapper for each read and calls into
    managed code first: the nested call's end releases nothing the outer
    read handed out; the outer call's end releases it all."""
    other = ilist(1, 2)
    made, alive = [], []

    class Fresh:
        def __len__(self):
            return 3

        def __getitem__(self, index):
            if index >= 3:
                raise IndexError(index)
            assert len(other) == 2
            alive.append([kit.handle_state(handle) for handle in made])
            item = gravia.imaging.ColorMap()
            made.append(handle_of(item))
            return item

    for read in (lambda: kit.free_handle(kit.generic_array_from("8D7E2A03", Fresh())),
                 lambda: gravia.imaging.ImageAttributes().set_remap_table(Fresh())):
        made.clear()
        alive.clear()
        read()
        assert alive == [[], [1], [1, 1]]
        assert [kit.handle_state(handle) for handle in made] == [0, 0, 0]
        assert kit.faults() == []


@pytest.mark.parametrize("elsewhere", [False, True], ids=["this-thread", "other-thread"])
def test_init_called_again_while_the_object_is_in_use(gravia, live, elsewhere):
    """`__init__` again on the object a managed call uses, from inside the
    call or from another thread while the call's read-back has given up the
    interpreter lock: the call goes on with the object it was given, which
    is released once no managed call runs."""
    pen = gravia.Pen(gravia.Color.red, 1.0)
    before = kit.live_handles()
    reading, replaced = threading.Event(), threading.Event()

    def replace():
        assert not elsewhere or reading.wait(10)
        pen.__init__(gravia.Color.blue, 3.0)
        replaced.set()

    other = threading.Thread(target=replace) if elsewhere else None

    class Pattern:
        def __len__(self):
            return 3

        def __getitem__(self, index):
            if index >= 3:
                raise IndexError(index)
            if index == 1:
                if other is None:
                    replace()
                else:
                    reading.set()
                    assert replaced.wait(10)
                assert kit.live_handles() == before + 1  # both pens, for now
            return float(index + 1)

    if other is not None:
        other.start()
    try:
        pen.dash_pattern = Pattern()
    finally:
        replaced.set()
        if other is not None:
            other.join()
    assert kit.faults() == []
    assert kit.live_handles() == before
    assert (pen.color, pen.width) == (gravia.Color.blue, 3.0)


def test_a_handle_replaced_during_another_modules_call_waits_for_it(gravia, revuza, live):
    """Every module's calls count: a drawing object replaced while a call of
    the presentation module runs is released when that call returns."""
    pen = gravia.Pen(gravia.Color.red, 1.0)
    before = kit.live_handles()
    during = []

    def slides():
        pen.__init__(gravia.Color.blue, 3.0)
        during.append(kit.live_handles())
        yield from ()

    presentation = revuza.Presentation()
    generator = revuza.export.PresentationAnimationsGenerator(presentation)
    during_base = kit.live_handles()
    generator.run(slides())
    assert during == [during_base + 1]  # both pens, for now
    del generator, presentation
    gc.collect()
    assert kit.live_handles() == before
    assert kit.faults() == []


# In a process of its own: velmor.gravia is first imported by a
# sub-interpreter, velmor.revuza by the main one; a drawing handle replaced
# during a presentation call waits for it all the same.
SUB_INTERPRETER_FIRST = """
import _xxsubinterpreters as interpreters
interpreters.run_string(interpreters.create(), "import velmor.gravia")
import velmor_standin as kit
import velmor.gravia as g
import velmor.revuza as r

pen = g.Pen(g.Color.red, 1.0)
during = []

def slides():
    pen.__init__(g.Color.blue, 3.0)
    during.append(kit.live_handles())
    yield from ()

generator = r.export.PresentationAnimationsGenerator(r.Presentation())
before = kit.live_handles()
generator.run(slides())
print(during[0] - before, kit.live_handles() - before, kit.faults())
"""


def test_one_record_of_running_calls_whichever_interpreter_imports_first():
    pytest.importorskip("_xxsubinterpreters", reason="no sub-interpreters before 3.8")
    from conftest import run

    out = run(SUB_INTERPRETER_FIRST)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["1", "0", "[]"]  # both pens while the call runs


# In a process of its own: a child forked while a managed call runs, on
# another thread (which the child does not have) or on the forking thread
# itself (whose call goes on in the child), re-initialises a pen 100 times.
FORKED_DURING_A_CALL = """
import os, sys, threading
import velmor_standin as kit
import velmor.gravia as g

elsewhere = sys.argv[1] == "other-thread"
busy, pen = g.Pen(g.Color.red, 1.0), g.Pen(g.Color.red, 1.0)
reading, done = threading.Event(), threading.Event()

def replace_all():
    before = kit.live_handles()
    for _ in range(100):
        pen.__init__(g.Color.blue, 2.0)
    return kit.live_handles() - before

def child():
    print("child", replace_all(), flush=True)

class Pattern:
    __len__ = lambda self: 3

    def __getitem__(self, index):
        if index == 1 and elsewhere:
            reading.set()
            done.wait(10)
        elif index == 1 and os.fork() == 0:
            child()
            done.set()  # the call goes on in the child
        return [1.0, 2.0, 3.0][index]

def assign():
    busy.dash_pattern = Pattern()

if elsewhere:
    thread = threading.Thread(target=assign)
    thread.start()
    reading.wait(10)
    if os.fork() == 0:
        child()
        os._exit(0)
    os.wait()
    done.set()
    thread.join()
else:
    before = kit.live_handles()
    assign()
    if done.is_set():
        print("child after the call", kit.live_handles() - before, flush=True)
        os._exit(0)
    os.wait()
print("parent", replace_all(), kit.faults(), flush=True)
"""


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork")
@pytest.mark.parametrize("where, child", [
    ("other-thread", ["child 0"]),
    # The forking thread's call still runs in the child: its handles wait
    # for it, and go when it returns.
    ("this-thread", ["child 100", "child after the call 0"]),
])
def test_a_forked_child_counts_only_its_own_calls(where, child):
    from conftest import run

    out = run(FORKED_DURING_A_CALL, args=[where])
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == child + ["parent 0 []"]


# In a process of its own: the item a managed call kept forks the process
# from its finalizer as the call releases it. Both processes count the
# releasing call until it ends: a handle replaced during a later call waits
# for that call (one handle more), and 100 replaced outside calls leave none.
FORKED_AS_A_CALL_RELEASES = """
import os
import velmor_standin as kit
import velmor.gravia as g

busy, other, pen = (g.Pen(g.Color.red, 1.0) for _ in range(3))
forked = []

class Lent(str):
    def __del__(self):
        forked.append(os.fork())

class Seq:
    __len__ = lambda self: 1

    def __getitem__(self, index):
        if index == 0:
            return Lent("a")
        raise IndexError(index)

g.printing.PrinterSettings.StringCollection(Seq())
during = []

class Pattern:
    __len__ = lambda self: 3

    def __getitem__(self, index):
        if index == 1:
            before = kit.live_handles()
            other.__init__(g.Color.blue, 2.0)
            during.append(kit.live_handles() - before)
        return [1.0, 2.0, 3.0][index]

busy.dash_pattern = Pattern()
before = kit.live_handles()
for _ in range(100):
    pen.__init__(g.Color.blue, 2.0)
outside = kit.live_handles() - before
if forked[0] == 0:
    print("child", during, outside, flush=True)
    os._exit(0)
os.waitpid(forked[0], 0)
print("parent", during, outside, kit.faults(), flush=True)
"""


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork")
def test_a_child_forked_while_a_call_releases_counts_that_call():
    from conftest import run

    out = run(FORKED_AS_A_CALL_RELEASES)
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == ["child [1] 0", "parent [1] 0 []"]


# ---- lists Python code can reach while the engine fills them ---------------------

@contextlib.contextmanager
def collecting_after_every_allocation(action):
    """Runs `action(list)` on every list of the youngest generation at the
    start of each collection while the block runs, with a collection after
    every allocation: a list is met as soon as it was made."""
    if sys.version_info >= (3, 8):
        def youngest():
            return gc.get_objects(generation=0)
    else:
        # No listing of one generation before 3.8: the objects made since
        # the block began stand in for the youngest.
        before = {id(o) for o in gc.get_objects()}

        def youngest():
            return [o for o in gc.get_objects() if id(o) not in before]

    def callback(phase, info):
        if phase == "start":
            for found in youngest():
                if type(found) is list:
                    action(found)

    threshold = gc.get_threshold()
    gc.callbacks.append(callback)
    gc.set_threshold(1)
    try:
        yield
    finally:
        gc.set_threshold(*threshold)
        gc.callbacks.remove(callback)


def test_a_list_the_managed_side_fills_is_out_of_the_collectors_reach(gravia, live):
    """A list value read back: the managed side fills its item array while
    it builds each item (a UUID, made by Python code); code run by a
    collection meanwhile must not find the list and move its items."""
    items = [uuid.UUID(int=i) for i in range(7)]
    w = ilist(items)
    resized = []

    def resize(found):
        if len(found) == 7 and None in found and all(x is None or isinstance(x, uuid.UUID) for x in found):
            resized.append(len(found))
            found.clear()
            found.extend([0] * 100)

    with collecting_after_every_allocation(resize):
        value = w[0]
    assert resized == []
    assert value == items
    assert gc.is_tracked(value)
    del w


def uuids(count):
    return [uuid.UUID(int=i) for i in range(count)]


# Results built while every item read runs Python code (a UUID made for it).
LIST_RESULTS = [
    ("repetition", lambda: icol(*uuids(3)) * 2, uuids(3) * 2),
    ("copy", lambda: icol(*uuids(3)).copy(), uuids(3)),
    ("list-repetition", lambda: ilist(*uuids(3)) * 2, uuids(3) * 2),
    ("concatenation", lambda: icol(*uuids(2)) + uuids(3), uuids(2) + uuids(3)),
    ("slice", lambda: ilist(*uuids(4))[1:3], uuids(4)[1:3]),
]


@pytest.mark.parametrize("build, expected", [c[1:] for c in LIST_RESULTS], ids=[c[0] for c in LIST_RESULTS])
def test_a_result_list_is_a_valid_list_while_it_is_filled(gravia, live, build, expected):
    read = []
    with collecting_after_every_allocation(lambda found: read.append(list(found))):
        result = build()
    assert result == expected
    assert read  # the collections met the lists being built


def test_a_concatenation_is_a_valid_list_while_the_other_sequence_is_read(gravia, live):
    seen = []

    class Seq:
        def __len__(self):
            return 3

        def __getitem__(self, index):
            if index == 1:
                for found in gc.get_objects():
                    if type(found) is list and len(found) == 5 and found[:3] == [1, 2, 0]:
                        seen.append(list(found))
            if index >= 3:
                raise IndexError(index)
            return index

    assert ilist(1, 2) + Seq() == [1, 2, 0, 1, 2]
    assert seen == [[1, 2, 0, None, None]]


def test_a_slice_snapshot_is_no_tuple_with_empty_slots(gravia, live, hostile):
    """A slice source that wraps a managed list is read whole before any
    item is stored; each read runs Python code, which walks every tuple the
    collector knows."""
    walked = []

    def walk():
        for found in gc.get_objects():
            if type(found) is tuple and len(found) == 3:
                walked.append(list(found))

    source = wrap("_IListWrapper", kit.list_over([hostile(str, (c,), walk, str) for c in "abc"]))
    target = ilist(0, 0, 0)
    target[0:3] = source
    assert list(target) == ["a", "b", "c"]
    assert walked


def engine_copies_emptied(items):
    """Empties every list of exactly `items` (by identity) but `items`
    itself: the copies the engine makes of it."""
    def action():
        for found in gc.get_objects():
            if (type(found) is list and found is not items and len(found) == len(items)
                    and all(a is b for a, b in zip(found, items))):
                found.clear()
    return action


def reverse_itself(items):
    managed = wrap("_IListWrapper", kit.list_over(items))
    managed[::-1] = managed
    return list(managed)


# Lists the engine copies and reads item by item while the items convert
# (each item's class asked for empties every copy it finds).
COPIES_READ = [
    ("extend", lambda items: (lambda w: (w.extend(items), list(w))[1])(ilist(0)), [0, "a", "b", "c"]),
    ("slice", lambda items: (lambda w: (w.__setitem__(slice(0, 3), items), list(w))[1])(ilist(0, 0, 0)),
     ["a", "b", "c"]),
    ("concatenation", lambda items: wrap("_IListWrapper", kit.list_over(items[:1])) + items,
     ["a", "a", "b", "c"]),
    ("slice-of-itself", reverse_itself, ["c", "b", "a"]),
]


@pytest.mark.parametrize("operation, expected", [c[1:] for c in COPIES_READ], ids=[c[0] for c in COPIES_READ])
def test_a_copy_the_engine_reads_is_its_own(gravia, live, hostile, operation, expected):
    items = []
    items.extend(hostile(str, (c,), engine_copies_emptied(items), str) for c in "abc")
    assert operation(items) == expected
    items.clear()


def test_the_items_of_a_repetition_are_the_engines_own(gravia, live, monkeypatch):
    """A collection is read whole before it is repeated: the first
    collection after its last item was made (by the allocation of the
    result, at the latest) empties every list of its items."""
    items = uuids(3)
    made, kept = [], []

    class Marker:
        pass

    class Counted(uuid.UUID):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            if len(made) == len(items) - 1:
                # The next tracked allocation collects, and no free list
                # serves the result's.
                kept.extend([] for _ in range(100))
                gc.collect(0)
                kept.append(Marker())
            made.append(self)

    def callback(phase, info):
        if phase == "start" and len(made) == len(items):
            for found in gc.get_objects():
                if type(found) is list and found is not made and len(found) == len(made) and all(
                        a is b for a, b in zip(found, made)):
                    found.clear()

    collection = icol(*items)
    monkeypatch.setattr(uuid, "UUID", Counted)
    threshold = gc.get_threshold()
    gc.callbacks.append(callback)
    gc.set_threshold(1)
    try:
        result = collection * 2
    finally:
        gc.set_threshold(*threshold)
        gc.callbacks.remove(callback)
    assert result == items * 2
    assert len(made) == len(items)
    made.clear()


# ---- enumeration types no module attribute holds ----------------------------------

ENUMERATIONS_UNHELD = """
import ctypes, gc
import velmor_standin as kit
import velmor.gravia as g
import velmor.revuza as r

library = ctypes.PyDLL(r.__file__)
library.fn_write_py_tpo.restype = ctypes.py_object
library.fn_write_py_tpo.argtypes = [ctypes.c_void_p, ctypes.c_int64]

def made(key):
    return library.fn_write_py_tpo(kit.new_object(key), kit.type_key(key))

pen = g.Pen(g.Color.red, 1.0)
paragraph = r.ParagraphFormat()
output, font = made("Velmor.Revuza.Export.Web.Output"), made("Velmor.Revuza.FontData")
del g.drawing2d.DashStyle, r.TextAlignment, g.FontStyle
gc.collect()
print(repr(pen.dash_style), repr(paragraph.alignment))
for assign in (lambda: setattr(pen, "dash_style", 1), lambda: setattr(paragraph, "alignment", 1)):
    try:
        assign()
    except TypeError as error:
        print(error)
try:
    output.add("a", font, 1)
except TypeError as error:
    print(error.args[0][3])
print(kit.faults())
"""


def test_an_enumeration_type_outlives_its_module_attribute():
    """The converters of an enumeration (a result, an argument, an argument
    of the drawing module's enumeration converted by the presentation
    module) keep its type when nothing else holds it."""
    from conftest import run

    out = run(ENUMERATIONS_UNHELD)
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == [
        "<DashStyle.SOLID: 0> <TextAlignment.LEFT: 0>",
        "can't build DashStyle value from 'int'",
        "can't build TextAlignment value from 'int'",
        "can't build FontStyle value from 'int'",
        "[]",
    ]


def test_known_colors_keep_their_enumeration_whatever_the_module_attribute(gravia, live, monkeypatch):
    """KnownColor's converters hold the enumeration as every other
    enumeration's do: the module attribute rebound to another enumeration,
    or deleted, changes nothing."""
    known = gravia.KnownColor
    red = gravia.Color.from_known_color(known.RED)
    monkeypatch.setattr(gravia, "KnownColor", gravia.FontStyle)
    with pytest.raises(TypeError, match="^can't build KnownColor value from 'FontStyle'$"):
        gravia.Color.from_known_color(gravia.FontStyle.BOLD)
    assert red.to_known_color() is known.RED
    monkeypatch.delattr(gravia, "KnownColor")
    assert gravia.Color.from_known_color(known.RED) == red
    assert red.to_known_color() is known.RED
    assert gravia.Color(1, 2, 3).to_known_color() == 0


# ---- the overload trial ----------------------------------------------------------

def test_an_int_subclass_is_no_integer_whatever_class_it_claims(gravia, live, hostile):
    import enum

    liar = hostile(int, (5,), claims=enum.EnumMeta)
    with pytest.raises(TypeError) as raised:
        gravia.Bitmap(liar, 7)
    assert "can't build 'Int32' from 'Hostile'" in raised.value.args[0]


def test_an_interrupt_while_an_argument_is_converted_ends_the_trial(gravia, live, hostile):
    # The stream overloads ask for the argument's class.
    with pytest.raises(KeyboardInterrupt):
        gravia.Bitmap(hostile(int, (5,), raises(KeyboardInterrupt)), 2)


@pytest.mark.parametrize("error", [KeyboardInterrupt, MemoryError, SystemExit, LookupError],
                         ids=lambda e: e.__name__)
def test_only_a_refusal_lets_the_trial_go_on(gravia, live, hostile, error):
    """The variant converter asks for the argument's class: what that raises
    ends the trial unchanged unless it is a refusal, and no later overload
    is tried."""
    font = gravia.Font("Arial", 10.0)
    argument = hostile(action=raises(error("from the argument")))
    with pytest.raises(error, match="^from the argument$"):
        font.to_log_font(argument)
    assert type(argument).reads == 1


def test_a_refusal_is_listed_and_the_trial_goes_on(gravia, live, hostile):
    font = gravia.Font("Arial", 10.0)
    argument = hostile(action=raises(ValueError("not this one")))
    with pytest.raises(TypeError) as raised:
        font.to_log_font(argument)
    assert raised.value.args == (["not this one"] * 2,)
    assert type(argument).reads == 2


def test_a_refusal_met_inside_a_conversion_is_made_there(gravia, live):
    """Python code run while a trial converts an argument (its class asked
    for) calls into the engine, which refuses the same object: that refusal
    is made in full where it happens, and nothing of it is left for a later
    trial."""
    pen = gravia.Pen(gravia.Color.red, 1.0)
    texts = []

    class X:
        @property
        def __class__(self):
            try:
                pen.width = self
            except TypeError as error:
                texts.append(str(error))
            return X

    with pytest.raises(TypeError):
        gravia.Font("Arial", 10.0).to_log_font(X())
    assert texts and set(texts) == {"can't build 'Single' from 'X'"}

    class Interrupting(int):
        @property
        def __class__(self):
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        gravia.Bitmap(Interrupting(1), 2)


# In a process of its own: each allocation of a failing trial of the value
# types in turn fails; a MemoryError ends the trial as it is, never one
# message of its list.
FAILING_TRIAL_ALLOCATIONS = """
import _testcapi
import velmor.gravia as g

calls = {"offset": lambda: g.Point(1, 2).offset("x", 1),
         "from_argb": lambda: g.Color.from_argb("x", 1, 2, 3)}
outcomes = {}
for name, call in calls.items():
    for n in range(200):
        failed = None
        _testcapi.set_nomemory(n, n + 1)
        try:
            call()
        except BaseException as error:
            failed = error
        finally:
            _testcapi.remove_mem_hooks()
        outcome = type(failed).__name__ if type(failed) is not TypeError else repr(failed.args)
        outcomes.setdefault(name, set()).add(outcome)
for name in calls:
    print(name, sorted(outcomes[name]))
"""


def test_an_error_that_is_no_refusal_ends_the_value_types_trial():
    from conftest import run

    out = run(FAILING_TRIAL_ALLOCATIONS)
    assert out.returncode == 0, out.stderr
    offset = repr((["can't build 'Int32' from 'str'", "function takes at most 1 argument (2 given)"],))
    from_argb = repr((["function takes at most 1 argument (4 given)", "can't build 'Int32' from 'str'",
                       "function takes at most 2 arguments (4 given)", "function takes at most 3 arguments (4 given)"],))
    assert out.stdout.splitlines() == [f"offset {sorted(['MemoryError', offset])}",
                                       f"from_argb {sorted(['MemoryError', from_argb])}"]


# ---- interrupts ------------------------------------------------------------------

class Interrupting:
    """An object whose class, when asked for, raises KeyboardInterrupt."""
    @property
    def __class__(self):
        raise KeyboardInterrupt


def interrupting_sequence(at=1):
    class Seq:
        def __len__(self):
            return 3

        def __getitem__(self, index):
            if index == at:
                raise KeyboardInterrupt
            if index >= 3:
                raise IndexError(index)
            return float(index + 1)

    return Seq()


def interrupting_generator():
    raise KeyboardInterrupt
    yield


class InterruptingEquality:
    def __eq__(self, other):
        raise KeyboardInterrupt

    __hash__ = None


class InterruptingStream(io.RawIOBase):
    def readable(self):
        return True

    def seekable(self):
        return True

    def readinto(self, buffer):
        raise KeyboardInterrupt


@contextlib.contextmanager
def interrupting_flag_members(enumeration):
    """Making a combination of `enumeration`'s members raises KeyboardInterrupt."""
    def missing(cls, value):
        raise KeyboardInterrupt

    enumeration._missing_ = classmethod(missing)
    try:
        yield
    finally:
        del enumeration._missing_


def read_combined_alignment(revuza):
    alignment = revuza.TextAlignment
    paragraph = revuza.ParagraphFormat()
    paragraph.alignment = alignment.RIGHT | alignment.JUSTIFY_LOW  # no member has 6
    alignment._value2member_map_.pop(6, None)
    with interrupting_flag_members(alignment):
        return paragraph.alignment


# (where the engine runs Python code, what runs it): each raises
# KeyboardInterrupt there, which reaches the caller as itself.
INTERRUPTED = [
    ("trial-converter", lambda g, r: g.Bitmap(Interrupting(), 2)),
    ("single-converter", lambda g, r: ilist(1).__setitem__(0, Interrupting())),
    ("list-read-back", lambda g, r: wrap("_IListWrapper", kit.list_over([Interrupting()]))[0]),
    ("generic-read-back", lambda g, r: kit.generic_array_from("A4A29720", interrupting_sequence(0))),
    ("sequence-read-back", lambda g, r: setattr(g.Pen(g.Color.red, 1.0), "dash_pattern", interrupting_sequence())),
    ("sequence-first-item", lambda g, r: setattr(g.Pen(g.Color.red, 1.0), "dash_pattern", interrupting_sequence(0))),
    ("iterator-read-back", lambda g, r: r.export.PresentationAnimationsGenerator(r.Presentation()).run(
        interrupting_generator())),
    ("stream-callback", lambda g, r: g.Image.from_stream(InterruptingStream())),
    ("enumeration-member", lambda g, r: read_combined_alignment(r)),
    ("list-search", lambda g, r: 5 in wrap("_IListWrapper", kit.list_over([InterruptingEquality()]))),
]


@pytest.mark.parametrize("call", [c[1] for c in INTERRUPTED], ids=[c[0] for c in INTERRUPTED])
def test_an_interrupt_reaches_the_caller_as_itself(gravia, revuza, live, call):
    with pytest.raises(KeyboardInterrupt):
        call(gravia, revuza)
    assert kit.faults() == []


@pytest.mark.parametrize("error", [KeyboardInterrupt, SystemExit], ids=lambda e: e.__name__)
def test_an_interrupt_managed_code_took_the_text_of_comes_back(gravia, live, error):
    """The text goes to the managed side; the interrupt waits in the
    managed call and is raised again when the managed exception carrying it
    comes back, or when the call ends without one; outside calls it stays
    pending."""
    import velmor_testprobe

    address = kit.registered_callback_address(GRAVIA, "SetCatchAndClearErrorCallback")
    with pytest.raises(error, match="^stop$"):
        with kit.managed_call():
            status, text, pending = velmor_testprobe.catch_and_clear(address, error("stop"))
            assert (status, text, pending) == (0, f"{error.__name__}: stop\n", False)
            kit.raise_managed(GRAVIA, "System.ArgumentException", text)
    with pytest.raises(error, match="^stop$"):
        with kit.managed_call():
            assert velmor_testprobe.catch_and_clear(address, error("stop"))[0] == 0
    # Outside a managed call there is nothing to wait in: the interrupt stays
    # pending, and the managed exception carrying its text gives way to it.
    assert velmor_testprobe.catch_and_clear(address, error("stop")) == (0, f"{error.__name__}: stop\n", True)


@pytest.mark.parametrize("kept, raised", [
    (["stop", "stop now"], "stop now"),
    (["stop now", "stop"], "stop now"),
    (["stop now", "stop"], "stop"),
    (["stop", "stop now"], "stop"),
])
def test_a_managed_exception_gives_way_to_the_interrupt_whose_whole_text_it_carries(gravia, live, kept, raised):
    """One interrupt's text may be a part of another's: the managed exception
    gives back the one whose whole text it carries, and the other comes back
    when the call ends."""
    import velmor_testprobe

    address = kit.registered_callback_address(GRAVIA, "SetCatchAndClearErrorCallback")
    with pytest.raises(KeyboardInterrupt) as at_the_end:
        with kit.managed_call():
            texts = {message: velmor_testprobe.catch_and_clear(address, KeyboardInterrupt(message))[1]
                     for message in kept}
            with pytest.raises(KeyboardInterrupt) as given_back:
                kit.raise_managed(GRAVIA, "System.ArgumentException", texts[raised])
    assert given_back.value.args == (raised,)
    assert at_the_end.value.args == tuple(message for message in kept if message != raised)


def fails_in_the_exchange_host(gravia):
    """A result whose runtime type name the exchange host fails to give."""
    import ctypes

    build = ctypes.PyDLL(gravia.__file__).fn_write_py_tpo
    build.restype, build.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_int64]
    name = f"Velmor.Test.Frameless{uuid.uuid4().hex}"  # a type key never looked up
    kit.set_throw(GRAVIA, EXCHANGE_HOST, "GetTypeName", "System.InvalidOperationException", "no type name")
    try:
        build(kit.new_object(name), kit.type_key(name))
    finally:
        kit.clear_throw()


# Managed calls that run outside frames, each failing with a managed
# exception of its own.
FRAMELESS_FAILURES = [
    ("value-type", lambda g: g.Color.from_argb(256, 0, 0, 0),
     r"^Proxy error\(System.ArgumentException\): Value of '256' is not valid for 'alpha'"),
    ("exchange-host", fails_in_the_exchange_host, r"^Proxy error\(System.InvalidOperationException\): no type name$"),
]


@pytest.mark.parametrize("call, expected", [c[1:] for c in FRAMELESS_FAILURES], ids=[c[0] for c in FRAMELESS_FAILURES])
def test_a_kept_interrupt_waits_for_its_own_call(gravia, live, call, expected):
    """A managed call that runs outside frames fails inside the call that
    keeps an interrupt: its own exception is raised, and the interrupt
    comes back when the keeping call ends."""
    import velmor_testprobe

    address = kit.registered_callback_address(GRAVIA, "SetCatchAndClearErrorCallback")
    raised = []
    with pytest.raises(KeyboardInterrupt, match="^stop$"):
        with kit.managed_call():
            assert velmor_testprobe.catch_and_clear(address, KeyboardInterrupt("stop"))[0] == 0
            try:
                call(gravia)
            except BaseException as error:
                raised.append(error)
    assert [type(error) for error in raised] == [RuntimeError]
    assert re.match(expected, str(raised[0]))
    del raised


BINDING_FAILURE = """
import velmor.gravia as g
font = g.Font("Arial", 10.0)
for argument in (g.Pen(g.Color.red, 1.0), 2.5):
    try:
        print("ok", font.get_height(argument))
    except Exception as error:
        print(type(error).__name__, repr(error.args))
"""


def test_a_binding_failure_met_by_a_converter_ends_the_trial():
    """get_height(graphics | dpi | ()): converting a Pen for the Graphics
    overload consults Graphics' gate, which failed; the failure propagates
    as it is, while an argument that needs no Graphics still goes through."""
    from conftest import run

    graphics = "WrpNs_System.WrpNs_Drawing.WrpCs_Graphics_8D427901"
    out = run(BINDING_FAILURE, missing=[(GRAVIA, graphics, "get_DpiX")])
    message = (f"While initializing the host for the '{graphics} (Assembly={GRAVIA})' type, an error "
               "occurred - Method 'get_DpiX' not found (error=-2146233069)")
    assert out.stdout.splitlines() == [f"TypeError {(message,)!r}", "ok 0.0"], out.stderr


# Calls that fail in every overload of to_log_font (variant and Graphics;
# variant): the overloads that take as many arguments convert the argument.
FAILED_CALLS = [
    ("one-argument", lambda font, x: font.to_log_font(x), 2),
    ("two-arguments", lambda font, x: font.to_log_font(x, None), 1),
    ("keywords", lambda font, x: font.to_log_font(log_font=x), 2),
]


@pytest.mark.parametrize("call, overloads", [c[1:] for c in FAILED_CALLS], ids=[c[0] for c in FAILED_CALLS])
def test_a_failed_call_converts_each_argument_once_per_overload(gravia, native, live, hostile, call, overloads):
    import ctypes
    from managed_collections import VariantArg

    counted = hostile(int, (7,))
    # One conversion, counted: the object goes by address (a py_object
    # argument would be asked for its class by ctypes too).
    convert = native.fn_conv_py_variant_to_clr_variant
    convert.restype, convert.argtypes = ctypes.c_int, [ctypes.c_void_p, ctypes.POINTER(VariantArg)]
    with pytest.raises(TypeError):
        convert(id(counted), ctypes.byref(VariantArg(0, 0)))
    once = type(counted).reads
    assert once > 0
    type(counted).reads = 0
    with pytest.raises(TypeError):
        call(gravia.Font("Arial", 10.0), counted)
    assert type(counted).reads == once * overloads


def test_nine_parameters_by_keyword(gravia, live):
    image = gravia.Bitmap(4, 4)
    graphics = gravia.Graphics.from_image(image)
    pen = gravia.Pen(gravia.Color.red, 1.0)
    kit.clear_log()
    graphics.draw_bezier(pen=pen, x1=1.0, y1=2.0, x2=3.0, y2=4.0, x3=5.0, y3=6.0, x4=7.0, y4=8.0)
    assert [c["member"] for c in kit.managed_calls() if "DrawBezier" in c["member"]] == ["call_000_DrawBezier"]


# ---- deallocators ------------------------------------------------------------------

@needs_unraisable_hook
@pytest.mark.parametrize("propagating", [True, False])
def test_a_release_that_fails_in_a_deallocator_is_unraisable(gravia, live, propagating):
    """The last reference to a wrapper goes while an error propagates (the
    interpreter pops it off the stack of the frame being unwound) or with no
    error pending: the propagating error stands, no error is left behind,
    and the failed release is reported as unraisable."""
    holder = [gravia.Pen(gravia.Color.red, 1.0)]
    handle = handle_of(holder[0])
    seen = []
    hook, sys.unraisablehook = sys.unraisablehook, recorder(seen)
    kit.set_throw(GRAVIA, EXCHANGE_HOST, "FreeInstance", "System.InvalidOperationException", "not freed")
    try:
        if propagating:
            with pytest.raises(AttributeError, match="no_such_member") as raised:
                getattr(holder.pop(), "no_such_member")
            assert raised.value.__context__ is None
            del raised
        else:
            del holder[0]
            assert sys.exc_info() == (None, None, None)
    finally:
        kit.clear_throw()
        sys.unraisablehook = hook
    assert [str(report.exc_value) for report in seen] == ["Proxy error(System.InvalidOperationException): not freed"]
    assert seen[0].object is gravia.Pen
    del seen
    kit.free_handle(handle)


# ---- a thread ended at exit inside a managed call ---------------------------------

# A daemon thread is inside a managed call whose Python callback gave the
# interpreter lock up when the main thread ends: the interpreter ends the
# thread as it takes the lock back, and unwinds its stack without the lock
# while the main thread finalises. What the call keeps (the first item it
# read back) must stay alone then: released there, its finalizer runs
# without the lock (a crash at exit, or the line on stderr).
ENDED_INSIDE_A_CALL = """
import os, threading, time
import velmor.gravia as g

ready = threading.Event()

class Lent(str):
    def __del__(self, write=os.write):
        write(2, b"released by the ending thread\\n")

class Slow:
    def __len__(self):
        return 2

    def __getitem__(self, index):
        if index == 0:
            return Lent("a")
        ready.set()
        while True:
            time.sleep(0.0005)

def call():
    g.printing.PrinterSettings.StringCollection(Slow())

threading.Thread(target=call, daemon=True).start()
ready.wait()
"""


def test_a_thread_ended_inside_a_managed_call_leaves_what_it_keeps():
    """The program's own exit status, every time."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=5) as pool:
        runs = list(pool.map(lambda _: kit.run_python(ENDED_INSIDE_A_CALL), range(20)))
    outcomes = [(run.returncode, "released by the ending thread" in run.stderr) for run in runs]
    assert outcomes == [(0, False)] * 20, next(run.stderr for run in runs if run.returncode or run.stderr)


# ---- sizes and null handles --------------------------------------------------------

def test_a_concatenation_longer_than_memory(gravia, live):
    class Huge:
        def __len__(self):
            return sys.maxsize

        def __getitem__(self, index):
            raise AssertionError("never read")

    with pytest.raises(MemoryError):
        ilist(1, 2, 3) + Huge()


def test_a_wrapper_without_an_object_raises_the_managed_error(gravia, live):
    """A wrapper made by `__new__` alone passes a null handle, which the
    managed side refuses as .NET does, for every kind of member."""
    from managed_collections import interop

    expected = r"^Proxy error\(System.NullReferenceException\): Object reference not set to an instance of an object.$"
    with pytest.raises(RuntimeError, match=expected):
        gravia.Pen.__new__(gravia.Pen).width
    with pytest.raises(RuntimeError, match=expected):
        len(interop()._IListWrapper.__new__(interop()._IListWrapper))


def test_a_strided_view_is_no_byte_array(r):
    """A byte-array parameter asks for a simple view, which a strided view
    refuses."""
    with pytest.raises(TypeError) as raised:
        r.dom.ole.OleEmbeddedDataInfo(memoryview(b"abcdef")[::2], "x")
    assert raised.value.args == (["function takes at most 0 arguments (2 given)", "can't get internal buffer"],)
