"""Ink shapes: an ink shape arriving as an Ink (a graphical object and a
shape), its views, traces and points as generic arrays, brushes with their
drawing colour and size, and the gates the interface takes from the
interfaces it repeats."""
import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
SHAPES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeCol_7370CA72"
ISHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShape_E4915DEF"
INK = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Ink.WrpCs_Ink_D40F6136"


@pytest.fixture
def ink(r, monkeypatch):
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPES}|call_000_AddAutoShape=Velmor.Revuza.Ink.Ink")
    shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    yield shapes[0]
    del p, shapes


def test_an_ink_shape_is_a_graphical_object(r, ink):
    assert type(ink) is r.ink.Ink
    assert isinstance(ink, r.GraphicalObject) and isinstance(ink, r.Shape)
    ink.name = "ink"
    assert ink.name == "ink" and ink.frame is not None and ink.x == 1.0
    view = ink.as_i_graphical_object
    assert type(view) is r.ink.Ink and view == ink
    assert type(ink.as_i_shape) is r.ink.Ink
    del view


def test_traces_and_points_are_new_arrays(r, ink, revuza_object, monkeypatch):
    traces = ink.traces
    assert type(traces).__name__ == "_ArrayWrapper_F4EF5B53" and list(traces) == []
    assert ink.traces is not traces
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{INK}|get_Traces=<null>")
    assert ink.traces is None
    trace = revuza_object("Velmor.Revuza.Ink.InkTrace")
    assert type(trace) is r.ink.InkTrace
    assert type(trace.points).__name__ == "_ArrayWrapper_2A1D6ECF" and list(trace.points) == []
    assert type(trace.brush) is r.ink.InkBrush
    del traces, trace


def test_brush_colour_and_size_through_the_drawing_values(r, gravia, revuza_object):
    brush = revuza_object("Velmor.Revuza.Ink.InkBrush")
    brush.color = gravia.Color.from_argb(1, 2, 3, 4)
    brush.size = gravia.SizeF(1.5, 2.5)
    assert brush.color.to_argb() == gravia.Color.from_argb(1, 2, 3, 4).to_argb()
    assert brush.color is not brush.color
    assert (brush.size.width, brush.size.height) == (1.5, 2.5)
    kit.clear_log()
    with pytest.raises(TypeError, match=r"^argument should be SizeF, not 'tuple'$"):
        brush.size = (1, 2)
    with pytest.raises(TypeError, match=r"^argument should be Color, not 'int'$"):
        brush.color = 1
    assert kit.managed_calls() == []
    assert brush.size.width == 1.5
    del brush


def test_iink_repeats_its_interfaces_rows(r):
    props = [n for n, v in vars(r.ink.IInk).items() if type(v).__name__ == "getset_descriptor"]
    assert len(props) == 39 and props[:5] == ["traces", "as_i_graphical_object", "shape_lock",
                                              "graphical_object_lock", "as_i_shape"]
    methods = [n for n in vars(r.ink.IInk) if n in ("get_thumbnail", "write_as_svg", "add_placeholder",
                                                    "remove_placeholder", "get_base_placeholder")]
    assert len(methods) == 5
    for name in ("IInkBrush", "IInkTrace"):
        assert "_additional_interfaces" not in vars(getattr(r.ink, name))
    for name in ("IInk", "IInkBrush", "IInkTrace", "Ink", "InkBrush", "InkTrace"):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(r.ink, name)()


def test_a_broken_shape_host_closes_ink_but_not_traces():
    code = """
import velmor.revuza as r
for t in (r.ink.IInk, r.ink.Ink, r.ink.InkTrace, r.ink.InkBrush):
    try:
        t._type_of()
        print(t.__name__, "ok")
    except TypeError as e:
        print(t.__name__, e, e.__cause__ is not None)
"""
    out = run(code, missing=[(ASM, ISHAPE, "get_Hidden")])
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0] == lines[1].replace("Ink ", "IInk ", 1) == \
        "IInk one or more refereced type is not initialized True"
    assert lines[2:] == ["InkTrace ok", "InkBrush ok"]
