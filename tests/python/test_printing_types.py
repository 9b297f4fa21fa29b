"""The printing and design types where the member sweep cannot reach: the
overload trials of Margins and PrinterUnitConvert.convert with real
results, the collections nested in PrinterSettings and the category-name
collection against stored items (index, slice, key and operator rules,
read-only slots), string-array arguments, enumeration results and the
managed classes that print documents and controllers call."""
import ctypes

import pytest

import velmor_standin as kit
from managed_collections import GRAVIA, handle_of, object_id
from native_calls import capsule_name, capsule_table

PRINTING = "WrpNs_System.WrpNs_Drawing.WrpNs_Printing."
UNIT_CONVERT = PRINTING + "WrpCs_PrinterU_A0C2CDC5"
MARGINS = PRINTING + "WrpCs_Margins_52C8E7D5"
MARGINS_CONVERTER = PRINTING + "WrpCs_MarginsC_12CAAF17"
PRINT_DOCUMENT = PRINTING + "WrpCs_PrintDoc_49C28745"
PRINT_CONTROLLER = PRINTING + "WrpCs_PrintCon_A295A969"
STANDARD_CONTROLLER = PRINTING + "WrpCs_Standard_B906A70F"
PREVIEW_CONTROLLER = PRINTING + "WrpCs_PreviewP_585F5C14"
CATEGORY_NAMES = "WrpNs_System.WrpNs_Drawing.WrpNs_Design.WrpCs_Category_1D6B641E"
COLLECTION_CLASSES = {
    "PaperSourceCollection": PRINTING + "WrpCs_PaperSou_C2539E82",
    "PaperSizeCollection": PRINTING + "WrpCs_PaperSiz_FA590A4C",
    "PrinterResolutionCollection": PRINTING + "WrpCs_PrinterR_29353478",
    "StringCollection": PRINTING + "WrpCs_StringCo_D4AAC971",
}
COLLECTION_INTERFACES = ("System.Collections.ICollection", "System.Collections.IEnumerable")
READ_ONLY_INTERFACES = ("System.Collections.ReadOnlyCollectionBase",) + COLLECTION_INTERFACES


@pytest.fixture(scope="module")
def printing(gravia):
    import velmor.gravia.printing as module

    return module


@pytest.fixture(scope="module")
def design(gravia):
    import velmor.gravia.design as module

    return module


def calls_of(cls, items=False):
    """(member, args) of the logged calls of one interop class; the cast
    members aside unless they are the item members."""
    return [(c["member"], c["args"]) for c in kit.managed_calls() if c["class"] == cls
            and (not c["member"].startswith("btp_") or (items and "SqGetItem" in c["member"]))]



def full_name(t) -> str:
    return f"{t.__module__}.{t.__qualname__}"


# ---- Margins -----------------------------------------------------------------

@pytest.mark.parametrize("args, kwargs, member, logged", [
    ((), {}, "ctor_000_Margins", ""),
    ((1, 2, 3, 4), {}, "ctor_001_Margins", "1, 2, 3, 4"),
    ((), {"bottom": 4, "top": 3, "right": 2, "left": 1}, "ctor_001_Margins", "1, 2, 3, 4"),
    ((1, 2), {"bottom": 4, "top": 3}, "ctor_001_Margins", "1, 2, 3, 4"),
], ids=["none", "positional", "keywords", "mixed"])
def test_margins_constructor_trial(printing, live, args, kwargs, member, logged):
    kit.clear_log()
    margins = printing.Margins(*args, **kwargs)
    assert calls_of(MARGINS) == [(member, logged)]
    if member == "ctor_001_Margins":
        assert (margins.left, margins.right, margins.top, margins.bottom) == (1, 2, 3, 4)


NO_ARGUMENTS = "function takes at most 0 arguments (4 given)"


@pytest.mark.parametrize("args, kwargs, messages", [
    ((1, 2, 3), {}, ["function takes at most 0 arguments (3 given)",
                     "function missing required argument 'bottom' (pos 4)"]),
    ((), {"left": 1, "right": 2, "top": 3},
     ["function takes at most 0 keyword arguments (3 given)",
      "function missing required argument 'bottom' (pos 4)"]),
    ((True, 2, 3, 4), {}, [NO_ARGUMENTS, "can't build 'Int32' from 'bool'"]),
    ((1.0, 2, 3, 4), {}, [NO_ARGUMENTS, "can't build 'Int32' from 'float'"]),
    ((2**31, 2, 3, 4), {}, [NO_ARGUMENTS, "value too big to convert to 'Int32'"]),
], ids=["three", "three-keywords", "bool", "float", "too-big"])
def test_margins_refusals_list_both_trials(printing, live, args, kwargs, messages):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        printing.Margins(*args, **kwargs)
    assert raised.value.args == (messages,)
    assert calls_of(MARGINS) == []


def test_margins_refuse_an_enumeration_member_as_an_integer(printing, live):
    with pytest.raises(TypeError) as raised:
        printing.Margins(printing.PrinterUnit.DISPLAY, 2, 3, 4)
    assert raised.value.args == ([NO_ARGUMENTS, "can't build 'Int32' from 'PrinterUnit'"],)


# ---- PrinterUnitConvert.convert ------------------------------------------------

class Real(float):
    pass


class Whole(int):
    pass


FIELDS = {"Point": ("x", "y"), "Size": ("width", "height"), "Rectangle": ("x", "y", "width", "height"),
          "Margins": ("left", "right", "top", "bottom")}


def fields(value):
    """A convert result as plain data: the number, or the fields of the value
    or margins."""
    names = FIELDS.get(type(value).__name__)
    return value if names is None else tuple(getattr(value, n) for n in names)


# (id, value maker, from unit, to unit, member reached, logged value, result
# type name, result fields). Units per inch: DISPLAY 100, THOUSANDTHS 1000,
# HUNDREDTHS_MM 2540, TENTHS_MM 254; integers round halves to even.
CONVERT_CASES = [
    ("float", lambda g, p: 1.0, "DISPLAY", "HUNDREDTHS_OF_A_MILLIMETER",
     "call_000_Convert", "1", "float", 25.4),
    ("float-subclass", lambda g, p: Real(2.5), "TENTHS_OF_A_MILLIMETER", "DISPLAY",
     "call_000_Convert", "2.5", "float", 2.5 * 100 / 254),
    # An exact int is a Double argument too, and that overload comes first.
    ("int", lambda g, p: 3, "DISPLAY", "THOUSANDTHS_OF_AN_INCH",
     "call_000_Convert", "3", "float", 30.0),
    ("int-beyond-32-bits", lambda g, p: 2**40, "DISPLAY", "DISPLAY",
     "call_000_Convert", "1099511627776", "float", 2.0**40),
    # Beyond 64 bits too, as float(int) converts it.
    ("int-beyond-64-bits", lambda g, p: 2**70, "DISPLAY", "DISPLAY",
     "call_000_Convert", "1.1805916207174113e+21", "float", 2.0**70),
    ("point", lambda g, p: g.Point(25, 40), "THOUSANDTHS_OF_AN_INCH", "DISPLAY",
     "call_002_Convert", "{25,40}", "Point", (2, 4)),
    ("size", lambda g, p: g.Size(3, 7), "DISPLAY", "THOUSANDTHS_OF_AN_INCH",
     "call_003_Convert", "{3,7}", "Size", (30, 70)),
    ("rectangle", lambda g, p: g.Rectangle(1, 2, 3, 4), "DISPLAY", "HUNDREDTHS_OF_A_MILLIMETER",
     "call_004_Convert", "{1,2,3,4}", "Rectangle", (25, 51, 76, 102)),
    ("margins", lambda g, p: p.Margins(1, 2, 3, 4), "DISPLAY", "THOUSANDTHS_OF_AN_INCH",
     "call_005_Convert", "#{id}", "Margins", (10, 20, 30, 40)),
    ("none", lambda g, p: None, "DISPLAY", "THOUSANDTHS_OF_AN_INCH",
     "call_005_Convert", "null", "NoneType", None),
]


@pytest.mark.parametrize("by_keyword", [False, True], ids=["positional", "keywords"])
@pytest.mark.parametrize("case", CONVERT_CASES, ids=[c[0] for c in CONVERT_CASES])
def test_convert_routes_each_value_form_and_gives_its_result(gravia, printing, live, case,
                                                             by_keyword):
    _, make, source, target, member, logged, result_type, expected = case
    unit = printing.PrinterUnit
    value = make(gravia, printing)
    from_unit, to_unit = getattr(unit, source), getattr(unit, target)
    kit.clear_log()
    if by_keyword:
        result = printing.PrinterUnitConvert.convert(to_unit=to_unit, value=value, from_unit=from_unit)
    else:
        result = printing.PrinterUnitConvert.convert(value, from_unit, to_unit)
    value_text = logged.format(id=object_id(value)) if result_type == "Margins" else logged
    assert calls_of(UNIT_CONVERT) == [(member, f"{value_text}, {int(from_unit)}, {int(to_unit)}")]
    assert type(result).__name__ == result_type
    assert fields(result) == pytest.approx(expected)
    if result_type == "Margins":
        assert result is not value and object_id(result) != object_id(value)


def refused(name):
    """The six trial messages for a value no overload takes."""
    return [f"can't build 'Double' from '{name}'", f"can't build 'Int32' from '{name}'",
            f"argument should be Point, not '{name}'", f"argument should be Size, not '{name}'",
            f"argument should be Rectangle, not '{name}'", f"can't build Margins value from '{name}'"]


# (id, arguments maker, the six messages)
REFUSED_CASES = [
    ("bool", lambda g, p, u: (True, u.DISPLAY, u.DISPLAY), refused("bool")),
    ("pointf", lambda g, p, u: (g.PointF(1, 2), u.DISPLAY, u.DISPLAY), refused("velmor.gravia.PointF")),
    ("sizef", lambda g, p, u: (g.SizeF(1, 2), u.DISPLAY, u.DISPLAY), refused("velmor.gravia.SizeF")),
    ("tuple", lambda g, p, u: ((1, 2), u.DISPLAY, u.DISPLAY), refused("tuple")),
    ("int-subclass", lambda g, p, u: (Whole(3), u.DISPLAY, u.DISPLAY), refused("Whole")),
    # Beyond the double range: the interpreter's own overflow, one message of the list.
    ("int-beyond-double", lambda g, p, u: (3 * 2**1023, u.DISPLAY, u.DISPLAY),
     ["int too large to convert to float", "Python int too large to convert to C long"]
     + refused("int")[2:]),
    ("enumeration-member", lambda g, p, u: (u.DISPLAY, u.DISPLAY, u.DISPLAY), refused("PrinterUnit")),
    ("other-wrapper", lambda g, p, u: (p.MarginsConverter(), u.DISPLAY, u.DISPLAY),
     refused("velmor.gravia.printing.MarginsConverter")),
    ("int-unit", lambda g, p, u: (1.0, 0, u.DISPLAY),
     ["can't build PrinterUnit value from 'int'"] + refused("float")[1:]),
    ("int-to-unit", lambda g, p, u: (g.Point(1, 2), u.DISPLAY, 1),
     refused("velmor.gravia.Point")[:2] + ["can't build PrinterUnit value from 'int'"]
     + refused("velmor.gravia.Point")[3:]),
]


@pytest.mark.parametrize("case", REFUSED_CASES, ids=[c[0] for c in REFUSED_CASES])
def test_convert_refusal_lists_all_six_trials(gravia, printing, live, case):
    _, make, messages = case
    args = make(gravia, printing, printing.PrinterUnit)
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        printing.PrinterUnitConvert.convert(*args)
    assert raised.value.args == (messages,)
    assert calls_of(UNIT_CONVERT) == []


@pytest.mark.parametrize("make, member, throw, text", [
    # The managed overflow of a converted field.
    (lambda g: g.Point(2**30, 0), "call_002_Convert", False,
     "Proxy error(System.OverflowException): Arithmetic operation resulted in an overflow."),
    # An int, which the Int32 overload would take as well.
    (lambda g: 3, "call_000_Convert", True, "Proxy error(System.ArgumentException): refused"),
], ids=["overflow", "configured-throw"])
def test_convert_does_not_retry_after_a_managed_error(gravia, printing, live, make, member, throw, text):
    unit = printing.PrinterUnit
    value = make(gravia)
    if throw:
        kit.set_throw(GRAVIA, UNIT_CONVERT, member, "System.ArgumentException", "refused")
    try:
        kit.clear_log()
        with pytest.raises(RuntimeError) as raised:
            printing.PrinterUnitConvert.convert(value, unit.DISPLAY, unit.HUNDREDTHS_OF_A_MILLIMETER)
    finally:
        kit.clear_throw()
    assert str(raised.value) == text
    assert [m for m, _ in calls_of(UNIT_CONVERT)] == [member]


def test_printer_unit_convert_cannot_be_called(printing, live):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        printing.PrinterUnitConvert()
    assert str(raised.value) == "type has no available constructor"
    assert calls_of(UNIT_CONVERT) == []


@pytest.mark.parametrize("name", ["MarginsConverter", "PaperSource", "PrinterResolution",
                                  "PrintDocument", "PrintEventArgs", "PrinterSettings",
                                  "StandardPrintController", "PreviewPrintController"])
def test_no_argument_constructors_refuse_an_argument(printing, live, name):
    with pytest.raises(TypeError) as raised:
        getattr(printing, name)(1)
    assert str(raised.value) == "function takes at most 0 arguments (1 given)"


# ---- enumeration results ---------------------------------------------------------

# (type, property, stored value, the enumeration's member or None for a
# value without one, which comes back as the plain int)
ENUM_RESULTS = [
    ("PaperSize", "kind", 9, "A4"), ("PaperSize", "kind", 48, None),
    ("PaperSource", "kind", 257, "CUSTOM"), ("PaperSource", "kind", 12, None),
    ("PrinterResolution", "kind", -4, "HIGH"), ("PrinterResolution", "kind", 5, None),
    ("PrinterSettings", "duplex", -1, "DEFAULT"), ("PrinterSettings", "duplex", 0, None),
    ("PrinterSettings", "print_range", 4194304, "CURRENT_PAGE"), ("PrinterSettings", "print_range", 3, None),
]


@pytest.mark.parametrize("type_name, prop, stored, member", ENUM_RESULTS,
                         ids=[f"{t}.{p}={v}" for t, p, v, _ in ENUM_RESULTS])
def test_enumeration_results_keep_the_managed_value(printing, live, type_name, prop, stored, member):
    target = getattr(printing, type_name)()
    kit.set_property(handle_of(target), prop, stored)
    value = getattr(target, prop)
    if member is None:
        assert type(value) is int and value == stored
    else:
        enum = type(value)
        assert value is getattr(enum, member) and enum.__module__ == "velmor.gravia.printing"


# ---- the collections nested in PrinterSettings -----------------------------------

NESTED = list(COLLECTION_CLASSES)


@pytest.mark.parametrize("name", NESTED)
def test_nested_collections_hang_on_printer_settings_only(printing, live, name):
    nested = getattr(printing.PrinterSettings, name)
    assert full_name(nested) == f"velmor.gravia.printing.PrinterSettings.{name}"
    assert not hasattr(printing, name)
    capsule = getattr(printing, f"_C_APIT_PrinterSettings+{name}")
    assert capsule_name(capsule) == f"velmor.gravia.printing._C_APIT_PrinterSettings+{name}"
    # Entry 0 converts arguments (the message has the nested name alone),
    # entry 1 wraps a handle as the nested type.
    table = capsule_table(capsule)
    convert = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(ctypes.c_void_p))(table[0])
    with pytest.raises(TypeError) as raised:
        convert("x", ctypes.byref(ctypes.c_void_p()))
    assert str(raised.value) == f"can't build {name} value from 'str'"
    wrap = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(table[1])
    made = wrap(kit.new_object(f"System.Drawing.Printing.PrinterSettings+{name}"))
    assert type(made) is nested


ELEMENTS = {
    "PaperSourceCollection": lambda p: [p.PaperSource() for _ in range(3)],
    "PaperSizeCollection": lambda p: [p.PaperSize(n, i, i + 1) for i, n in enumerate("abc")],
    "PrinterResolutionCollection": lambda p: [p.PrinterResolution() for _ in range(3)],
    "StringCollection": lambda p: ["a", "b\u00e9", "\U0001F600"],
}


def identity(item):
    """What tells items apart: a string itself, a wrapper's managed object."""
    if item is None or isinstance(item, str):
        return item
    return object_id(item)


@pytest.fixture(params=NESTED)
def collection(request, printing, live):
    """(collection of three stored items, their identities, its interop class)."""
    name = request.param
    items = ELEMENTS[name](printing)
    nested = getattr(printing.PrinterSettings, name)
    source = kit.make_list(*items, type_name=f"System.Drawing.Printing.PrinterSettings+{name}",
                           interfaces=COLLECTION_INTERFACES)
    wrapper = nested._cast_to(kit.object_wrapper(source)).value
    return wrapper, [identity(i) for i in items], COLLECTION_CLASSES[name]


def item_indexes(cls, member):
    return [int(args.split(", ")[1]) for m, args in calls_of(cls, items=True) if m == member]


@pytest.mark.parametrize("key, asked", [(0, 0), (2, 2), (-1, 2), (-3, 0), (True, 1)])
def test_collection_index(collection, key, asked):
    wrapper, expected, cls = collection
    kit.clear_log()
    item = wrapper[key]
    assert identity(item) == expected[asked]
    assert item_indexes(cls, "btp_SqGetItem") == [asked]


@pytest.mark.parametrize("key, asked, message", [
    (3, [3], "list index out of range"),
    (-4, [-1], "list index out of range"),     # handed on; the managed member refuses it
    (2**32, [], "list index out of range"),
    (-2**32, [], "list index out of range"),
    (2**100, [], None),                         # the interpreter's own index error
])
def test_collection_index_out_of_range(collection, key, asked, message):
    wrapper, _, cls = collection
    kit.clear_log()
    with pytest.raises(IndexError) as raised:
        wrapper[key]
    if message is not None:
        assert str(raised.value) == message
    assert item_indexes(cls, "btp_SqGetItem") == asked


@pytest.mark.parametrize("key, picked", [
    (slice(None, None, -1), [2, 1, 0]), (slice(1, None), [1, 2]), (slice(None, None, 2), [0, 2]),
    (slice(-2, None), [1, 2]), (slice(5, 1), []), (slice(1, 1), []), (slice(2, 0, -1), [2, 1]),
])
def test_collection_slices_are_lists(collection, key, picked):
    wrapper, expected, cls = collection
    kit.clear_log()
    part = wrapper[key]
    assert type(part) is list and [identity(i) for i in part] == [expected[i] for i in picked]
    assert item_indexes(cls, "btp_SqGetItemNoCheck") == picked
    assert item_indexes(cls, "btp_SqGetItem") == []


@pytest.mark.parametrize("key, error, message", [
    (slice(None, None, 0), ValueError, "slice step cannot be zero"),
    ("a", TypeError, "list indices must be integers or slices, not str"),
    (1.0, TypeError, "list indices must be integers or slices, not float"),
    (None, TypeError, "list indices must be integers or slices, not NoneType"),
])
def test_collection_refuses_other_keys(collection, key, error, message):
    wrapper, _, cls = collection
    kit.clear_log()
    with pytest.raises(error) as raised:
        wrapper[key]
    assert str(raised.value) == message
    assert calls_of(cls, items=True) == []


def test_collection_operators_give_lists(collection):
    wrapper, expected, _ = collection
    tail = object()
    results = {
        "copy": (wrapper.copy(), expected),
        "+": (wrapper + [tail], expected + [tail]),
        "* 2": (wrapper * 2, expected * 2),
        "2 *": (2 * wrapper, expected * 2),
        "* 1": (wrapper * 1, expected),
        "* 0": (wrapper * 0, []),
    }
    for name, (got, want) in results.items():
        assert type(got) is list, name
        assert [i if i is tail else identity(i) for i in got] == want, name
    assert len(wrapper) == wrapper.length == 3


def test_collection_has_no_item_assignment_or_deletion(collection):
    wrapper, _, cls = collection
    name = full_name(type(wrapper))
    kit.clear_log()
    with pytest.raises(TypeError) as assigned:
        wrapper[0] = wrapper[0]
    with pytest.raises(TypeError) as sliced:
        wrapper[0:1] = []
    with pytest.raises(TypeError) as deleted:
        del wrapper[0]
    assert str(assigned.value) == str(sliced.value) == f"'{name}' object does not support item assignment"
    assert str(deleted.value) == f"'{name}' object doesn't support item deletion"
    assert item_indexes(cls, "btp_SqGetItem") == [0]  # the right-hand side only


def test_string_collection_items_come_back_as_built(printing, live):
    """No conversion on the native side: whatever object the managed member
    builds is the item."""
    items = ["a", "", "\U0001F600", 5, None, 2.5]
    source = kit.make_list(*items, type_name="System.Drawing.Printing.PrinterSettings+StringCollection",
                           interfaces=COLLECTION_INTERFACES)
    wrapper = printing.PrinterSettings.StringCollection._cast_to(kit.object_wrapper(source)).value
    by_index = [wrapper[i] for i in range(len(items))]
    assert by_index == wrapper[:] == items
    assert [type(i) for i in by_index] == [type(i) for i in items]


def test_a_stored_null_element_comes_back_as_none(printing, live):
    size = printing.PaperSize()
    source = kit.make_list(size, None, type_name="System.Drawing.Printing.PrinterSettings+PaperSizeCollection",
                           interfaces=COLLECTION_INTERFACES)
    wrapper = printing.PrinterSettings.PaperSizeCollection._cast_to(kit.object_wrapper(source)).value
    assert wrapper[1] is None and wrapper[-1:] == [None]
    assert type(wrapper[0]) is printing.PaperSize


# ---- array arguments ---------------------------------------------------------------

# (id, collection, argument maker, logged array argument or the TypeError text)
ARRAY_ARGUMENTS = [
    ("strings-none", "StringCollection", lambda p: None, "ref:None"),
    ("strings-list", "StringCollection", lambda p: ["a", "b"], "py"),
    ("strings-tuple", "StringCollection", lambda p: ("a", "b"), "seq"),
    ("strings-range", "StringCollection", lambda p: range(2), "refused: seq"),  # ints are no strings
    ("strings-str", "StringCollection", lambda p: "ab", "can't build Array value from 'str'"),
    ("strings-empty-str", "StringCollection", lambda p: "", "can't build Array value from 'str'"),
    ("strings-dict", "StringCollection", lambda p: {"a": 1}, "can't build Array value from 'dict'"),
    ("strings-generator", "StringCollection", lambda p: (s for s in "ab"),
     "can't build Array value from 'generator'"),
    ("strings-set", "StringCollection", lambda p: {"a"}, "can't build Array value from 'set'"),
    ("sizes-none", "PaperSizeCollection", lambda p: None, "ref:None"),
    ("sizes-list", "PaperSizeCollection", lambda p: [p.PaperSize()], "py"),
    ("sizes-tuple", "PaperSizeCollection", lambda p: (p.PaperSize(),), "seq"),
    ("sizes-int", "PaperSizeCollection", lambda p: 5, "can't build Array value from 'int'"),
]


@pytest.mark.parametrize("name, make, expected", [c[1:] for c in ARRAY_ARGUMENTS],
                         ids=[c[0] for c in ARRAY_ARGUMENTS])
def test_collection_constructor_array_argument(printing, live, name, make, expected):
    nested = getattr(printing.PrinterSettings, name)
    value = make(printing)
    kit.clear_log()
    if expected.startswith("can't"):
        with pytest.raises(TypeError) as raised:
            nested(value)
        assert raised.value.args == (expected,)
        assert calls_of(COLLECTION_CLASSES[name]) == []
    elif expected.startswith("refused: "):
        # The managed side reads the items back and refuses one of the wrong kind.
        with pytest.raises(RuntimeError, match=r"System\.ArgumentException.*can't build String from 'int'"):
            nested(value)
        assert calls_of(COLLECTION_CLASSES[name]) == [(f"ctor_000_{name}", expected[len("refused: "):])]
    else:
        made = nested(value)
        assert type(made) is nested
        assert calls_of(COLLECTION_CLASSES[name]) == [(f"ctor_000_{name}", expected)]


@pytest.mark.parametrize("value, expected", [
    (["x"], "py"), (("x",), "seq"),
    ("x", "can't build Array value from 'str'"), ({"x": 1}, "can't build Array value from 'dict'"),
])
def test_copy_to_string_array_argument(printing, design, live, value, expected):
    targets = [(printing.PrinterSettings.StringCollection(None), COLLECTION_CLASSES["StringCollection"]),
               (design.CategoryNameCollection(None), CATEGORY_NAMES)]
    for target, cls in targets:
        kit.clear_log()
        if expected.startswith("can't"):
            with pytest.raises(TypeError) as raised:
                target.copy_to(value, 0)
            assert raised.value.args == (expected,)
            assert calls_of(cls) == []
        else:
            target.copy_to(value, 1)
            assert calls_of(cls) == [("call_000_CopyTo", f"#{object_id(target)}, {expected}, 1")]


# ---- the category-name collection ----------------------------------------------

@pytest.fixture
def names(design, live):
    source = kit.make_list("n1", "n2", "n3", type_name="System.Drawing.Design.CategoryNameCollection",
                           interfaces=READ_ONLY_INTERFACES)
    return design.CategoryNameCollection._cast_to(kit.object_wrapper(source)).value


def test_category_names_read_as_a_sequence(gravia, names):
    assert isinstance(names, gravia._wrpgen._interop._RoColBaseWrapper)
    assert (names[0], names[-3], names[True]) == ("n1", "n1", "n2")
    assert (names[::-1], names[5:1]) == (["n3", "n2", "n1"], [])
    assert (names + ["z"], names * 2, names.copy()) == (
        ["n1", "n2", "n3", "z"], ["n1", "n2", "n3"] * 2, ["n1", "n2", "n3"])
    assert len(names) == names.length == 3
    assert "n2" in names and "n4" not in names and names.count("n1") == 1
    assert list(names) == ["n1", "n2", "n3"]


@pytest.mark.parametrize("key, error, message", [
    (3, IndexError, "list index out of range"), (-4, IndexError, "list index out of range"),
    (2**32, IndexError, "list index out of range"), (slice(None, None, 0), ValueError, "slice step cannot be zero"),
    ("a", TypeError, "list indices must be integers or slices, not str"),
    (1.5, TypeError, "list indices must be integers or slices, not float"),
])
def test_category_names_refused_keys(names, key, error, message):
    with pytest.raises(error) as raised:
        names[key]
    assert str(raised.value) == message


def test_category_names_are_read_only(names):
    kit.clear_log()
    with pytest.raises(TypeError) as assigned:
        names[0] = "x"
    with pytest.raises(TypeError) as sliced:
        names[0:1] = ["x"]
    with pytest.raises(TypeError) as deleted:
        del names[0]
    assert (str(assigned.value) == str(sliced.value)
            == "'velmor.gravia.design.CategoryNameCollection' object does not support item assignment")
    assert str(deleted.value) == "'velmor.gravia.design.CategoryNameCollection' object doesn't support item deletion"
    assert calls_of(CATEGORY_NAMES, items=True) == []
    assert names[:] == ["n1", "n2", "n3"]


FIRST_REFUSED = "can't build CategoryNameCollection value from '{}'"
SECOND_REFUSED = "can't build Array value from '{}'"


@pytest.mark.parametrize("make, expected", [
    (lambda names: None, ("ctor_000_CategoryNameCollection", "null")),
    (lambda names: names, ("ctor_000_CategoryNameCollection", "#{id}")),
    (lambda names: ["a", "b"], ("ctor_001_CategoryNameCollection", "py")),
    (lambda names: ("a", "b"), ("ctor_001_CategoryNameCollection", "seq")),
    (lambda names: "ab", "str"),
    (lambda names: {"a": 1}, "dict"),
    (lambda names: 5, "int"),
], ids=["none", "collection", "list", "tuple", "str", "dict", "int"])
def test_category_names_constructor_trial(design, names, make, expected):
    value = make(names)
    kit.clear_log()
    if isinstance(expected, str):
        with pytest.raises(TypeError) as raised:
            design.CategoryNameCollection(value)
        assert raised.value.args == ([FIRST_REFUSED.format(expected), SECOND_REFUSED.format(expected)],)
        assert calls_of(CATEGORY_NAMES) == []
    else:
        made = design.CategoryNameCollection(value)
        member, args = expected
        assert type(made) is design.CategoryNameCollection
        assert calls_of(CATEGORY_NAMES) == [(member, args.format(id=object_id(names)))]


def test_category_names_index_of_takes_a_string_or_none(names):
    kit.clear_log()
    assert names.index_of("n2") == 0 and names.index_of(None) == 0
    with pytest.raises(TypeError) as raised:
        names.index_of(1)
    assert str(raised.value) == "can't build String from 'int'"
    handle = f"#{object_id(names)}"
    assert calls_of(CATEGORY_NAMES) == [("call_000_IndexOf", f"{handle}, 'n2'"),
                                        ("call_000_IndexOf", f"{handle}, None")]


# ---- print documents and controllers ------------------------------------------

def set_to(name, make):
    def action(printing, document):
        value = make(printing)
        kit.clear_log()
        setattr(document, name, value)
    return action


def get(name):
    def action(printing, document):
        kit.clear_log()
        getattr(document, name)
    return action


def call(name):
    def action(printing, document):
        kit.clear_log()
        getattr(document, name)()
    return action


DOCUMENT_MEMBERS = [
    ("print", call("print"), "call_000_Print", ""),
    ("get-document-name", get("document_name"), "get_DocumentName", ""),
    ("set-document-name", set_to("document_name", lambda p: "doc"), "set_DocumentName", ", 'doc'"),
    ("set-document-name-none", set_to("document_name", lambda p: None), "set_DocumentName", ", None"),
    ("get-default-page-settings", get("default_page_settings"), "get_DefaultPageSettings", ""),
    ("set-default-page-settings", set_to("default_page_settings", lambda p: None),
     "set_DefaultPageSettings", ", null"),
    ("get-print-controller", get("print_controller"), "get_PrintController", ""),
    ("set-print-controller", set_to("print_controller", lambda p: None), "set_PrintController", ", null"),
    ("get-printer-settings", get("printer_settings"), "get_PrinterSettings", ""),
    ("set-printer-settings", set_to("printer_settings", lambda p: None), "set_PrinterSettings", ", null"),
    ("get-origin-at-margins", get("origin_at_margins"), "get_OriginAtMargins", ""),
    ("set-origin-at-margins", set_to("origin_at_margins", lambda p: True), "set_OriginAtMargins", ", true"),
]


@pytest.mark.parametrize("action, member, rest", [c[1:] for c in DOCUMENT_MEMBERS],
                         ids=[c[0] for c in DOCUMENT_MEMBERS])
def test_print_document_members_reach_its_own_class(printing, live, action, member, rest):
    document = printing.PrintDocument()
    action(printing, document)
    own = [(c["class"], c["member"], c["args"]) for c in kit.managed_calls()
           if c["class"].startswith(PRINTING) and not c["member"].startswith("btp_")]
    assert own == [(PRINT_DOCUMENT, member, f"#{object_id(document)}{rest}")]


def test_print_document_with_block_disposes_and_propagates(printing, live):
    document = printing.PrintDocument()
    kit.clear_log()
    with pytest.raises(KeyError):
        with document as entered:
            assert entered is document
            raise KeyError("inside")
    disposed = [c["args"] for c in kit.managed_calls() if c["member"] == "Dispose"]
    assert disposed == [f"#{object_id(document)}"]
    assert kit.object_info(handle_of(document))["properties"]["dispose_count"] == 1


# (controller maker, the class its step methods reach, the class of is_preview)
CONTROLLERS = {
    "standard": (lambda p, d: p.StandardPrintController(), STANDARD_CONTROLLER, PRINT_CONTROLLER),
    "preview": (lambda p, d: p.PreviewPrintController(), PREVIEW_CONTROLLER, PREVIEW_CONTROLLER),
    "from-document": (lambda p, d: d.print_controller, PRINT_CONTROLLER, PRINT_CONTROLLER),
}


@pytest.mark.parametrize("kind", CONTROLLERS)
def test_controller_steps_reach_the_class_of_their_wrapper(printing, live, kind):
    make, steps, preview = CONTROLLERS[kind]
    document = printing.PrintDocument()
    run_args = printing.PrintEventArgs()
    controller = make(printing, document)
    assert isinstance(controller, printing.PrintController)
    handles = f"#{object_id(controller)}, #{object_id(document)}, #{object_id(run_args)}"
    kit.clear_log()
    controller.on_start_print(document, run_args)
    controller.on_end_print(e=run_args, document=document)
    controller.is_preview
    logged = [(c["class"], c["member"], c["args"]) for c in kit.managed_calls()
              if c["class"].startswith(PRINTING) and not c["member"].startswith("btp_")]
    assert logged == [(steps, "call_000_OnStartPrint", handles), (steps, "call_000_OnEndPrint", handles),
                      (preview, "get_IsPreview", f"#{object_id(controller)}")]


def test_string_collection_keeps_the_strings_it_is_made_of(printing, live):
    strings = printing.PrinterSettings.StringCollection(["a", "b"])
    assert len(strings) == 2 and list(strings) == ["a", "b"] and strings[1] == "b"
    assert strings.add("c") == 2 and list(strings) == ["a", "b", "c"]
    assert list(printing.PrinterSettings.StringCollection(("x",))) == ["x"]
    assert len(printing.PrinterSettings.StringCollection(None)) == 0
    with pytest.raises(RuntimeError, match=r"System\.ArgumentException.*can't build String from 'int'"):
        printing.PrinterSettings.StringCollection([1, 2])
