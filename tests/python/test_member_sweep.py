"""Every described member called once from Python against the stand-in.

Constructors, method overloads, property accessors and static members of
each described class, static class, interface and struct are reached by
their Python names with arguments made from the parameter kinds. Each call
must reach the member the description names on the type's interop class
(and no other of its members), give a result of the described kind and leave
no handle behind (the `live` fixture). Arguments the stand-in keeps
(constructor arguments under their keywords or the properties they
initialise, set values under the Python name) are read back from the
managed object.

The cases are made from the description, so new member data is swept as
soon as it is described. The native value types have hand-written members
and are not swept here."""
import collections
import datetime
import dataclasses
import decimal
import functools
import gc
import importlib
import io
import traceback
import uuid
from typing import Optional

import pytest

import described
import velmor_standin as kit
from managed_collections import handle_of

TYPES = {t.name: t for t in described.types()}
ENUMS = {e.name: e for e in described.enums()}
SWEPT = [t for t in described.types() if t.kind != "value_type"]

INTEGERS = ("i16", "i32", "i64", "u8", "i8", "u16", "u32", "u64")
FLOATS = ("f32", "f64")
# The argument the sweep passes for each scalar kind (fits every integer
# kind) and the Python type of a result of that kind.
SCALARS = {**{k: (7, int) for k in INTEGERS},
           "f32": (1.5, float), "f64": (1.5, float), "bool": (True, bool), "str": ("sweep", str),
           "guid": (uuid.UUID("00112233-4455-6677-8899-aabbccddeeff"), uuid.UUID),
           "bytes": (b"sweep", bytearray),  # byte-array results are built as bytearray
           "buffer": (bytearray(b"sweep"), None),  # a buffer the managed side writes into
           "char": ("x", str), "timespan": (datetime.timedelta(seconds=5), datetime.timedelta),
           "datetime": (datetime.datetime(2020, 1, 2, 3, 4, 5), datetime.datetime)}


HOLDERS = ("ref:", "inout:", "inslot:")


def is_list_kind(kind: str) -> bool:
    """Arrays and by-reference holders both take the sweep's empty list."""
    return kind.endswith("[]") or kind.startswith(HOLDERS)
VALUE_ARGUMENTS = {"Color": (10, 20, 30), "Point": (1, 2), "PointF": (1.5, 2.5), "Size": (3, 4),
                   "SizeF": (3.5, 4.5), "Rectangle": (1, 2, 3, 4),
                   "RectangleF": (1.5, 2.5, 3.5, 4.5)}
# Kinds of the presentation description that name the drawing module's and
# the siblings' types.
PRESENTATION_ONLY = {"Size", "SizeF", "PointF", "Color", "RectangleF", "Bitmap", "Image", "GraphicsPath",
                     "Graphics", "PrinterSettings", "ImageFormat", "FontStyle", "FileMode", "FileAccess",
                     "SeekOrigin"}
# A parameter of the sweep's own making (a setter's value, the made-up overloads).
Param = collections.namedtuple("Param", "keyword kind")
# Managed types behind the protocol marks, for the objects the sweep makes.
PROTOCOL_MANAGED = {
    "_IDisposableWrapper": "System.IDisposable",
    "_IterWrapper": "System.Collections.IEnumerator",
    "_IterableWrapper": "System.Collections.IEnumerable",
    "_IColWrapper": "System.Collections.ICollection",
    "_IListWrapper": "System.Collections.IList",
    "_RoColBaseWrapper": "System.Collections.ReadOnlyCollectionBase",
    "_ColBaseWrapper": "System.Collections.CollectionBase",
    "_ArrayWrapper": "System.Array",
    "_ArrListWrapper": "System.Collections.ArrayList",
    "_StreamWrapper": "System.IO.Stream",
}


# ---- the described types as Python and managed types -------------------------

def python_type(t):
    """The wrapper class of a described type (nested types hang on their outer type)."""
    owner = importlib.import_module(t.module.name)
    if t.outer is not None:
        owner = getattr(owner, t.outer.name)
    return getattr(owner, t.name)


def python_enum(e):
    return getattr(importlib.import_module(e.module.name), e.name)


def lineage(t):
    """`t` and its wrapped bases, nearest first."""
    while t is not None:
        yield t
        t = t.base_type


def supers(t) -> list:
    """Managed full names an object of `t` is assignable to besides its own:
    its bases and the interfaces of it and of its bases (and theirs)."""
    names = []

    def add_interfaces(current):
        for name, iface in zip(current.interfaces, current.interface_types):
            if iface is not None:
                names.append(iface.map_key)
                add_interfaces(iface)
            elif name in PROTOCOL_MANAGED:
                names.append(PROTOCOL_MANAGED[name])

    for depth, current in enumerate(lineage(t)):
        if depth:
            names.append(current.map_key)
        add_interfaces(current)
    return list(dict.fromkeys(names))


def implementation(t):
    """The described type whose objects stand for `t`: `t` itself, or for an
    interface the first class or struct implementing it (None: no such type)."""
    if t.kind != "interface":
        return t
    return next((c for c in SWEPT if c.kind in ("class", "struct") and t.map_key in supers(c)), None)


def passes_as(t) -> set:
    """Names of the described types a sweep argument of kind `t` converts to:
    those its wrapper class is (by Python type) and those its managed object
    is assignable to."""
    names = {x.name for x in lineage(t)}
    runtime = implementation(t) or t
    managed = {runtime.map_key, *supers(runtime)}
    return names | {x.name for x in TYPES.values() if x.kind != "value_type" and x.map_key in managed}


# ---- the overload trial, from the kinds ---------------------------------------

def takes(param: str, arg: str) -> bool:
    """Whether a parameter of kind `param` converts the sweep's argument for
    kind `arg`: an exact int passes every integer and floating kind; an
    instance of a wrapped type passes the types it is (see passes_as);
    anything else only its own kind (floats are no integers, bools no
    integers, enumeration members no integers, value types only themselves)."""
    if param == arg:
        return True
    if param == "variant":
        # Any value, but the native value types: they carry no managed handle.
        return not (arg in TYPES and TYPES[arg].kind == "value_type")
    if param.endswith("[]") and (arg == "bytes" or (arg in ("str", "char") and param != "str[]")):
        return True  # a sized sequence is an array argument (a str only where no string array is asked)
    if param == "str" and arg == "char":
        return True  # a one-character str
    if is_list_kind(param) or is_list_kind(arg):
        return is_list_kind(param) and is_list_kind(arg)  # items are not inspected
    if arg in INTEGERS:
        return param in INTEGERS or param in FLOATS
    a, p = TYPES.get(arg), TYPES.get(param)
    if a is not None and p is not None and "value_type" not in (a.kind, p.kind):
        return param in passes_as(a)
    return False


def accepts(params, positional: list, keywords: dict) -> bool:
    """Whether an overload with `params` takes arguments of these kinds
    (every parameter is required)."""
    if len(positional) > len(params):
        return False
    named = {p.keyword: p.kind for p in params[len(positional):]}
    if set(keywords) != set(named):
        return False
    return (all(takes(p.kind, k) for p, k in zip(params, positional))
            and all(takes(named[w], k) for w, k in keywords.items()))


def route(trial: list, index: int):
    """(overload reached, by keyword) for the sweep's arguments of
    `trial[index]`, `trial` being the parameter lists in trial order.

    The arguments go by position unless an earlier overload takes them; then
    by keyword, if that reaches `index`. When neither does, the overload that
    takes them by position is the one the call must reach."""
    params = trial[index]
    kinds = [p.kind for p in params]
    first = next(j for j, o in enumerate(trial) if accepts(o, kinds, {}))
    if first == index:
        return index, False
    by_name = {p.keyword: p.kind for p in params}
    if next(j for j, o in enumerate(trial) if accepts(o, [], by_name)) == index:
        return index, True
    return first, False


# ---- the cases -----------------------------------------------------------------

@dataclasses.dataclass(frozen=True)
class Call:
    """One member call: `target` is the member the case is for, `member` the
    one the call must reach on `owner`'s interop class (they differ only when
    the trial order lets an earlier overload take the arguments)."""
    id: str
    type: object            # the described type whose wrapper is called
    owner: object           # the described type whose interop class answers
    target: str
    member: str
    py: str = ""
    params: tuple = ()      # the arguments' parameters (keyword, kind)
    taken_by: tuple = ()    # the parameters of the reached overload
    by_keyword: bool = False
    static: bool = False
    result: Optional[str] = None

    @property
    def note(self) -> str:
        if self.member == self.target:
            return self.id
        return (f"{self.id}: its arguments are taken by the earlier {self.member} "
                f"in the trial order, by position and by keyword")


def method_trial(t, method, static=None) -> list:
    """(owner, method, overload index) in trial order: the method's overloads
    (of one form, for a mixed method), then those of the base type's group
    it names (a base class's or an interface's; those a stated base_from and
    base_count select), and so on."""
    entries = []
    first, count = 0, None
    while True:
        chosen = [(t, method, i) for i, o in enumerate(method.overloads)
                  if static is None or o.static == static]
        entries += chosen[first:None if count is None else first + count]
        if method.base_group is None:
            return entries
        first, count = method.base_from or 0, method.base_count
        method = method.base_method
        t = method.owner


def ctor_calls(t):
    trial = [o.params for o in t.ctors]
    for i, params in enumerate(trial):
        reached, by_keyword = route(trial, i)
        yield Call(f"{t.dotted}.ctor_{i:03d}", t, t, f"ctor_{i:03d}_{t.name}",
                   f"ctor_{reached:03d}_{t.name}", params=tuple(params),
                   taken_by=tuple(trial[reached]), by_keyword=by_keyword)


def method_calls(t, own_only=False):
    for method in t.methods:
        if method.source is not None:
            if not own_only:
                yield from form_calls(t, method.origin, False, None, method.origin.owner)
            continue
        for form in ((False, True) if method.mixed else (None,)):
            yield from form_calls(t, method, own_only, form)


def form_calls(t, method, own_only, form, owner_type=None):
    """The calls of one method, or of one form of a mixed method (the class
    form holds its static overloads, the instance form the others); a row
    taken from an interface runs the interface's group (`owner_type`)."""
    trial = method_trial(owner_type or t, method, form)
    if owner_type is not None:
        own_only = False
    lists = [m.overloads[i].params for _, m, i in trial]
    for position, (owner, m, i) in enumerate(trial):
        if own_only and owner is not t:
            continue
        reached, by_keyword = route(lists, position)
        r_owner, r_method, r_index = trial[reached]
        name = f"call_{i:03d}_{m.name}"
        case = name if owner is t else f"{name}.in_{owner.name}"
        if owner_type is not None:
            case = f"{name}.from_{owner.name}"
        yield Call(f"{t.dotted}.{case}", t, r_owner, name, f"call_{r_index:03d}_{r_method.name}",
                   py=method.py, params=tuple(lists[position]), taken_by=tuple(lists[reached]),
                   by_keyword=by_keyword, static=bool(method.static or form),
                   result=r_method.overloads[r_index].result or r_method.result)


def row_of(p):
    """The row whose function a property row uses: its own, or the
    interface's it is taken from."""
    return p.origin if p.source is not None else p


def getter_calls(t):
    for p in t.props:
        row = row_of(p)
        owner = row.owner if p.source is not None else t
        case = f"get_{p.name}" if p.source is None else f"{p.py}.from_{owner.name}"
        yield Call(f"{t.dotted}.{case}", t, owner, f"get_{row.name}", f"get_{row.name}", py=p.py,
                   result=row.kind)


def setter_calls(t):
    for p in t.props:
        row = row_of(p)
        if not row.read_only:
            owner = row.owner if p.source is not None else t
            case = f"set_{p.name}" if p.source is None else f"{p.py}.from_{owner.name}.set"
            param = Param(p.py, row.set_kind or row.kind)
            yield Call(f"{t.dotted}.{case}", t, owner, f"set_{row.name}", f"set_{row.name}", py=p.py,
                       params=(param,), taken_by=(param,))


def static_calls(t):
    for s in t.statics:
        yield Call(f"{t.dotted}.getsa_{s.name}", t, t, f"getsa_{s.name}", f"getsa_{s.name}", py=s.py,
                   static=True, result=s.kind)


CTORS = [c for t in SWEPT for c in ctor_calls(t)]
METHODS = [c for t in SWEPT for c in method_calls(t)]
GETTERS = [c for t in SWEPT for c in getter_calls(t)]
SETTERS = [c for t in SWEPT for c in setter_calls(t)]
STATICS = [c for t in SWEPT for c in static_calls(t)]
READ_ONLY = [(t, p) for t in SWEPT for p in t.props if row_of(p).read_only]


def sweep(cases):
    """One case per call, named by its id. A failing case's frames are
    cleared before pytest keeps its traceback, so that the objects it made
    go at once: the `live` check of the case then passes and that of the
    next case is not disturbed; each failure stands alone."""
    def decorate(test):
        @functools.wraps(test)
        def run(*args, **kwargs):
            try:
                return test(*args, **kwargs)
            except BaseException as error:
                traceback.clear_frames(error.__traceback__)
                raise
        return pytest.mark.parametrize("call", cases, ids=[c.id for c in cases])(run)
    return decorate


# ---- arguments, instances and checks -------------------------------------------

def instance(t):
    """A wrapper of `t` over a new stand-in object whose runtime type is `t`
    (for an interface: a type implementing it), made by the wrapper's cast."""
    if t.kind == "static_class":
        pytest.fail(f"{t.dotted} is a static class: its members must all be static")
    runtime = implementation(t)
    if runtime is None:
        source = kit.new_object(f"Velmor.Sweep.{t.name}Implementation",
                                interfaces=[t.map_key, *supers(t)])
    else:
        source = kit.new_object(runtime.map_key, interfaces=supers(runtime))
    cast = python_type(t)._cast_to(kit.object_wrapper(source))
    assert cast.status == 1 and isinstance(cast.value, python_type(t)), (t.dotted, cast.status)
    return cast.value


def drawing_argument(kind):
    """An argument of one of the drawing module's or a sibling's kinds (the
    presentation description), or None."""
    gravia = importlib.import_module("velmor.gravia")
    values = {"Size": lambda: gravia.Size(3, 4), "SizeF": lambda: gravia.SizeF(3.5, 4.5),
              "PointF": lambda: gravia.PointF(1.5, 2.5), "Color": lambda: gravia.Color.from_argb(1, 2, 3, 4),
              "FontStyle": lambda: gravia.FontStyle.BOLD}
    # (module, Python type, managed type of the stand-in object)
    classes = {"Bitmap": ("velmor.gravia", "Bitmap", "System.Drawing.Bitmap"),
               "Image": ("velmor.gravia", "Bitmap", "System.Drawing.Bitmap"),
               "Graphics": ("velmor.gravia", "Graphics", "System.Drawing.Graphics"),
               "GraphicsPath": ("velmor.gravia.drawing2d", "GraphicsPath", "System.Drawing.Drawing2D.GraphicsPath"),
               "PrinterSettings": ("velmor.gravia.printing", "PrinterSettings",
                                   "System.Drawing.Printing.PrinterSettings"),
               "ImageFormat": ("velmor.gravia.imaging", "ImageFormat", "System.Drawing.Imaging.ImageFormat")}
    siblings = {"FileMode", "FileAccess", "SeekOrigin"}
    if kind in values:
        return values[kind]()
    if kind in classes:
        module, name, managed = classes[kind]
        cls = getattr(importlib.import_module(module), name)
        return cls._cast_to(kit.object_wrapper(kit.new_object(managed))).value
    if kind in siblings:
        e = getattr(importlib.import_module("velmor.vostrin"), kind)
        return list(e)[0]
    return None


def argument(kind):
    if described.DESCRIPTION.name == "revuza" and kind in PRESENTATION_ONLY:
        return drawing_argument(kind)
    if kind in SCALARS:
        return SCALARS[kind][0]
    if is_list_kind(kind) or kind.startswith("enumerable:"):
        return []  # an IEnumerable parameter takes any Python iterable
    if kind == "variant":
        return decimal.Decimal("1.5")  # a value no other kind's converter takes
    if kind == "stream":
        return io.BytesIO(b"sweep")
    if kind == "type":
        return importlib.import_module("velmor.gravia").Brush._type_of()  # a reflection Type
    if kind in ENUMS:
        e = ENUMS[kind]
        name = next((n for n, v in e.members if v != 0), e.members[0][0])
        return getattr(python_enum(e), name)
    t = TYPES.get(kind)
    if t is None:
        pytest.fail(f"the sweep makes no argument of kind '{kind}'")
    if t.kind == "value_type":
        return python_type(t)(*VALUE_ARGUMENTS[kind])
    return instance(t)


@functools.lru_cache(maxsize=None)
def existing_file() -> str:
    """A file the sweep passes where a member reads a file by name (the
    stand-in refuses a missing one, as the managed side does)."""
    import atexit
    import os
    import tempfile
    fd, path = tempfile.mkstemp(prefix="velmor-sweep-")
    os.write(fd, b"sweep")
    os.close(fd)
    atexit.register(os.remove, path)
    return path


def parameter_argument(param):
    if param.kind == "str" and param.keyword == "filename":
        return existing_file()
    return argument(param.kind)


def arguments(call):
    """(args, kwargs) for the call's parameters, and the (parameter, value)
    pairs the reached overload receives."""
    values = [parameter_argument(p) for p in call.params]
    if call.by_keyword:
        by_name = {p.keyword: v for p, v in zip(call.params, values)}
        return (), by_name, [(p, by_name[p.keyword]) for p in call.taken_by]
    return values, {}, list(zip(call.taken_by, values))


def check_reached(call):
    """The logged members of the type's and the owner's interop classes,
    cast members aside, are the one the call must reach."""
    classes = {call.type.interop, call.owner.interop}
    logged = [(c["class"], c["member"]) for c in kit.managed_calls()
              if c["class"] in classes and not c["member"].startswith("btp_")]
    assert logged == [(call.owner.interop, call.member)], call.note


DRAWING_RESULTS = {"Size": "Size", "SizeF": "SizeF", "PointF": "PointF", "Color": "Color",
                   "RectangleF": "RectangleF", "Bitmap": "Bitmap", "Image": "Image",
                   "GraphicsPath": "GraphicsPath"}
VIEW_RESULTS = {"IDisposable": "_IDisposableWrapper", "ICollection": "_IColWrapper",
                "IEnumerable": "_IterableWrapper"}


def stands_for(value, t) -> bool:
    """A result of declared type `t`: an instance of its wrapper type, or of
    a registered class that lists it (an interface result by runtime type)."""
    declared = python_type(t)
    return isinstance(value, declared) or declared in type(value).__dict__.get("_implicit_interfaces", ())


def check_result(kind, value):
    if value is None and (kind in TYPES or kind in DRAWING_RESULTS or kind in VIEW_RESULTS or
                          kind.startswith(("enumerable:", "list:")) or kind == "stream"):
        return  # a null handle
    if kind in DRAWING_RESULTS:
        assert type(value).__name__ == DRAWING_RESULTS[kind], (kind, type(value))
    elif kind in VIEW_RESULTS:
        assert VIEW_RESULTS[kind] in {c.__name__ for c in type(value).__mro__} or \
            VIEW_RESULTS[kind] in {c.__name__ for c in type(value).__dict__.get("_implicit_interfaces", ())}, \
            (kind, type(value))
    elif kind.startswith(("enumerable:", "list:")) or kind == "stream":
        pass  # a collection or stream wrapper, by the runtime type
    elif kind == "void":
        assert value is None
    elif kind in ("obj", "type"):
        pass  # any Python object the managed side builds; a reflection Type of the sibling
    elif kind in SCALARS:
        assert type(value) is SCALARS[kind][1], (kind, value)
    elif kind in ENUMS:
        e = ENUMS[kind]
        cls = python_enum(e)
        assert isinstance(value, int), (kind, value)
        if int(value) in {v for _, v in e.members}:
            assert type(value) is cls, (kind, value)
        else:
            assert type(value) in (cls, int), (kind, value)
    elif kind in TYPES:
        assert stands_for(value, TYPES[kind]), (kind, type(value))
    elif kind.endswith("[]"):
        assert type(value).__name__ == f"_ArrayWrapper_{described.array_id(kind)}", (kind, type(value))
    else:
        pytest.fail(f"the sweep knows no result kind '{kind}'")


def check_stored(properties, key, kind, value):
    """The stand-in's record of an argument it keeps (handles are not kept)."""
    if kind in INTEGERS or kind in ENUMS or kind == "bool":
        assert properties.get(key) == int(value), (key, properties)
    elif kind in FLOATS or kind == "str":
        assert properties.get(key) == value, (key, properties)
    elif kind == "char":
        assert properties.get(key) == ord(value), (key, properties)
    elif kind == "timespan":
        assert properties.get(key) == value // datetime.timedelta(microseconds=1) * 10, (key, properties)
    elif kind == "datetime":
        assert isinstance(properties.get(key), int), (key, properties)  # ticks with the kind
    elif kind in TYPES and TYPES[kind].kind == "value_type":
        fields = {k[len(key) + 1:]: v for k, v in properties.items() if k.startswith(key + ".")}
        assert fields, (key, properties)
        for name, stored in fields.items():
            if hasattr(value, name):
                assert stored == getattr(value, name), (key, name, properties)


def properties_of(wrapper) -> dict:
    return kit.object_info(handle_of(wrapper))["properties"]


# ---- the sweep -----------------------------------------------------------------

@pytest.fixture(scope="module", autouse=True)
def frozen_heap():
    """Every case collects garbage (`live`); the objects that exist before the
    sweep are set aside so that each collection scans only what the cases
    make, which keeps several hundred cases fast."""
    gc.collect()
    gc.freeze()
    yield
    gc.unfreeze()


@functools.lru_cache(maxsize=None)
def replaced() -> frozenset:
    """Members of the presentation assembly whose stand-in rows are written
    by hand (they load, save, count and look up for real); the plain path of
    the sweep does not fit them: their tests go with their types."""
    if described.DESCRIPTION.name != "revuza":
        return frozenset()
    return frozenset(kit.replaced_members("revuza"))


def skip_hand_written(call):
    if (call.owner.interop, call.member) in replaced():
        pytest.skip(f"{call.id}: the stand-in answers {call.member} by hand-written behaviour "
                    f"(it loads, saves, counts or looks up for real), which the plain call of the "
                    f"sweep does not fit; that behaviour is tested in the presentation tests "
                    f"(tests/python/test_revuza_*.py)")


@sweep(CTORS)
def test_constructor(gravia, live, call):
    skip_hand_written(call)
    cls = python_type(call.type)
    args, kwargs, received = arguments(call)
    kit.clear_log()
    made = cls(*args, **kwargs)
    check_reached(call)
    assert type(made) is cls
    stored = properties_of(made)
    assert stored["ctor"] == call.member
    for param, value in received:
        check_stored(stored, described.stored_key(param), param.kind, value)


def answers_unwrappable(call, reach) -> bool:
    """For an object result of an interface no described type implements:
    the stand-in answers a copy of the object itself, whose runtime type
    here is the sweep's own, so no wrapper type fits it. True when that is
    the case and `reach` was checked to reach the member and fail so."""
    if call.result != "obj" or implementation(call.type) is not None:
        return False
    with pytest.raises(TypeError, match="^unknown wrapper type$"):
        reach()
    check_reached(call)
    return True


@sweep(METHODS)
def test_method(gravia, live, call):
    skip_hand_written(call)
    target = python_type(call.type) if call.static else instance(call.type)
    args, kwargs, _ = arguments(call)
    kit.clear_log()
    if answers_unwrappable(call, lambda: getattr(target, call.py)(*args, **kwargs)):
        return
    result = getattr(target, call.py)(*args, **kwargs)
    check_reached(call)
    check_result(call.result, result)
    # A holder gets the value the member wrote back (the stand-in leaves it
    # as it came: the kind's default for an empty holder).
    given = args if not call.by_keyword else [kwargs[p.keyword] for p in call.params]
    for param, holder in zip(call.taken_by, given):
        if param.kind.startswith(HOLDERS):
            assert len(holder) == 1 and not holder[0], (param, holder)


@sweep(GETTERS)
def test_property_get(gravia, live, call):
    skip_hand_written(call)
    target = instance(call.type)
    kit.clear_log()
    if answers_unwrappable(call, lambda: getattr(target, call.py)):
        return
    value = getattr(target, call.py)
    check_reached(call)
    check_result(call.result, value)


@sweep(SETTERS)
def test_property_set(gravia, live, call):
    skip_hand_written(call)
    target = instance(call.type)
    (value,), _, ((param, _),) = arguments(call)
    kit.clear_log()
    setattr(target, call.py, value)
    check_reached(call)
    check_stored(properties_of(target), call.py, param.kind, value)


@sweep(STATICS)
def test_static_member(gravia, live, call):
    skip_hand_written(call)
    kit.clear_log()
    value = getattr(python_type(call.type), call.py)
    check_reached(call)
    check_result(call.result, value)


@pytest.mark.parametrize("t, prop", READ_ONLY, ids=[f"{t.dotted}.{p.py}" for t, p in READ_ONLY])
def test_read_only_property_refuses_assignment(gravia, live, t, prop):
    # The interpreter refuses before any conversion: any value serves.
    target, value = instance(t), 7
    kit.clear_log()
    with pytest.raises(AttributeError):
        setattr(target, prop.py, value)
    assert [c for c in kit.managed_calls() if c["class"] == t.interop] == []


# The presentation collections' item access is tested with their types.
ITEMS = [t for t in SWEPT if t.items is not None and t.layout is None and not t.presentation]
NO_ITEMS = pytest.param(None, marks=pytest.mark.skip(
    reason=f"item protocol: the {described.DESCRIPTION.name} description has no collection class "
           "whose items go through the two plain item members (collections with an item layout "
           "are tested with their types)"))


@pytest.mark.parametrize("t", ITEMS or [NO_ITEMS], ids=[t.dotted for t in ITEMS] or ["none"])
def test_item_protocol(gravia, live, t):
    """Index and slice of a collection class reach its two item members and
    give items of the described kind."""
    source = kit.make_list(argument(t.items), argument(t.items), type_name=t.map_key,
                           interfaces=supers(t))
    collection = python_type(t)._cast_to(kit.object_wrapper(source)).value
    kit.clear_log()
    first, tail = collection[-1], collection[0:2]
    logged = [c["member"] for c in kit.managed_calls() if c["class"] == t.interop]
    assert logged == ["btp_SqGetItem", "btp_SqGetItemNoCheck", "btp_SqGetItemNoCheck"]
    for item in (first, *tail):
        check_result(t.items, item)
    assert len(collection) == collection.length == 2 and type(collection.copy()) is list


def test_every_bound_member_is_swept():
    """The cases of each type name the members its host binds, in order."""
    assert SWEPT
    for t in SWEPT:
        own = [c.target for c in ctor_calls(t)]
        own += sorted((c.target for c in method_calls(t, own_only=True)),
                      key=lambda name: described.bound_members(t).index(name))
        for p in t.props:
            if p.source is None and p.view is None:
                own += [f"get_{p.name}"] + ([] if p.read_only else [f"set_{p.name}"])
        own += [c.target for c in static_calls(t)]
        own += [f"get_{p.name}" for p in t.props if p.view is not None and p.source is None]
        own += t.item_members()
        if t.bind is not None:  # a stated order of the same members
            own = sorted(own, key=described.bound_members(t).index)
        assert own == described.bound_members(t), t.dotted


# ---- the trial model itself, on made-up overloads ------------------------------

def overloads(*texts):
    return [[Param(*p.split()) for p in text.split(", ") if p] for text in texts]


# (overloads in trial order, the one swept, (the one reached, by keyword))
TRIALS = [
    (("a i32", "a f64"), 1, (1, False)),          # a float is no integer
    (("a f64", "b i32"), 1, (1, True)),           # an int is taken as a double; the keyword tells
    (("a f64", "a i32"), 1, (0, False)),          # same keyword: the earlier one takes it
    (("a i32, b str", "a i32"), 1, (1, False)),   # arity tells
    (("a bool", "a i16"), 1, (1, False)),         # a bool is no integer
    (("c Brush", "c SolidBrush"), 1, (0, False)), # a SolidBrush is a Brush
    (("c SolidBrush", "c Brush"), 1, (1, False)),
    (("c Graphics", "c IDeviceContext"), 1, (0, False)),  # its object is a Graphics
    (("c IDeviceContext", "d Graphics"), 1, (1, True)),
    (("c Pen", "c Brush"), 1, (1, False)),
]


@pytest.mark.parametrize("texts, index, expected", TRIALS,
                         ids=[" then ".join(texts) for texts, _, _ in TRIALS])
def test_trial_model(texts, index, expected):
    missing = [name for name in ("Brush", "SolidBrush", "Graphics", "IDeviceContext", "Pen")
               if name not in TYPES]
    if missing:
        pytest.skip(f"the trial model over made-up overloads: they take the drawing module's types, "
                    f"which the {described.DESCRIPTION.name} description does not describe "
                    f"({', '.join(missing)}); it runs in the drawing sweep")
    assert route(overloads(*texts), index) == expected
