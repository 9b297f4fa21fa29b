"""Array-valued properties of the drawing classes (pen patterns, blends,
gradient colours, path points, encoder parameters, codec signatures): what
each setter hands the managed property setter for a list, a tuple, an array
object and None, how the managed side reads the items back through the
read-back table, the errors of refused values and items, and the round trip
through the stand-in (the getter gives back what the setter was given)."""
import dataclasses
import gc
import importlib
import sys

import pytest

import described
import velmor_standin as kit
from managed_collections import handle_of

TYPES = {t.name: t for t in described.types()}


@dataclasses.dataclass(frozen=True)
class Prop:
    type: str      # described type
    py: str        # Python name
    name: str      # managed name (set_<name>)
    array: str     # generic array of the value

    @property
    def described(self):
        return TYPES[self.type]

    def __str__(self):
        return f"{self.type}.{self.py}"


PROPS = [
    Prop("Pen", "dash_pattern", "DashPattern", "FCB07591"),
    Prop("Pen", "compound_array", "CompoundArray", "FCB07591"),
    Prop("Blend", "factors", "Factors", "FCB07591"),
    Prop("Blend", "positions", "Positions", "FCB07591"),
    Prop("ColorBlend", "colors", "Colors", "ADFCB9C9"),
    Prop("ColorBlend", "positions", "Positions", "FCB07591"),
    Prop("LinearGradientBrush", "linear_colors", "LinearColors", "ADFCB9C9"),
    Prop("PathGradientBrush", "surround_colors", "SurroundColors", "ADFCB9C9"),
    Prop("PathData", "points", "Points", "2A1D6ECF"),
    Prop("EncoderParameters", "param", "Param", "91E140D8"),
    Prop("ImageCodecInfo", "signature_masks", "SignatureMasks", "8A028265"),
    Prop("ImageCodecInfo", "signature_patterns", "SignaturePatterns", "8A028265"),
]
BY_NAME = {str(p): p for p in PROPS}

# The list reader of each element in the read-back table (its sequence
# reader is 18 entries further on).
LIST_ENTRY = {"FCB07591": 15, "ADFCB9C9": 2, "2A1D6ECF": 6, "91E140D8": 4, "8A028265": 0}


def python_type(t):
    return getattr(importlib.import_module(t.module.name), t.name)


def instance(type_name):
    """A wrapper of the described type over a new stand-in object of it."""
    t = TYPES[type_name]
    cast = python_type(t)._cast_to(kit.object_wrapper(kit.new_object(t.map_key)))
    assert cast.status == 1, type_name
    return cast.value


def items_of(gravia, array):
    """Two elements of the array's element type that the element converter takes."""
    if array == "FCB07591":
        return [1.0, 2.5]
    if array == "ADFCB9C9":
        return [gravia.Color.red, gravia.Color(10, 20, 30)]
    if array == "2A1D6ECF":
        return [gravia.PointF(1.5, 2.5), gravia.PointF(-1.0, 0.0)]
    if array == "91E140D8":
        return [instance("EncoderParameter"), instance("EncoderParameter")]
    return [b"ab", bytearray(b"\x00c")]


def comparable(item):
    """An element as it can be compared after the round trip: managed objects
    by their object id, byte arrays by their bytes."""
    if isinstance(item, (bytes, bytearray)):
        return bytes(item)
    if type(item).__name__ == "EncoderParameter":
        return ("object", kit.handle_id(handle_of(item)))
    return item


def set_calls(prop):
    """(member, args) of the logged calls of the property's interop class."""
    t = prop.described
    return [(c["member"], c["args"]) for c in kit.managed_calls() if c["class"] == t.interop]


def read_back():
    return [(r["entry"], r["index"], r["status"]) for r in kit.generic_readback()]


def object_text(wrapper):
    return f"#{kit.handle_id(handle_of(wrapper))}"


@pytest.fixture(autouse=True)
def clean_record(gravia):
    kit.clear_generic_readback()
    yield
    kit.clear_generic_readback()


FORMS = ["list", "tuple", "array"]


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("prop", PROPS, ids=str)
def test_setter_reaches_managed_setter(gravia, live, prop, form):
    """The value reaches set_<Name> as a list (kind 2), a sequence (kind 3) or
    the array's handle; list and tuple items are read through the element's
    list or sequence reader, each once, in order; the getter then gives the
    elements back as the closed array type, and no item is left referenced."""
    target = instance(prop.type)
    items = items_of(gravia, prop.array)
    if form == "array":
        source = instance(prop.type)
        setattr(source, prop.py, items)
        value = getattr(source, prop.py)
        arg = f"ref:{object_text(value)}"
    else:
        value = list(items) if form == "list" else tuple(items)
        arg = "py" if form == "list" else "seq"
    held = [value, *items]
    counts = [sys.getrefcount(x) for x in held]
    kit.clear_generic_readback()
    kit.clear_log()

    setattr(target, prop.py, value)

    assert set_calls(prop) == [(f"set_{prop.name}", f"{object_text(target)}, {arg}")]
    entry = {"list": LIST_ENTRY[prop.array], "tuple": LIST_ENTRY[prop.array] + 18}.get(form)
    assert read_back() == ([] if entry is None else [(entry, i, 0) for i in range(len(items))])
    got = getattr(target, prop.py)
    assert type(got).__name__ == f"_ArrayWrapper_{prop.array}"
    assert [comparable(x) for x in got] == [comparable(x) for x in items]
    del got
    gc.collect()
    assert [sys.getrefcount(x) for x in held] == counts


@pytest.mark.parametrize("prop", PROPS, ids=str)
def test_none_passes_a_null_array(gravia, live, prop):
    target = instance(prop.type)
    setattr(target, prop.py, items_of(gravia, prop.array))
    kit.clear_generic_readback()
    kit.clear_log()
    setattr(target, prop.py, None)
    assert set_calls(prop) == [(f"set_{prop.name}", f"{object_text(target)}, ref:None")]
    assert read_back() == []
    assert getattr(target, prop.py) is None


@pytest.mark.parametrize("prop", PROPS, ids=str)
def test_deletion_is_refused_before_any_managed_call(gravia, live, prop):
    target = instance(prop.type)
    kit.clear_log()
    with pytest.raises(TypeError, match="^cannot delete attribute$"):
        delattr(target, prop.py)
    assert set_calls(prop) == []


# property, value (made from the module), error message, the read-back call
# that refused an item (None: the converter refused the value before the call)
REFUSED = [
    ("PathGradientBrush.surround_colors", lambda g: [g.Color.red, None],
     "^argument should be Color, not 'NoneType'$", (2, 1, -1)),
    ("ColorBlend.colors", lambda g: (g.Color.red, 5), "^argument should be Color, not 'int'$", (20, 1, -1)),
    ("Pen.dash_pattern", lambda g: [1.0, "x"], "^can't build 'Single' from 'str'$", (15, 1, -1)),
    ("Blend.factors", lambda g: ("x",), "^can't build 'Single' from 'str'$", (33, 0, -1)),
    ("PathData.points", lambda g: "ab", "^argument should be PointF, not 'str'$", (24, 0, -1)),
    ("EncoderParameters.param", lambda g: [5], "^can't build EncoderParameter value from 'int'$", (4, 0, -1)),
    ("ImageCodecInfo.signature_masks", lambda g: [b"a", 1], r"^can't build byte\[\] from 'int'$", (0, 1, -1)),
    ("PathData.points", lambda g: 5, "^can't build Array value from 'int'$", None),
    ("Pen.compound_array", lambda g: {1.0: 2.0}, "^can't build Array value from 'dict'$", None),
    # bytes are a sequence of ints, not a byte array
    ("ImageCodecInfo.signature_patterns", lambda g: b"ab", r"^can't build byte\[\] from 'int'$", (18, 0, -1)),
]


@pytest.mark.parametrize("name,make,message,refusal", REFUSED,
                         ids=[f"{r[0]}-{i}" for i, r in enumerate(REFUSED)])
def test_refused_value_or_item(gravia, live, name, make, message, refusal):
    """A value no converter takes fails before the managed call; an item the
    element reader refuses fails the managed call: the managed side takes the
    reader's error and throws, which arrives as RuntimeError carrying the
    reader's text. The property keeps what it had."""
    prop = BY_NAME[name]
    target = instance(prop.type)
    before = items_of(gravia, prop.array)[:1]
    setattr(target, prop.py, before)
    value = make(gravia)
    kit.clear_generic_readback()
    kit.clear_log()
    if refusal is not None:
        message = r"^Proxy error\(System\.ArgumentException\): TypeError: " + message[1:]
    with pytest.raises(TypeError if refusal is None else RuntimeError, match=message):
        setattr(target, prop.py, value)
    if refusal is None:
        assert set_calls(prop) == [] and read_back() == []
    else:
        assert [member for member, _ in set_calls(prop)] == [f"set_{prop.name}"]
        assert read_back()[-1] == refusal
    assert [comparable(x) for x in getattr(target, prop.py)] == [comparable(x) for x in before]
