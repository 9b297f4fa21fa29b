"""Paths, path iterators, matrices, blends, arrow caps and the gradient
brushes where the member sweep cannot reach: which constructor a list, a
tuple or a managed array of points reaches (from the call log) and what a
refused item does there; the points and point types a path keeps through
its add methods, clone and transform; the by-reference holders of the path
iterator (appended to or replaced, refused before any managed call), the
points array and types bytearray of enumerate and copy_data, the pinned
handle released when the managed member raises, and the holders as they are
left when an output cannot be made or written back (provoked by failing
allocations); Matrix elements, composition in both orders and int
elements; the blend arrays a count makes; the class of an arrow cap read
back from a pen; disposal in `with`."""
import pytest

import startup
import velmor_standin as kit
from managed_collections import GRAVIA, ref, stored

D2 = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D."
PATH = D2 + "WrpCs_Graphics_E8B9B59C"
ITERATOR = D2 + "WrpCs_Graphics_0AD13766"
MATRIX = D2 + "WrpCs_Matrix_0B05A18F"
LINEAR_BRUSH = D2 + "WrpCs_LinearGr_F54A4120"
PATH_BRUSH = D2 + "WrpCs_PathGrad_ADDF5790"
POINTF_ARRAY = "_ArrayWrapper_2A1D6ECF"
FLOAT_ARRAY = "_ArrayWrapper_FCB07591"
PINNED_TYPE = "System.Runtime.InteropServices.GCHandle"

HOLDER = "argument should be empty list or list contains default value, not '{}'"
# The second form of next_marker takes one argument, that of next_subpath two.
MARKER_PATH_FORM = "function takes at most 1 argument (2 given)"
SUBPATH_PATH_FORM = "function takes at most 2 arguments (3 given)"



def calls_of(cls):
    """(member, args) of the logged calls of one interop class, casts aside."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["class"] == cls and not c["member"].startswith("btp_")]


def members_of(cls):
    return [member for member, _ in calls_of(cls)]




def xy(points):
    return [(p.x, p.y) for p in points]


def refused(call, error=TypeError):
    with pytest.raises(error) as raised:
        call()
    return raised.value.args


def item_refused(call, message):
    """Runs a call whose array argument holds an item that the element reader
    refuses while the managed side reads the items: the managed side fetches
    the reader's error and throws, which reaches Python as RuntimeError
    carrying the reader's text."""
    with pytest.raises(RuntimeError) as raised:
        call()
    assert str(raised.value) == f"Proxy error(System.ArgumentException): TypeError: {message}"


def points(g, *pairs):
    return [g.Point(x, y) for x, y in pairs]


def square_path(d2, g):
    """A line, then a closed triangle: five points, two figures."""
    path = d2.GraphicsPath()
    path.add_lines(points(g, (0, 0), (4, 0)))
    path.add_polygon(points(g, (10, 10), (12, 10), (11, 12)))
    return path


# ---- GraphicsPath ------------------------------------------------------------------

@pytest.mark.parametrize("managed, mode, member", [
    (False, False, "ctor_002_GraphicsPath"),
    (False, True, "ctor_004_GraphicsPath"),
    (True, False, "ctor_003_GraphicsPath"),
    (True, True, "ctor_005_GraphicsPath"),
], ids=["point-list", "point-list-mode", "pointf-array", "pointf-array-mode"])
def test_constructor_with_points_keeps_them(d2, gravia, live, managed, mode, member):
    source = points(gravia, (1, 2), (3, 4), (5, 6))
    if managed:  # a managed PointF array: another path's points
        other = d2.GraphicsPath()
        other.add_lines(source)
        source = other.path_points
    extra = (d2.FillMode.WINDING,) if mode else ()
    kit.clear_log()
    path = d2.GraphicsPath(source, b"\x00\x01\x81", *extra)
    assert members_of(PATH) == [member]
    assert xy(path.path_points) == [(1.0, 2.0), (3.0, 4.0), (5.0, 6.0)]
    assert path.path_types == bytearray(b"\x00\x01\x81") and path.point_count == 3
    assert path.fill_mode == (d2.FillMode.WINDING if mode else d2.FillMode.ALTERNATE)


@pytest.mark.parametrize("source", [
    lambda g: [g.PointF(1.5, 2.5)],
    lambda g: (g.PointF(1.5, 2.5),),
], ids=["list", "tuple"])
def test_pointf_items_go_to_the_point_constructor_and_fail_there(d2, gravia, live, source):
    # A list or sequence is taken by the first array overload (Point[]);
    # its PointF items are refused while the managed side reads them, and no
    # later overload is tried.
    kit.clear_log()
    item_refused(lambda: d2.GraphicsPath(source(gravia), b"\x00"),
                 "argument should be Point, not 'velmor.gravia.PointF'")
    assert members_of(PATH) == ["ctor_002_GraphicsPath"]


# (operations, expected types): a figure starts with 0; lines continue the
# open figure (1); a polygon or rectangle is a figure of its own, its last
# point closed (0x80); close_figure and start_figure end the open one.
TYPE_CASES = [
    ("lines", [("add_lines", [(0, 0), (1, 0), (1, 1)])], b"\x00\x01\x01"),
    ("lines-then-line", [("add_lines", [(0, 0), (1, 0)]), ("add_line", (1, 0, 2, 2))],
     b"\x00\x01\x01\x01"),
    ("polygon-then-lines", [("add_polygon", [(0, 0), (1, 0), (1, 1)]), ("add_lines", [(5, 5), (6, 6)])],
     b"\x00\x01\x81\x00\x01"),
    ("close-figure", [("add_lines", [(0, 0), (1, 0)]), ("close_figure", None), ("add_line", (3, 3, 4, 4))],
     b"\x00\x81\x00\x01"),
    ("start-figure", [("add_lines", [(0, 0), (1, 0)]), ("start_figure", None), ("add_lines", [(3, 3), (4, 4)])],
     b"\x00\x01\x00\x01"),
    ("rectangle", [("add_line", (0, 0, 1, 1)), ("add_rectangle", (2, 2, 3, 3))], b"\x00\x01\x00\x01\x01\x81"),
]


@pytest.mark.parametrize("operations, types", [c[1:] for c in TYPE_CASES], ids=[c[0] for c in TYPE_CASES])
def test_add_methods_append_points_with_their_types(d2, gravia, live, operations, types):
    path = d2.GraphicsPath()
    expected = []
    for name, value in operations:
        if name in ("add_lines", "add_polygon"):
            getattr(path, name)(points(gravia, *value))
            expected += value
        elif name == "add_line":
            path.add_line(*value)
            expected += [value[:2], value[2:]]
        elif name == "add_rectangle":
            x, y, w, h = value
            path.add_rectangle(gravia.Rectangle(x, y, w, h))
            expected += [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
        else:
            getattr(path, name)()
    assert xy(path.path_points) == [(float(x), float(y)) for x, y in expected]
    assert path.path_types == bytearray(types)
    assert path.point_count == len(expected)


def test_add_lines_reaches_its_overload_and_reads_back_as_pointf(d2, gravia, live):
    path = d2.GraphicsPath()
    given = points(gravia, (1, 2), (3, 4), (5, 6))
    kit.clear_log()
    assert path.add_lines(given) is None
    # A list goes to the Point[] overload as the list itself.
    assert calls_of(PATH) == [("call_000_AddLines", f"{ref(path)}, py")]
    first, again = path.path_points, path.path_points
    assert type(first).__name__ == POINTF_ARRAY and first is not again
    assert len(first) == 3 and all(type(p) is gravia.PointF for p in first)
    assert xy(first) == [(1.0, 2.0), (3.0, 4.0), (5.0, 6.0)]
    types = path.path_types
    assert type(types) is bytearray and types == bytearray(b"\x00\x01\x01")
    # A managed PointF array takes the PointF[] overload.
    path.add_lines(first)
    assert members_of(PATH)[-1] == "call_001_AddLines"
    assert path.point_count == 6 and xy(path.path_points)[3:] == xy(first)
    assert path.get_last_point().x == 5.0


def test_add_lines_with_a_refused_item_leaves_the_path(d2, gravia, live):
    path = d2.GraphicsPath()
    path.add_lines(points(gravia, (1, 2)))
    item_refused(lambda: path.add_lines([gravia.Point(3, 4), gravia.PointF(5.0, 6.0)]),
                 "argument should be Point, not 'velmor.gravia.PointF'")
    assert xy(path.path_points) == [(1.0, 2.0)]
    with pytest.raises(RuntimeError, match=r"System.ArgumentNullException.*'points'"):
        path.add_lines(None)


def test_clone_is_a_distinct_path_with_the_same_points(d2, gravia, live):
    path = square_path(d2, gravia)
    kit.clear_log()
    copy = path.clone()
    assert calls_of(PATH) == [("call_000_Clone", ref(path))]
    assert type(copy) is d2.GraphicsPath and copy is not path and copy != path
    assert ref(copy) != ref(path)
    assert xy(copy.path_points) == xy(path.path_points) and copy.path_types == path.path_types
    copy.reset()
    assert copy.point_count == 0 and path.point_count == 5


def test_transform_moves_every_point_through_the_matrix(d2, gravia, live):
    path = d2.GraphicsPath()
    path.add_lines(points(gravia, (1, 2), (3, 4)))
    path.transform(d2.Matrix(2.0, 0.0, 0.0, 3.0, 10.0, 20.0))
    assert xy(path.path_points) == [(12.0, 26.0), (16.0, 32.0)]


DISPOSABLE = {
    "GraphicsPath": lambda d2: d2.GraphicsPath(),
    "GraphicsPathIterator": lambda d2: d2.GraphicsPathIterator(None),
    "Matrix": lambda d2: d2.Matrix(),
}


@pytest.mark.parametrize("kind", DISPOSABLE)
def test_with_block_binds_the_object_and_disposes_once(d2, live, kind):
    target = DISPOSABLE[kind](d2)
    kit.clear_log()
    with target as entered:
        assert entered is target
    assert [(c["member"], c["args"]) for c in kit.managed_calls()] == [("Dispose", ref(target))]
    assert stored(target)["dispose_count"] == 1


def test_a_disposed_path_keeps_its_handle(d2, gravia, live):
    with square_path(d2, gravia) as path:
        pass
    # Later calls still reach the managed object the wrapper holds.
    assert path.point_count == 5


# ---- GraphicsPathIterator: the holders -----------------------------------------

def walker(d2, gravia):
    return d2.GraphicsPathIterator(square_path(d2, gravia))


# (id, method, holders before, member, inputs logged, holders after). The
# stand-in writes back the value each output variable started with (the
# kind's default): 0, False.
HOLDER_CASES = [
    ("marker-empty", "next_marker", ([], []), "call_000_NextMarker", ["0", "0"], ([0], [0])),
    ("marker-first-items", "next_marker", ([5, "a", "b"], [None, "c"]), "call_000_NextMarker", ["5", "0"],
     ([0, "a", "b"], [0, "c"])),
    ("subpath-empty", "next_subpath", ([], [], []), "call_000_NextSubpath", ["0", "0", "false"],
     ([0], [0], [False])),
    ("subpath-first-items", "next_subpath", ([7], [8, 9], [True]), "call_000_NextSubpath", ["7", "8", "true"],
     ([0], [0, 9], [False])),
    ("path-type", "next_path_type", ([255, "x"], [], [3]), "call_000_NextPathType", ["255", "0", "3"],
     ([0, "x"], [0], [0])),
]


@pytest.mark.parametrize("method, before, member, inputs, after", [c[1:] for c in HOLDER_CASES],
                         ids=[c[0] for c in HOLDER_CASES])
def test_holders_pass_their_first_item_and_receive_the_output(d2, gravia, live, method, before, member,
                                                               inputs, after):
    it = walker(d2, gravia)
    holders = [list(h) for h in before]
    kit.clear_log()
    result = getattr(it, method)(*holders)
    assert type(result) is int
    ((logged, args),) = calls_of(ITERATOR)
    # Each input is followed by the address of its output.
    assert logged == member and args.split(", ")[1::2] == inputs
    assert holders == [list(h) for h in after]
    assert [type(h[0]) for h in holders] == [type(h[0]) for h in after]


def test_path_forms_of_the_two_form_groups(d2, gravia, live):
    it = walker(d2, gravia)
    path = d2.GraphicsPath()
    closed = []
    kit.clear_log()
    assert it.next_marker(path) == 0 and it.next_subpath(path, closed) == 0
    assert calls_of(ITERATOR) == [("call_001_NextMarker", f"{ref(it)}, {ref(path)}"),
                                  ("call_001_NextSubpath", f"{ref(it)}, {ref(path)}, false, false")]
    assert closed == [False]


class ListKind(list):
    pass


# (id, method, holders, error, error value): refused while parsing, so
# no managed call and no holder changes. The two-form groups list both
# forms' messages, the by-reference form first.
REFUSED_CASES = [
    ("marker-tuple", "next_marker", ((), []), TypeError, [HOLDER.format("tuple"), MARKER_PATH_FORM]),
    ("marker-list-subclass", "next_marker", (ListKind(), []), TypeError,
     [HOLDER.format("ListKind"), MARKER_PATH_FORM]),
    ("marker-str-item", "next_marker", (["x"], []), TypeError, ["can't build 'Int32' from 'str'", MARKER_PATH_FORM]),
    ("subpath-tuple", "next_subpath", ([], (), []), TypeError, [HOLDER.format("tuple"), SUBPATH_PATH_FORM]),
    ("subpath-int-flag", "next_subpath", ([], [], [1]), TypeError, ["can't build bool from 'int'", SUBPATH_PATH_FORM]),
    ("path-type-300", "next_path_type", ([300], [], []), OverflowError, "value too big to convert to 'Byte'"),
    ("path-type-str-index", "next_path_type", ([0], ["x"], []), TypeError, "can't build 'Int32' from 'str'"),
    ("path-type-tuple", "next_path_type", ([], [], ()), TypeError, HOLDER.format("tuple")),
    ("enumerate-tuple", "enumerate", ((), []), TypeError, HOLDER.format("tuple")),
    ("enumerate-list-subclass", "enumerate", ([], ListKind()), TypeError, HOLDER.format("ListKind")),
    ("enumerate-int-points", "enumerate", ([5], []), TypeError, "can't build Array value from 'int'"),
    ("enumerate-int-types", "enumerate", ([], [5]), TypeError, "can't build byte[] from 'int'"),
    ("copy-data-tuple", "copy_data", ([], (), 0, 1), TypeError, HOLDER.format("tuple")),
]


@pytest.mark.parametrize("method, holders, error, value", [c[1:] for c in REFUSED_CASES],
                         ids=[c[0] for c in REFUSED_CASES])
def test_refused_holders_make_no_managed_call(d2, gravia, live, method, holders, error, value):
    it = walker(d2, gravia)
    before = [list(h) if isinstance(h, list) else h for h in holders]
    kit.clear_log()
    assert refused(lambda: getattr(it, method)(*holders), error) == (value,)
    assert calls_of(ITERATOR) == []
    assert [list(h) if isinstance(h, list) else h for h in holders] == before


def test_the_iterator_is_no_python_iterator(d2, gravia, live):
    it = walker(d2, gravia)
    with pytest.raises(TypeError, match="'velmor.gravia.drawing2d.GraphicsPathIterator' object is not iterable"):
        iter(it)
    with pytest.raises(AttributeError):
        it.count = 1
    assert (it.count, it.subpath_count, it.has_curve()) == (5, 2, False)


# ---- GraphicsPathIterator: enumerate and copy_data --------------------------------

def pinned_handles():
    return kit.live_types().get(PINNED_TYPE, 0)


def test_enumerate_gives_a_points_array_and_a_types_bytearray(d2, gravia, live):
    path = square_path(d2, gravia)
    it = d2.GraphicsPathIterator(path)
    pts, types = [], []
    kit.clear_log()
    assert it.enumerate(pts, types) == 5
    ((member, args),) = calls_of(ITERATOR)
    # Empty holders pass a null array and a null byte array; the member
    # pinned a handle, and freed it once the outputs were made.
    assert member == "call_000_Enumerate"
    assert args.startswith(f"{ref(it)}, ref:None, slot, None, slot, pinned #")
    assert pinned_handles() == 0
    (array,), (made,) = pts, types
    assert type(array).__name__ == POINTF_ARRAY and xy(array) == xy(path.path_points)
    assert type(made) is bytearray and made == path.path_types == bytearray(b"\x00\x01\x00\x01\x81")


def test_enumerate_replaces_first_items_and_releases_the_initial_bytes(d2, gravia, live):
    path = square_path(d2, gravia)
    it = d2.GraphicsPathIterator(path)
    initial_points, initial_types = path.path_points, bytearray(b"ab")
    pts, types = [initial_points, "kept"], [initial_types, "kept"]
    kit.clear_log()
    assert it.enumerate(points=pts, types=types) == 5
    ((_, args),) = calls_of(ITERATOR)
    assert args.startswith(f"{ref(it)}, ref:{ref(initial_points)}, slot, bytes[2], slot, pinned #")
    assert pts[1:] == ["kept"] and types[1:] == ["kept"]
    assert pts[0] is not initial_points and xy(pts[0]) == xy(initial_points)
    assert types[0] == path.path_types
    initial_types.extend(b"cd")  # the byte array's view was released


@pytest.mark.parametrize("start, end, taken", [
    (0, 4, range(0, 5)),
    (1, 2, range(1, 3)),
    (3, 3, range(3, 4)),
    (2, 1, range(0)),
    (-1, 2, range(0)),
    (0, 5, range(0)),
], ids=["all", "middle", "one", "reversed", "negative", "past-the-end"])
def test_copy_data_copies_the_index_range(d2, gravia, live, start, end, taken):
    path = square_path(d2, gravia)
    it = d2.GraphicsPathIterator(path)
    pts, types = [None], []
    kit.clear_log()
    assert it.copy_data(pts, types, start, end) == len(taken)
    ((member, args),) = calls_of(ITERATOR)
    assert member == "call_000_CopyData"
    assert args.startswith(f"{ref(it)}, ref:None, slot, None, {start}, {end}, slot, pinned #")
    every, kinds = xy(path.path_points), path.path_types
    assert xy(pts[0]) == [every[i] for i in taken]
    assert types == [bytearray(kinds[i] for i in taken)]
    assert pinned_handles() == 0


def test_an_iterator_over_no_path_gives_empty_outputs(d2, live):
    it = d2.GraphicsPathIterator(path=None)
    pts, types = [], []
    assert it.enumerate(pts, types) == 0 and it.count == 0
    assert len(pts[0]) == 0 and types == [bytearray()]


@pytest.mark.parametrize("method, extra", [("enumerate", ()), ("copy_data", (0, 2))])
def test_managed_error_changes_no_holder_and_releases_the_pinned_handle(d2, gravia, live, method, extra):
    it = walker(d2, gravia)
    initial = bytearray(b"in")
    pts, types = [None, "kept"], [initial]
    member = "call_000_Enumerate" if method == "enumerate" else "call_000_CopyData"
    kit.set_throw(GRAVIA, ITERATOR, member, "System.ArgumentException", "refused")
    kit.clear_log()
    try:
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentException\): refused$"):
            getattr(it, method)(pts, types, *extra)
    finally:
        kit.clear_throw()
    # The member had pinned a handle before it raised; the product let it go
    # (the `live` check also finds no handle left behind).
    ((_, args),) = calls_of(ITERATOR)
    assert "pinned #" in args and pinned_handles() == 0
    assert pts == [None, "kept"] and types == [initial] and types[0] is initial
    initial.extend(b"x")


# In a process of its own: each allocation of the call in turn fails, the
# first, the second, ... until the call gets through. The outputs are all
# made before any holder changes, and written back in parameter order, so a
# holder is written only when every output was made and every holder before
# it was written; nothing is left behind either way.
FAILING_ALLOCATIONS = """
import gc
import _testcapi
from velmor.gravia import Point, drawing2d as d2

path = d2.GraphicsPath()
path.add_lines([Point(1, 2), Point(3, 4), Point(5, 6)])
walker = d2.GraphicsPathIterator(path)
calls = {"enumerate": lambda p, t: walker.enumerate(p, t),
         "copy_data": lambda p, t: walker.copy_data(p, t, 0, 1)}
gc.collect()
baseline = kit.live_handles()
seen, wrong = {}, []
for method, call in calls.items():
    for initial in (None, bytearray(b"in")):
        for n in range(1000):
            pts, types = [None, "kept"], ([initial] if initial is not None else [])
            outcome = "done"
            _testcapi.set_nomemory(n, n + 1)
            try:
                count = call(pts, types)
            except MemoryError:
                outcome = "failed"
            finally:
                _testcapi.remove_mem_hooks()
            written = (pts[0] is not None, types != ([initial] if initial is not None else []))
            key = f"{method} {outcome} points={written[0]} types={written[1]}"
            seen[key] = seen.get(key, 0) + 1
            if outcome == "done" and (count != len(pts[0]) or bytes(types[0]) != bytes(path.path_types)[:count]):
                wrong.append([method, n, "bad outputs"])
            if pts[1:] != ["kept"]:
                wrong.append([method, n, "later item changed"])
            if initial is not None:
                initial.extend(b"x")  # the view is released on every path
                del initial[2:]
            del pts, types
            gc.collect()
            if kit.live_handles() != baseline:
                wrong.append([method, n, "handles left", kit.live_handles() - baseline])
                baseline = kit.live_handles()
            if outcome == "done":
                break
        else:
            wrong.append([method, "never got through"])
result["seen"] = seen
result["wrong"] = wrong
result["faults"] = kit.faults()
"""


def test_failed_making_or_write_back_leaves_the_holders_consistent():
    if not hasattr(pytest.importorskip("_testcapi"), "set_nomemory"):
        pytest.skip("the interpreter cannot make allocations fail")
    report = startup.start(after=FAILING_ALLOCATIONS)
    assert report["ok"], report
    assert report["wrong"] == [] and report["faults"] == [], report["stderr"]
    outcomes = {key.split(" ", 1)[1] for key in report["seen"]}
    # Possible: nothing written (an output could not be made, or the first
    # write-back failed), the points alone (the types' write-back failed),
    # both (the call succeeded). Never the types without the points.
    assert outcomes <= {"failed points=False types=False", "failed points=True types=False",
                        "done points=True types=True"}, report["seen"]
    for method in ("enumerate", "copy_data"):
        for outcome in ("failed points=False types=False", "failed points=True types=False",
                        "done points=True types=True"):
            assert report["seen"].get(f"{method} {outcome}", 0) > 0, (method, outcome, report["seen"])


# ---- Matrix ----------------------------------------------------------------------

IDENTITY = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]
# (id, arguments maker -> (args, kwargs), member, logged arguments, elements)
MATRIX_CTORS = [
    ("none", lambda g: ((), {}), "ctor_000_Matrix", "", IDENTITY),
    ("six-floats", lambda g: ((1.0, 0.0, 0.0, 1.0, 5.0, 6.0), {}), "ctor_001_Matrix", "1, 0, 0, 1, 5, 6",
     [1.0, 0.0, 0.0, 1.0, 5.0, 6.0]),
    ("six-keywords", lambda g: ((), dict(dy=6.0, dx=5.0, m22=1.0, m21=0.0, m12=0.0, m11=2.0)), "ctor_001_Matrix",
     "2, 0, 0, 1, 5, 6", [2.0, 0.0, 0.0, 1.0, 5.0, 6.0]),
    # An int reaches a Single parameter.
    ("six-ints", lambda g: ((1, 0, 0, 1, 5, 6), {}), "ctor_001_Matrix", "1, 0, 0, 1, 5, 6",
     [1.0, 0.0, 0.0, 1.0, 5.0, 6.0]),
    ("rectf-pointf-list", lambda g: ((g.RectangleF(0, 0, 10, 10), [g.PointF(1, 1), g.PointF(11, 1), g.PointF(1, 21)]),
                                     {}), "ctor_002_Matrix", "{0,0,10,10}, py", [1.0, 0.0, 0.0, 2.0, 1.0, 1.0]),
    ("rectf-pointf-tuple", lambda g: ((g.RectangleF(0, 0, 10, 10), (g.PointF(1, 1), g.PointF(11, 1), g.PointF(1, 21))),
                                      {}), "ctor_002_Matrix", "{0,0,10,10}, seq", [1.0, 0.0, 0.0, 2.0, 1.0, 1.0]),
    ("rect-point-list", lambda g: ((), dict(rect=g.Rectangle(2, 0, 2, 4), plgpts=points(g, (0, 0), (4, 0), (0, 4)))),
     "ctor_003_Matrix", "{2,0,2,4}, py", [2.0, 0.0, 0.0, 1.0, -4.0, 0.0]),
]


@pytest.mark.parametrize("make, member, logged, elements", [c[1:] for c in MATRIX_CTORS],
                         ids=[c[0] for c in MATRIX_CTORS])
def test_matrix_constructor_trial(d2, gravia, live, make, member, logged, elements):
    args, kwargs = make(gravia)
    kit.clear_log()
    matrix = d2.Matrix(*args, **kwargs)
    assert calls_of(MATRIX) == [(member, logged)]
    assert list(matrix.elements) == elements
    assert matrix.is_identity is (elements == IDENTITY)


@pytest.mark.parametrize("make, messages", [
    (lambda g: (1, 2), ["function takes at most 0 arguments (2 given)",
                        "function missing required argument 'm21' (pos 3)",
                        "argument should be RectangleF, not 'int'", "argument should be Rectangle, not 'int'"]),
    (lambda g: (1.0, 0.0, 0.0, 1.0, 5.0, True), ["function takes at most 0 arguments (6 given)",
                                                 "can't build 'Single' from 'bool'",
                                                 "function takes at most 2 arguments (6 given)",
                                                 "function takes at most 2 arguments (6 given)"]),
], ids=["two-ints", "bool-element"])
def test_matrix_refusals_list_the_four_trials(d2, gravia, live, make, messages):
    kit.clear_log()
    assert refused(lambda: d2.Matrix(*make(gravia))) == (messages,)
    assert calls_of(MATRIX) == []


def test_matrix_point_items_fail_in_the_pointf_constructor(d2, gravia, live):
    kit.clear_log()
    item_refused(lambda: d2.Matrix(gravia.RectangleF(0, 0, 1, 1), points(gravia, (0, 0), (1, 0), (0, 1))),
                 "argument should be PointF, not 'velmor.gravia.Point'")
    assert members_of(MATRIX) == ["ctor_002_Matrix"]


def test_elements_is_a_new_float_array_on_every_read(d2, live):
    matrix = d2.Matrix(1.5, 2.0, 3.0, 4.0, 5.0, 6.25)
    first, again = matrix.elements, matrix.elements
    assert type(first).__name__ == FLOAT_ARRAY and first is not again
    assert len(first) == 6 and all(type(v) is float for v in first)
    assert first[0] == 1.5 and first[-1] == 6.25 and first[1:3] == [2.0, 3.0]
    assert (matrix.offset_x, matrix.offset_y) == (5.0, 6.25) and type(matrix.offset_x) is float


SCALE_TWO = (2.0, 0.0, 0.0, 2.0, 0.0, 0.0)
MOVE = (1.0, 0.0, 0.0, 1.0, 5.0, 6.0)


@pytest.mark.parametrize("order, member, logged, elements", [
    (None, "call_000_Multiply", "", [2.0, 0.0, 0.0, 2.0, 10.0, 12.0]),  # the move first
    ("PREPEND", "call_001_Multiply", ", 0", [2.0, 0.0, 0.0, 2.0, 10.0, 12.0]),
    ("APPEND", "call_001_Multiply", ", 1", [2.0, 0.0, 0.0, 2.0, 5.0, 6.0]),  # the scale first
])
def test_multiply_composes_in_the_order_asked(d2, live, order, member, logged, elements):
    matrix, move = d2.Matrix(*SCALE_TWO), d2.Matrix(*MOVE)
    extra = () if order is None else (getattr(d2.MatrixOrder, order),)
    kit.clear_log()
    assert matrix.multiply(move, *extra) is None
    assert calls_of(MATRIX) == [(member, f"{ref(matrix)}, {ref(move)}{logged}")]
    assert list(matrix.elements) == elements
    assert list(move.elements) == list(MOVE)


@pytest.mark.parametrize("operation, elements", [
    (lambda m, o: m.translate(5.0, 6.0), [2.0, 0.0, 0.0, 2.0, 10.0, 12.0]),
    (lambda m, o: m.translate(5.0, 6.0, o.APPEND), [2.0, 0.0, 0.0, 2.0, 5.0, 6.0]),
    (lambda m, o: m.scale(0.5, 3.0), [1.0, 0.0, 0.0, 6.0, 0.0, 0.0]),
    (lambda m, o: m.rotate(90.0), [0.0, 2.0, -2.0, 0.0, 0.0, 0.0]),
    (lambda m, o: m.rotate(90.0, order=o.APPEND), [0.0, 2.0, -2.0, 0.0, 0.0, 0.0]),
    (lambda m, o: m.shear(1.0, 0.0), [2.0, 0.0, 2.0, 2.0, 0.0, 0.0]),
    (lambda m, o: m.invert(), [0.5, 0.0, 0.0, 0.5, 0.0, 0.0]),
], ids=["translate", "translate-append", "scale", "rotate", "rotate-append", "shear", "invert"])
def test_matrix_operations(d2, live, operation, elements):
    matrix = d2.Matrix(*SCALE_TWO)
    operation(matrix, d2.MatrixOrder)
    assert list(matrix.elements) == pytest.approx(elements, abs=1e-6)


def test_rotate_at_keeps_its_point(d2, gravia, live):
    matrix = d2.Matrix()
    matrix.rotate_at(180.0, gravia.PointF(1.0, 1.0))
    assert list(matrix.elements) == pytest.approx([-1.0, 0.0, 0.0, -1.0, 2.0, 2.0], abs=1e-6)


def test_multiply_by_the_inverse_gives_the_identity(d2, live):
    matrix = d2.Matrix(2.0, 1.0, 1.0, 1.0, 3.0, -4.0)
    inverse = matrix.clone()
    assert type(inverse) is d2.Matrix and inverse is not matrix and inverse == matrix
    inverse.invert()
    assert inverse != matrix and inverse.is_invertible
    matrix.multiply(inverse)
    assert list(matrix.elements) == pytest.approx(IDENTITY, abs=1e-6) and matrix.is_identity
    matrix.reset()
    assert matrix == d2.Matrix() and hash(matrix) == hash(d2.Matrix())


def test_matrix_managed_errors(d2, live):
    with pytest.raises(RuntimeError, match=r"System.ArgumentNullException.*'matrix'"):
        d2.Matrix().multiply(None)
    singular = d2.Matrix(1.0, 2.0, 2.0, 4.0, 0.0, 0.0)
    assert singular.is_invertible is False
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentException\): Parameter is not valid.$"):
        singular.invert()
    assert list(singular.elements) == [1.0, 2.0, 2.0, 4.0, 0.0, 0.0]


# ---- Blend, ColorBlend, caps, gradient brushes ----------------------------------

@pytest.mark.parametrize("kind, arrays", [("Blend", ("factors", "positions")),
                                          ("ColorBlend", ("colors", "positions"))])
def test_a_count_makes_arrays_of_that_length(d2, gravia, live, kind, arrays):
    blend = getattr(d2, kind)(3)
    assert stored(blend)["count"] == 3
    for name in arrays:
        array = getattr(blend, name)
        assert len(array) == 3
        default = gravia.Color.empty() if name == "colors" else 0.0
        assert array[0] == default and array[-1] == default
        assert array[1:] == [default, default] and array[::2] == [default, default]
        with pytest.raises(IndexError):
            array[3]
    assert all(len(getattr(getattr(d2, kind)(), name)) == 0 for name in arrays)
    assert len(getattr(getattr(d2, kind)(count=0), arrays[0])) == 0


def test_blend_factors_take_and_give_an_array(d2, live):
    blend = d2.Blend(3)
    blend.factors = [0.0, 0.5, 1.0]
    assert list(blend.factors) == [0.0, 0.5, 1.0] and len(blend.positions) == 3
    other = d2.Blend()
    other.factors = blend.factors  # the managed array itself
    assert list(other.factors) == [0.0, 0.5, 1.0]
    with pytest.raises(RuntimeError, match=r"System.OverflowException"):
        d2.Blend(-1)


def test_an_arrow_cap_reads_back_from_a_pen_as_a_custom_line_cap(d2, gravia, live):
    pen = gravia.Pen(gravia.Color.red)
    cap = d2.AdjustableArrowCap(5.0, 3.0, True)
    pen.custom_end_cap = cap
    back = pen.custom_end_cap
    assert type(back) is d2.CustomLineCap and ref(back) == ref(cap)
    # The arrow cap's own properties are reached again through a cast.
    cast = d2.AdjustableArrowCap._cast_to(back)
    assert cast.status == 1 and type(cast.value) is d2.AdjustableArrowCap
    assert (cast.value.width, cast.value.height, cast.value.filled) == (5.0, 3.0, True)


@pytest.mark.parametrize("make, member", [
    (lambda g: (g.Rectangle(0, 0, 4, 2), g.Color.red, g.Color.blue, 45.0), "ctor_006_LinearGradientBrush"),
    (lambda g: (g.Rectangle(0, 0, 4, 2), g.Color.red, g.Color.blue, 45.0, True), "ctor_007_LinearGradientBrush"),
    (lambda g: (g.RectangleF(0, 0, 4, 2), g.Color.red, g.Color.blue, 45.0), "ctor_004_LinearGradientBrush"),
    (lambda g: (g.PointF(0, 0), g.PointF(4, 2), g.Color.red, g.Color.blue), "ctor_000_LinearGradientBrush"),
], ids=["rect-angle", "rect-angle-scaled", "rectf-angle", "pointfs"])
def test_linear_gradient_brush_constructor_trial(d2, gravia, live, make, member):
    kit.clear_log()
    brush = d2.LinearGradientBrush(*make(gravia))
    assert members_of(LINEAR_BRUSH) == [member] and stored(brush)["ctor"] == member


def test_path_gradient_brush_constructor_trial(d2, gravia, live):
    path = square_path(d2, gravia)
    kit.clear_log()
    d2.PathGradientBrush([gravia.PointF(0, 0), gravia.PointF(4, 0), gravia.PointF(4, 4)])
    d2.PathGradientBrush(path)
    d2.PathGradientBrush([gravia.PointF(0, 0)], d2.WrapMode.CLAMP)
    assert calls_of(PATH_BRUSH) == [("ctor_000_PathGradientBrush", "py"),
                                    ("ctor_004_PathGradientBrush", ref(path)),
                                    ("ctor_001_PathGradientBrush", "py, 4")]
    # A list of Point values is taken by the first trial too, and refused
    # there while its items are read.
    kit.clear_log()
    item_refused(lambda: d2.PathGradientBrush(points(gravia, (0, 0), (4, 0))),
                 "argument should be PointF, not 'velmor.gravia.Point'")
    assert members_of(PATH_BRUSH) == ["ctor_000_PathGradientBrush"]
