"""Methods of Point, Size, Rectangle and their F forms, through the stand-in."""
import pytest

import velmor_standin as kit

GRAVIA = "WrpInterop.Velmor.Gravia"
POINT = "WrpNs_System.WrpNs_Drawing.WrpCs_Point_DC6A195F"
RECT = "WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_D94E3781"


@pytest.fixture(scope="module")
def g(gravia):
    return gravia


@pytest.mark.parametrize("call, result", [
    ("Point.add(Point(1, 2), Size(3, 4))", "Point(4, 6)"),
    ("Point.subtract(pt=Point(1, 2), sz=Size(3, 4))", "Point(-2, -2)"),
    ("Point.ceiling(PointF(1.2, -1.5))", "Point(2, -1)"),
    ("Point.truncate(PointF(1.7, -1.7))", "Point(1, -1)"),
    ("Point.round(PointF(2.5, 3.5))", "Point(2, 4)"),
    ("Point(9, 9).add(Point(1, 2), Size(3, 4))", "Point(4, 6)"),  # the instance is ignored
    ("PointF.add(PointF(1, 2), Size(1, 1))", "PointF(2, 3)"),
    ("PointF.add(PointF(1, 2), SizeF(0.5, 0.5))", "PointF(1.5, 2.5)"),
    ("PointF.subtract(PointF(1, 2), SizeF(0.5, 0.5))", "PointF(0.5, 1.5)"),
    ("Size.add(Size(1, 2), Size(3, 4))", "Size(4, 6)"),
    ("Size.subtract(sz1=Size(1, 2), sz2=Size(3, 4))", "Size(-2, -2)"),
    ("Size.ceiling(SizeF(0.1, 0.9))", "Size(1, 1)"),
    ("Size.round(value=SizeF(0.4, 1.6))", "Size(0, 2)"),
    ("SizeF.add(SizeF(1, 2), SizeF(0.5, 0.5))", "SizeF(1.5, 2.5)"),
    ("SizeF(2.0, 3.0).to_point_f()", "PointF(2.0, 3.0)"),
    ("SizeF(2.9, 3.1).to_size()", "Size(2, 3)"),
    ("Rectangle.from_ltrb(1, 2, 4, 6)", "Rectangle(1, 2, 3, 4)"),
    ("RectangleF.from_ltrb(left=0.5, top=1, right=2, bottom=3)", "RectangleF(0.5, 1, 1.5, 2)"),
    ("Rectangle.union(Rectangle(0, 0, 1, 1), Rectangle(2, 2, 1, 1))", "Rectangle(0, 0, 3, 3)"),
    ("RectangleF.union(a=RectangleF(0, 0, 1, 1), b=RectangleF(2, 2, 1, 1))",
     "RectangleF(0, 0, 3, 3)"),
    ("Rectangle.inflate(Rectangle(1, 2, 3, 4), 1, 2)", "Rectangle(0, 0, 5, 8)"),
    ("RectangleF.inflate(rect=RectangleF(1, 2, 3, 4), x=0.5, y=0.5)", "RectangleF(0.5, 1.5, 4, 5)"),
    ("Rectangle.intersect(Rectangle(0, 0, 4, 4), Rectangle(2, 2, 4, 4))", "Rectangle(2, 2, 2, 2)"),
    ("Rectangle.intersect(Rectangle(0, 0, 1, 1), Rectangle(5, 5, 1, 1))", "Rectangle()"),
    ("Rectangle.ceiling(RectangleF(0.5, 0.5, 1.5, 1.5))", "Rectangle(1, 1, 2, 2)"),
    ("Rectangle.truncate(RectangleF(0.5, 0.5, 1.5, 1.5))", "Rectangle(0, 0, 1, 1)"),
    ("Rectangle.round(RectangleF(0.4, 0.6, 1.5, 2.5))", "Rectangle(0, 1, 2, 2)"),
    ("Rectangle(0, 0, 4, 4).contains(1, 1)", "True"),
    ("Rectangle(0, 0, 4, 4).contains(Point(4, 1))", "False"),
    ("Rectangle(0, 0, 4, 4).contains(rect=Rectangle(1, 1, 2, 2))", "True"),
    ("RectangleF(0, 0, 4, 4).contains(3.5, 0.5)", "True"),
    ("RectangleF(0, 0, 4, 4).contains(pt=PointF(4.5, 0))", "False"),
    ("Rectangle(0, 0, 4, 4).intersects_with(Rectangle(3, 3, 2, 2))", "True"),
    ("RectangleF(0, 0, 1, 1).intersects_with(RectangleF(1, 1, 1, 1))", "False"),
    ("Point().is_empty", "True"), ("Point(0, 1).is_empty", "False"),
    ("SizeF(0, 0).is_empty", "True"), ("Rectangle(0, 0, 0, 0).is_empty", "True"),
    ("RectangleF(1, 1, 0, 5).is_empty", "True"), ("Size(-1, 0).is_empty", "False"),
])
def test_managed_results(g, call, result):
    got, expected = eval(call, vars(g)), eval(result, vars(g))
    assert type(got) is type(expected) and got == expected


@pytest.mark.parametrize("make, call, fields, member", [
    # The managed methods change the value; the change is kept (ruling 15).
    ("Point(1, 2)", "offset(3, 4)", (4, 6), "call_000_Offset"),
    ("Point(1, 2)", "offset(p=Point(-1, -1))", (0, 1), "call_001_Offset"),
    ("Rectangle(1, 2, 3, 4)", "offset(Point(1, 1))", (2, 3, 3, 4), "call_000_Offset"),
    ("Rectangle(1, 2, 3, 4)", "offset(x=1, y=-1)", (2, 1, 3, 4), "call_001_Offset"),
    ("Rectangle(1, 2, 3, 4)", "inflate(1, 1)", (0, 1, 5, 6), "call_000_Inflate"),
    ("Rectangle(1, 2, 3, 4)", "inflate(width=1, height=0)", (0, 2, 5, 4), "call_000_Inflate"),
    ("Rectangle(1, 2, 3, 4)", "inflate(Size(1, 1))", (0, 1, 5, 6), "call_001_Inflate"),
    ("RectangleF(1, 2, 3, 4)", "inflate(x=0.5, y=0.5)", (0.5, 1.5, 4, 5), "call_000_Inflate"),
    ("RectangleF(1, 2, 3, 4)", "inflate(size=SizeF(1, 1))", (0, 1, 5, 6), "call_001_Inflate"),
    ("Rectangle(0, 0, 4, 4)", "intersect(Rectangle(2, 2, 4, 4))", (2, 2, 2, 2),
     "call_000_Intersect"),
    ("RectangleF(0, 0, 4, 4)", "offset(pos=PointF(0.5, 0.5))", (0.5, 0.5, 4, 4),
     "call_000_Offset"),
])
def test_instance_methods_change_the_value(g, make, call, fields, member):
    value = eval(make, vars(g))
    kit.clear_log()
    assert eval(f"value.{call}", dict(vars(g), value=value)) is None
    names = ("x", "y") if len(fields) == 2 else ("x", "y", "width", "height")
    assert tuple(getattr(value, n) for n in names) == fields
    assert member in [c["member"] for c in kit.managed_calls()]


def test_mixed_methods_are_descriptors(g):
    r = g.Rectangle(1, 2, 3, 4)
    assert type(g.Rectangle.__dict__["inflate"]).__name__ == "_MixMethodDescrType"
    assert type(g.RectangleF.__dict__["intersect"]).__name__ == "_MixMethodDescrType"
    # An instance never reaches the static form.
    with pytest.raises(TypeError) as raised:
        r.inflate(g.Rectangle(), 1, 1)
    assert len(raised.value.args[0]) == 2
    assert not hasattr(g.RectangleF, "ceiling")


@pytest.mark.parametrize("call, messages", [
    ("PointF.add(PointF(), 1)",
     ["argument should be Size, not 'int'", "argument should be SizeF, not 'int'"]),
    ("Point().offset(1.5, 2)",
     ["can't build 'Int32' from 'float'", "function takes at most 1 argument (2 given)"]),
    ("Rectangle().contains('a')",
     ["can't build 'Int32' from 'str'", "argument should be Point, not 'str'",
      "argument should be Rectangle, not 'str'"]),
    ("Rectangle().inflate()",
     ["function missing required argument 'width' (pos 1)",
      "function missing required argument 'size' (pos 1)"]),
])
def test_overload_trial_lists_every_message(g, call, messages):
    with pytest.raises(TypeError) as raised:
        eval(call, vars(g))
    assert raised.value.args == (messages,)


@pytest.mark.parametrize("call, text", [
    ("Size.add(SizeF(), SizeF())", "argument should be Size, not 'velmor.gravia.SizeF'"),
    ("Size.round(Size())", "argument should be SizeF, not 'velmor.gravia.Size'"),
    ("Point.round(Point())", "argument should be PointF, not 'velmor.gravia.Point'"),
    ("Rectangle.union(Rectangle(), None)", "argument should be Rectangle, not 'NoneType'"),
    ("Rectangle.from_ltrb(1, 2, 3, 2**31)", "value too big to convert to 'Int32'"),
])
def test_single_signature_errors(g, call, text):
    with pytest.raises((TypeError, OverflowError)) as raised:
        eval(call, vars(g))
    assert str(raised.value) == text


def test_receiver_and_arguments_reach_the_member_as_copies(g):
    kit.clear_log()
    g.Point.add(g.Point(1, 2), g.Size(3, 4))
    calls = [c for c in kit.managed_calls() if c["member"] == "call_000_Add"]
    assert calls[-1]["class"] == POINT and calls[-1]["args"] == "{1,2}, {3,4}, ptr"


def test_a_managed_exception_becomes_runtime_error(g):
    kit.set_throw(GRAVIA, RECT, "call_000_Union", "System.OverflowException", "too big")
    try:
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.OverflowException\): too big$"):
            g.Rectangle.union(g.Rectangle(), g.Rectangle())
        r = g.Rectangle(1, 2, 3, 4)
        kit.set_throw(GRAVIA, RECT, "call_000_Inflate", "System.Exception", "no")
        with pytest.raises(RuntimeError):
            r.inflate(1, 1)
        assert (r.x, r.width) == (1, 3)  # nothing is stored after a failed call
    finally:
        kit.clear_throw()
