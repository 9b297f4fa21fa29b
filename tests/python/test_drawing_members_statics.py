"""Static properties, static methods and static classes: Brushes, Pens,
SystemBrushes, SystemPens, SystemColors, ColorTranslator and
BufferedGraphicsManager."""
import re

import pytest

import description_data
import velmor_standin as kit

ROOT = description_data.modules()["velmor.gravia"]
STATICS = {t["name"]: t.get("statics", []) for t in ROOT["type"]}
BRUSHES = "WrpNs_System.WrpNs_Drawing.WrpCs_Brushes_30B03D40"
TRANSLATOR = "WrpNs_System.WrpNs_Drawing.WrpCs_ColorTra_634B8567"




def snake(name):
    return re.sub(r"(?<=[a-z])(?=[A-Z])", "_", name).lower()


@pytest.mark.parametrize("owner, count, result, first, last", [
    ("Brushes", 141, "Brush", "transparent", "yellow_green"),
    ("Pens", 141, "Pen", "transparent", "yellow_green"),
    ("SystemBrushes", 33, "Brush", "active_border", "window_text"),
    ("SystemPens", 33, "Pen", "active_border", "window_text"),
    ("SystemColors", 33, "Color", "active_border", "window_text"),
])
def test_every_static_name_resolves(gravia, live, owner, count, result, first, last):
    names = STATICS[owner]
    assert len(names) == count
    assert (names[0][0], names[-1][0]) == (first, last)
    t = getattr(gravia, owner)
    descriptors = [n for n, v in vars(t).items() if type(v) is gravia._FieldDescrType]
    assert descriptors == [py for py, _ in names]
    for py, managed in names:
        assert py == snake(managed)
        value = getattr(t, py)
        assert type(value) is getattr(gravia, result)
        assert not hasattr(t, managed)
        del value


@pytest.mark.parametrize("owner, order", [
    ("SystemBrushes", ["control", "control_light_light", "control_light", "control_dark",
                       "control_dark_dark", "control_text"]),
    ("SystemPens", ["control", "control_text", "control_dark", "control_dark_dark", "control_light",
                    "control_light_light"]),
    ("SystemColors", ["control", "control_dark", "control_dark_dark", "control_light",
                      "control_light_light", "control_text"]),
])
def test_declaration_orders_are_kept(gravia, owner, order):
    names = [n for n in vars(getattr(gravia, owner)) if n in order]
    assert names == order


def test_static_brush_is_the_declared_class(gravia, live, monkeypatch):
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{BRUSHES}|getsa_Red=System.Drawing.SolidBrush")
    red = gravia.Brushes.red
    assert type(red) is gravia.Brush
    assert str(red) == "System.Drawing.SolidBrush"
    cast = gravia.SolidBrush._cast_as(red)
    assert cast.status == 1 and type(cast.value) is gravia.SolidBrush
    del red, cast


def test_null_static_result_is_none(gravia, live, monkeypatch):
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{BRUSHES}|getsa_Blue=<null>")
    assert gravia.Brushes.blue is None


def test_two_reads_are_distinct_and_call_anew(gravia, live):
    kit.clear_log()
    first, second = gravia.Pens.red, gravia.Pens.red
    assert first is not second
    assert [c["member"] for c in kit.managed_calls()] == ["getsa_Red", "getsa_Red"]
    colors = gravia.SystemColors.window, gravia.SystemColors.window
    assert colors[0] is not colors[1] and colors[0] == colors[1]
    del first, second


@pytest.mark.parametrize("owner", ["Brushes", "Pens", "SystemBrushes", "SystemPens", "SystemColors",
                                   "ColorTranslator", "BufferedGraphicsManager"])
def test_static_classes(gravia, live, owner):
    t = getattr(gravia, owner)
    with pytest.raises(TypeError) as raised:
        t()
    assert str(raised.value) == "type has no available constructor"
    assert t._cast_to(5).status == 0 and t._cast_to(5).value is None
    assert t._cast_as(gravia.Pens.red).status == 0
    assert t._is_assignable(gravia.Pens.red) is False
    with pytest.raises(TypeError) as raised:
        t._reinterpret_obj(5)
    assert str(raised.value) == f"cannot convert from  'int' to 'velmor.gravia.{owner}'"
    assert t._type_of() is not None


@pytest.mark.parametrize("owner, name", [("Brushes", "red"), ("Pens", "red"),
                                         ("SystemColors", "window")])
def test_assignment_fails(gravia, owner, name):
    with pytest.raises(TypeError):
        setattr(getattr(gravia, owner), name, None)


@pytest.mark.parametrize("owner, result", [("SystemBrushes", "Brush"), ("SystemPens", "Pen")])
def test_from_system_color(gravia, live, owner, result):
    t = getattr(gravia, owner)
    for value in (t.from_system_color(gravia.Color.red), t.from_system_color(c=gravia.Color.red)):
        assert type(value) is getattr(gravia, result)
    with pytest.raises(TypeError) as raised:
        t.from_system_color(color=gravia.Color.red)
    assert str(raised.value) == "function missing required argument 'c' (pos 1)"
    with pytest.raises(TypeError) as raised:
        t.from_system_color(1)
    assert str(raised.value) == "argument should be Color, not 'int'"


class TestColorTranslator:
    @pytest.mark.parametrize("method, args, member, logged", [
        ("to_win32", ("red",), "call_000_ToWin32", None),
        ("to_ole", ("red",), "call_000_ToOle", None),
        ("from_ole", (7,), "call_000_FromOle", "7"),
        ("from_win32", (-3,), "call_000_FromWin32", "-3"),
        ("from_html", ("#ff0000",), "call_000_FromHtml", "'#ff0000'"),
        ("from_html", (None,), "call_000_FromHtml", "None"),
        ("to_html", ("red",), "call_000_ToHtml", None),
    ])
    def test_each_method_reaches_its_member(self, gravia, live, method, args, member, logged):
        args = tuple(gravia.Color.red if a == "red" else a for a in args)
        kit.clear_log()
        result = getattr(gravia.ColorTranslator, method)(*args)
        call = [c for c in kit.managed_calls() if c["class"] == TRANSLATOR][-1]
        assert call["member"] == member
        if logged is not None:
            assert call["args"] == logged
        expected = {"to": int, "fr": gravia.Color}[method[:2]] if method != "to_html" else str
        assert type(result) is expected

    @pytest.mark.parametrize("call, message", [
        (lambda g: g.ColorTranslator.from_win32(win32_color=1),
         "function missing required argument 'win_32_color' (pos 1)"),
        (lambda g: g.ColorTranslator.from_ole(1.5), "can't build 'Int32' from 'float'"),
        (lambda g: g.ColorTranslator.from_html(5), "can't build String from 'int'"),
        (lambda g: g.ColorTranslator.to_ole(None), "argument should be Color, not 'NoneType'"),
    ])
    def test_argument_errors(self, gravia, call, message):
        with pytest.raises(TypeError) as raised:
            call(gravia)
        assert str(raised.value) == message


def test_buffered_graphics_manager_current(gravia, live):
    assert type(gravia.BufferedGraphicsManager.current) is gravia.BufferedGraphicsContext


GATE_PROBE = """
    import gc
    import velmor.gravia as g
    def outcome(call):
        try:
            value = call()
            return ["ok", type(value).__name__]
        except TypeError as e:
            return [str(e), str(e.__cause__) if e.__cause__ is not None else None]
    before = kit.live_handles()
    result["calls"] = {key: outcome(call) for key, call in {
        "pens": lambda: g.Pens.red,
        "pens_type_of": lambda: g.Pens._type_of(),
        "pens_cast_to": lambda: g.Pens._cast_to(5).status,
        "system_brushes": lambda: g.SystemBrushes.control,
        "from_system_color": lambda: g.SystemBrushes.from_system_color(g.Color.red),
        "brushes": lambda: g.Brushes.red,
    }.items()}
    gc.collect()
    result["leaked"] = kit.live_handles() - before
"""


def binding(cls, member):
    return (f"While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Gravia)' type, "
            f"an error occurred - Method '{member}' not found (error=-2146233069)")


@pytest.mark.parametrize("missing, expected", [
    (("WrpNs_System.WrpNs_Drawing.WrpCs_Pens_409718E3", "getsa_Red"), {
        "pens": "own", "pens_type_of": "own", "pens_cast_to": ["ok", "int"],
        "system_brushes": ["ok", "Brush"], "from_system_color": ["ok", "Brush"], "brushes": ["ok", "Brush"]}),
    (("WrpNs_System.WrpNs_Drawing.WrpCs_Brush_2E8C6935", "call_000_Clone"), {
        "pens": ["ok", "Pen"], "pens_type_of": ["ok", "Type"], "pens_cast_to": ["ok", "int"],
        "system_brushes": "own", "from_system_color": "own", "brushes": "own"}),
])
def test_static_getters_consult_the_gates(missing, expected):
    from startup import start
    report = start(after="import velmor_standin as kit\n" + __import__("textwrap").dedent(GATE_PROBE),
                   missing=[("WrpInterop.Velmor.Gravia",) + missing])
    assert report["ok"], report
    text = binding(*missing)
    for key, want in expected.items():
        assert report["calls"][key] == ([text, None] if want == "own" else want), key
    assert report["leaked"] == 0
