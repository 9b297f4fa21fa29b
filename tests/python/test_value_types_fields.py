"""The native value types of velmor.gravia: construction, fields, equality."""
import math
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "levels"))

import value_type_integers  # noqa: E402  (the level check's cases)


@pytest.fixture(scope="module")
def g(gravia):
    return gravia


INT_TYPES = ("Point", "Size", "Rectangle")
ALL_TYPES = ("Point", "PointF", "Size", "SizeF", "Rectangle", "RectangleF", "Color")


@pytest.mark.parametrize("name", ALL_TYPES)
def test_type_object_form(g, name):
    t = getattr(g, name)
    assert t.__name__ == name and t.__module__ == "velmor.gravia"
    assert t.__hash__ is None
    with pytest.raises(TypeError):
        hash(t())
    with pytest.raises(TypeError):
        type("Sub", (t,), {})
    assert repr(t()).startswith(f"<velmor.gravia.{name} object at 0x")
    assert t._velmor_clr_castable_obj is True
    assert not hasattr(t, "_velmor_clr_host")


@pytest.mark.parametrize("make, fields", [
    ("Point()", (0, 0)), ("Point(5)", (5, 5)), ("Point(True)", (1, 1)), ("Point(-3, 7)", (-3, 7)),
    ("Point(Size(3, 4))", (3, 4)),
    ("PointF()", (0.0, 0.0)), ("PointF(1, 2)", (1.0, 2.0)),
    ("Size(Point(3, 4))", (3, 4)), ("Size(1, 2)", (1, 2)),
    ("SizeF(PointF(1.5, 2.5))", (1.5, 2.5)), ("SizeF(SizeF(1, 2))", (1.0, 2.0)),
    ("Rectangle(Point(1, 2), Size(3, 4))", (1, 2, 3, 4)), ("Rectangle(1, 2, 3, 4)", (1, 2, 3, 4)),
    ("RectangleF(PointF(1, 2), SizeF(3, 4))", (1.0, 2.0, 3.0, 4.0)),
    ("RectangleF(1, 2, 3, 4.5)", (1.0, 2.0, 3.0, 4.5)),
])
def test_constructor_forms(g, make, fields):
    value = eval(make, vars(g))
    names = {"Point": "xy", "PointF": "xy", "Size": ("width", "height"),
             "SizeF": ("width", "height")}.get(type(value).__name__, ("x", "y", "width", "height"))
    got = tuple(getattr(value, n) for n in names)
    assert got == fields and [type(f) for f in got] == [type(f) for f in fields]


@pytest.mark.parametrize("make, error, text", [
    ("Point(1, 2, 3)", AttributeError, "0, 1 or 2 arguments is required (3 given)"),
    ("Point(PointF())", TypeError, "integer or \"Size\" is required (got type 'velmor.gravia.PointF')"),
    ("Point(2**31)", OverflowError, "value too big to convert to 'Int32'"),
    ("PointF(1)", AttributeError, "0 or 2 arguments is required (1 given)"),
    ("Size(1, 2, 3)", AttributeError, "0, 1 or 2 arguments is required (3 given)"),
    ("Size(Size())", TypeError, "\"Point\" is required (got type 'velmor.gravia.Size')"),
    ("Size(5)", TypeError, "\"Point\" is required (got type 'int')"),
    ("SizeF(Point())", TypeError,
     "\"SizeF\" or \"PointF\" is required (got type 'velmor.gravia.Point')"),
    ("SizeF(1, 2, 3)", AttributeError, "0, 1 or 2 arguments is required (3 given)"),
    ("Rectangle(1)", AttributeError, "0, 2 or 4 arguments is required (1 given)"),
    ("Rectangle(Size(), Point())", TypeError,
     "\"Point\" and \"Size\" is required (got type 'velmor.gravia.Size and velmor.gravia.Point')"),
    ("RectangleF(Point(), Size())", TypeError,
     "\"PointF\" and \"SizeF\" is required (got type 'velmor.gravia.Point and velmor.gravia.Size')"),
    ("RectangleF(1, 2, 3)", AttributeError,
     "function takes 0 () or 4 (x y width height) arguments (3 given)"),
    ("Color(1, 2)", AttributeError, "0, 3 or 4 arguments is required (2 given)"),
    ("Color(1, 2, 3, 4, 5)", AttributeError, "0, 3 or 4 arguments is required (5 given)"),
    # Keywords are refused (not ignored).
    ("Point(x=5, y=6)", TypeError, "Point() takes no keyword arguments"),
    ("Color(r=1, g=2, b=3)", TypeError, "Color() takes no keyword arguments"),
    ("RectangleF(1, 2, 3, 4, x=1)", TypeError, "RectangleF() takes no keyword arguments"),
])
def test_constructor_errors(g, make, error, text):
    with pytest.raises(error) as raised:
        eval(make, vars(g))
    assert str(raised.value) == text


@pytest.mark.parametrize("make, error", [
    ("Point(1.5, 2)", TypeError), ("Point(2**31, 0)", OverflowError),
    ("PointF('a', 2)", TypeError), ("Rectangle(1, 2, 3, 'x')", TypeError),
    ("Color(256, 0, 0)", OverflowError), ("Color(-1, 0, 0)", OverflowError),
    ("Color(1.0, 0, 0)", TypeError),
])
def test_interpreter_parser_errors(g, make, error):
    with pytest.raises(error):
        eval(make, vars(g))


# The integer fields take what the argument parser of 3.10 and later takes,
# on every level: __index__ counts, an object with only __int__ is refused
# rather than truncated, and the refusals carry the same texts; the floating
# fields take __index__ where there is no __float__.
@pytest.mark.parametrize("make, expected", value_type_integers.CASES,
                         ids=[make for make, _ in value_type_integers.CASES])
def test_integer_fields_on_every_level(g, make, expected):
    value_type_integers.check(g, make, expected)


def test_init_again_overwrites_in_place(g):
    p = g.Point(1, 2)
    p.__init__(7, 8)
    assert (p.x, p.y) == (7, 8)


@pytest.mark.parametrize("type_name, field, value, stored", [
    ("Point", "x", True, 1), ("Point", "x", -2**31, -2**31), ("Size", "width", -1, -1),
    ("Rectangle", "height", 2**31 - 1, 2**31 - 1),
    ("PointF", "x", 3, 3.0), ("SizeF", "height", 1.25, 1.25), ("RectangleF", "y", -0.5, -0.5),
])
def test_setters_store(g, type_name, field, value, stored):
    v = getattr(g, type_name)()
    setattr(v, field, value)
    assert getattr(v, field) == stored and type(getattr(v, field)) is type(stored)


@pytest.mark.parametrize("type_name, field, value, error, text", [
    ("Point", "x", 1.5, TypeError, "integer is required (got type 'float')"),
    ("Point", "x", 2**31, OverflowError, "value too big to convert to 'Int32'"),
    ("Point", "y", 2**32 + 5, OverflowError, "value too big to convert to 'Int32'"),
    ("Size", "height", -2**31 - 1, OverflowError, "value too small to convert to 'Int32'"),
    ("Rectangle", "x", 2**64, OverflowError, "Python int too large to convert to C long"),
    ("PointF", "x", "1", TypeError, "real is required (got type 'str')"),
    ("RectangleF", "width", None, TypeError, "real is required (got type 'NoneType')"),
    ("Rectangle", "location", "PointF", TypeError,
     "\"Point\" is required (got type 'velmor.gravia.PointF')"),
    ("Rectangle", "size", "SizeF", TypeError, "\"Size\" is required (got type 'velmor.gravia.SizeF')"),
    ("RectangleF", "location", "Point", TypeError,
     "\"PointF\" is required (got type 'velmor.gravia.Point')"),
    ("RectangleF", "size", "Size", TypeError, "\"SizeF\" is required (got type 'velmor.gravia.Size')"),
])
def test_setter_errors_keep_the_field(g, type_name, field, value, error, text):
    if isinstance(value, str) and hasattr(g, value):
        value = getattr(g, value)()
    v = getattr(g, type_name)()
    before = getattr(v, field)
    with pytest.raises(error) as raised:
        setattr(v, field, value)
    assert str(raised.value) == text
    assert getattr(v, field) == before


@pytest.mark.parametrize("type_name, field", [
    ("Point", "x"), ("PointF", "y"), ("Rectangle", "location"), ("RectangleF", "size")])
def test_deleting_a_property_is_refused(g, type_name, field):
    with pytest.raises(TypeError, match="^cannot delete attribute$"):
        delattr(getattr(g, type_name)(), field)


@pytest.mark.parametrize("field", ["a", "r", "g", "b", "name", "left", "right"])
def test_read_only_properties(g, field):
    target = g.Color(1, 2, 3) if len(field) == 1 or field == "name" else g.Rectangle()
    with pytest.raises(AttributeError):
        setattr(target, field, 1)


def test_location_and_size_are_copies(g):
    r = g.Rectangle(1, 2, 3, 4)
    first, second = r.location, r.location
    assert first is not second and first == second == g.Point(1, 2)
    first.x = 100
    r.size.width = 100
    assert (r.x, r.width) == (1, 3)
    r.location, r.size = g.Point(5, 6), g.Size(7, 8)
    assert (r.x, r.y, r.width, r.height) == (5, 6, 7, 8)
    rf = g.RectangleF(1, 2, 3, 4)
    assert rf.location == g.PointF(1, 2) and rf.size == g.SizeF(3, 4)


@pytest.mark.parametrize("make, edges", [
    ("Rectangle(1, 2, 3, 4)", (1, 2, 4, 6)),
    ("Rectangle(2**31 - 1, -2**31, 1, -1)", (2**31 - 1, -2**31, -2**31, 2**31 - 1)),
    ("RectangleF(0.5, 1, 2, 3.25)", (0.5, 1.0, 2.5, 4.25)),
])
def test_edges(g, make, edges):
    r = eval(make, vars(g))
    assert (r.left, r.top, r.right, r.bottom) == edges


@pytest.mark.parametrize("a, b, equal", [
    ("Point(1, 2)", "Point(1, 2)", True), ("Point(1, 2)", "Point(2, 1)", False),
    ("Size(1, 2)", "Size(1, 3)", False), ("Rectangle(1, 2, 3, 4)", "Rectangle(1, 2, 3, 4)", True),
    ("PointF(0.0, 1)", "PointF(-0.0, 1)", True),
    ("PointF(float('nan'), 1)", "PointF(float('nan'), 1)", False),
    ("SizeF(1, 2)", "SizeF(1, 2)", True), ("RectangleF(1, 2, 3, 4)", "RectangleF(1, 2, 3, 5)", False),
    # Another type or a tuple is never equal.
    ("Point(1, 2)", "PointF(1, 2)", False), ("Point(1, 2)", "(1, 2)", False),
    ("Size(1, 2)", "Point(1, 2)", False),
])
def test_equality(g, a, b, equal):
    left, right = eval(a, vars(g)), eval(b, vars(g))
    assert (left == right) is equal and (left != right) is (not equal)


def test_nan_is_unequal_to_itself_and_ordering_is_refused(g):
    p = g.PointF(math.nan, 0)
    assert p != p
    with pytest.raises(TypeError):
        g.Point() < g.Point()


def test_empty_gives_zero_values(g):
    for name in ALL_TYPES[:-1]:
        t = getattr(g, name)
        assert t.empty() == t() and t.empty() is not t.empty()
