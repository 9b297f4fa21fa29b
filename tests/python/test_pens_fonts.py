"""Pens, string formats, fonts, font families, system fonts and texture
brushes where the member sweep cannot reach: which constructor and overload
each argument form reaches (from the call log) and what the stand-in kept
of it, the full message lists of refused calls, int arguments for Single
parameters and the refusal of combined enumeration values, the by-reference
holder of get_tab_stops, float-array round trips, enumeration results
without a member, fresh wrappers from static reads, managed errors that end
a call, property deletion and disposal in `with`."""
import math

import pytest

import velmor_standin as kit
from managed_collections import GRAVIA, handle_of, object_id, ref, stored

DRAWING = "WrpNs_System.WrpNs_Drawing."
PEN = DRAWING + "WrpCs_Pen_337548DB"
STRING_FORMAT = DRAWING + "WrpCs_StringFo_FE6DFA8E"
FONT = DRAWING + "WrpCs_Font_238358F8"
FONT_FAMILY = DRAWING + "WrpCs_FontFami_3D48B6B2"
SYSTEM_FONTS = DRAWING + "WrpCs_SystemFo_BDC8800F"
TEXTURE_BRUSH = DRAWING + "WrpCs_TextureB_F9278296"
FLOAT_ARRAY = "_ArrayWrapper_FCB07591"
FAMILY_ARRAY = "_ArrayWrapper_3D48B6B2"



@pytest.fixture(scope="module")
def text(gravia):
    import velmor.gravia.text as module

    return module


def calls_of(cls):
    """(member, args) of the logged calls of one interop class, casts aside."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["class"] == cls and not c["member"].startswith("btp_")]





def wrap(python_type, managed_name, *interfaces, **properties):
    """A wrapper of `python_type` over a new stand-in object of `managed_name`."""
    handle = kit.new_object(managed_name, interfaces=interfaces, **properties)
    cast = python_type._cast_to(kit.object_wrapper(handle))
    assert cast.status == 1
    return cast.value


def image(g):
    return wrap(g.Image, "System.Drawing.Image", "System.IDisposable")


def matrix(d2):
    return wrap(d2.Matrix, "System.Drawing.Drawing2D.Matrix", "System.IDisposable")


def refused(call):
    """The TypeError's args of a refused call, asserting that it raised."""
    with pytest.raises(TypeError) as raised:
        call()
    return raised.value.args


# ---- Pen ------------------------------------------------------------------------

def solid(g):
    return g.SolidBrush(g.Color.red)


# (id, arguments maker -> (args, kwargs), member, logged tail after the
# leading argument, width read back or None when the constructor keeps none)
PEN_CTORS = [
    ("color", lambda g: ((g.Color.red,), {}), "ctor_000_Pen", "", None),
    ("color-int-width", lambda g: ((g.Color.red, 2), {}), "ctor_001_Pen", ", 2", 2.0),
    ("color-float-width", lambda g: ((g.Color.red, 2.5), {}), "ctor_001_Pen", ", 2.5", 2.5),
    ("color-keywords", lambda g: ((), {"width": 0.5, "color": g.Color.red}), "ctor_001_Pen", ", 0.5", 0.5),
    ("brush", lambda g: ((solid(g),), {}), "ctor_002_Pen", "", None),
    ("brush-keywords", lambda g: ((), {"brush": solid(g), "width": 3}), "ctor_003_Pen", ", 3", 3.0),
]


@pytest.mark.parametrize("make, member, tail, width", [c[1:] for c in PEN_CTORS],
                         ids=[c[0] for c in PEN_CTORS])
def test_pen_constructor_trial(gravia, live, make, member, tail, width):
    args, kwargs = make(gravia)
    brush = kwargs.get("brush", args[0] if args else None)
    kit.clear_log()
    pen = gravia.Pen(*args, **kwargs)
    head = ref(brush) if member in ("ctor_002_Pen", "ctor_003_Pen") else "{255,255,0,0,36102}"
    assert calls_of(PEN) == [(member, head + tail)]
    assert stored(pen)["ctor"] == member
    if width is not None:
        value = pen.width
        assert type(value) is float and value == width
    if member in ("ctor_000_Pen", "ctor_001_Pen"):
        assert pen.color == gravia.Color.red


BRUSH_REFUSED = "can't build Brush value from 'velmor.gravia.Color'"
ONE_OF_TWO = "function takes at most 1 argument (2 given)"


@pytest.mark.parametrize("make, messages", [
    (lambda g: ((g.Color.red, "2"), {}),
     [ONE_OF_TWO, "can't build 'Single' from 'str'", ONE_OF_TWO, BRUSH_REFUSED]),
    (lambda g: ((g.Color.red, True), {}),
     [ONE_OF_TWO, "can't build 'Single' from 'bool'", ONE_OF_TWO, BRUSH_REFUSED]),
    # A brush under the keyword `color`: the Color converter refuses it twice,
    # then the parser misses `brush` twice.
    (lambda g: ((), {"color": solid(g)}),
     ["argument should be Color, not 'velmor.gravia.SolidBrush'"] * 2
     + ["function missing required argument 'brush' (pos 1)"] * 2),
], ids=["str-width", "bool-width", "brush-as-color"])
def test_pen_refusals_list_the_four_trials_in_order(gravia, live, make, messages):
    args, kwargs = make(gravia)
    kit.clear_log()
    assert refused(lambda: gravia.Pen(*args, **kwargs)) == (messages,)
    assert calls_of(PEN) == []


def test_pen_brush_reads_back_as_the_declared_brush(gravia, live, monkeypatch):
    pen = gravia.Pen(solid(gravia))
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{PEN}|get_Brush=System.Drawing.SolidBrush")
    brush = pen.brush
    assert type(brush) is gravia.Brush and str(brush) == "System.Drawing.SolidBrush"


@pytest.mark.parametrize("name", ["dash_pattern", "compound_array"])
def test_pen_float_arrays_round_trip(gravia, live, name):
    pen = gravia.Pen(gravia.Color.red)
    kit.clear_log()
    setattr(pen, name, [1, 2.5])
    value = getattr(pen, name)
    assert type(value).__name__ == FLOAT_ARRAY
    items = list(value)
    assert items == [1.0, 2.5] and [type(x) for x in items] == [float, float]


@pytest.mark.parametrize("name, value, expected", [
    ("width", 3, 3.0), ("miter_limit", 4.5, 4.5), ("dash_offset", -2, -2.0),
    ("width", True, "can't build 'Single' from 'bool'"),
    ("dash_offset", "1", "can't build 'Single' from 'str'"),
])
def test_pen_float_properties(gravia, live, name, value, expected):
    pen = gravia.Pen(gravia.Color.red, 1.5)
    setattr(pen, "miter_limit", 1.5)
    setattr(pen, "dash_offset", 1.5)
    if isinstance(expected, str):
        assert refused(lambda: setattr(pen, name, value)) == (expected,)
        assert getattr(pen, name) == 1.5
    else:
        setattr(pen, name, value)
        got = getattr(pen, name)
        assert type(got) is float and got == expected


# An exact int of any size within the double range converts as float(int)
# does; a Single parameter then narrows it as it narrows a float (beyond its
# range: infinity).
@pytest.mark.parametrize("width, expected", [
    (2**70, float(2**70)), (2**53 + 1, float(2**53 + 1)), (-2**64 - 1, float(-2**64)), (2**200, math.inf),
], ids=["2**70", "2**53+1", "-2**64-1", "beyond-single"])
def test_pen_width_from_a_big_int(gravia, live, width, expected):
    pen = gravia.Pen(gravia.Color.red, width)
    assert pen.width == expected
    pen.width = 1.5
    pen.width = width
    assert pen.width == expected


def test_pen_width_from_an_int_beyond_the_double_range(gravia, live):
    with pytest.raises(TypeError) as raised:
        gravia.Pen(gravia.Color.red, 2**1024)
    assert raised.value.args == ([ONE_OF_TWO, "int too large to convert to float", ONE_OF_TWO, BRUSH_REFUSED],)
    pen = gravia.Pen(gravia.Color.red, 1.5)
    with pytest.raises(OverflowError, match="^int too large to convert to float$"):
        pen.width = 2**1024
    assert pen.width == 1.5


def pen_call(name, *args, **kwargs):
    return lambda g, d2, pen: getattr(pen, name)(*[a(g, d2) if callable(a) else a for a in args],
                                                 **{k: v(g, d2) if callable(v) else v
                                                    for k, v in kwargs.items()})


APPEND = lambda g, d2: d2.MatrixOrder.APPEND  # noqa: E731
MATRIX = lambda g, d2: matrix(d2)  # noqa: E731

# (id, call, the members reached with their logged tail, or the refusal's args)
PEN_GROUPS = [
    ("translate-ints", pen_call("translate_transform", 1, 2), [("call_000_TranslateTransform", ", 1, 2")]),
    ("translate-keywords-order", pen_call("translate_transform", order=APPEND, dy=2.0, dx=1.0),
     [("call_001_TranslateTransform", ", 1, 2, 1")]),
    ("translate-str", pen_call("translate_transform", "a", 2.0),
     (["can't build 'Single' from 'str'"] * 2,)),
    ("rotate-order-only", pen_call("rotate_transform", order=APPEND),
     (["function missing required argument 'angle' (pos 1)"] * 2,)),
    ("multiply-none", pen_call("multiply_transform", None), [("call_000_MultiplyTransform", ", null")]),
    ("multiply-int-order", pen_call("multiply_transform", MATRIX, 1),
     ([ONE_OF_TWO, "can't build MatrixOrder value from 'int'"],)),
    ("line-cap-dash-cap-as-line-cap",
     pen_call("set_line_cap", lambda g, d2: d2.LineCap.ROUND, lambda g, d2: d2.DashCap.ROUND,
              lambda g, d2: d2.DashCap.ROUND),
     ("can't build LineCap value from 'DashCap'",)),
]


@pytest.mark.parametrize("call, expected", [c[1:] for c in PEN_GROUPS], ids=[c[0] for c in PEN_GROUPS])
def test_pen_overload_groups(gravia, d2, live, call, expected):
    pen = gravia.Pen(gravia.Color.red)
    kit.clear_log()
    if isinstance(expected, tuple):
        assert refused(lambda: call(gravia, d2, pen)) == expected
        assert calls_of(PEN) == []
    else:
        assert call(gravia, d2, pen) is None
        assert calls_of(PEN) == [(m, ref(pen) + tail) for m, tail in expected]


@pytest.mark.parametrize("name, member", [("brush", "set_Brush"), ("transform", "set_Transform")])
def test_pen_none_passes_a_null_handle(gravia, live, name, member):
    pen = gravia.Pen(gravia.Color.red)
    kit.clear_log()
    setattr(pen, name, None)
    assert calls_of(PEN) == [(member, f"{ref(pen)}, null")]


# ---- StringFormat ---------------------------------------------------------------

# (id, arguments maker, member, logged (a callable of the arguments), flags kept)
FORMAT_CTORS = [
    ("none", lambda g: ((), {}), "ctor_000_StringFormat", lambda a: "", None),
    ("flags", lambda g: ((g.StringFormatFlags.NO_WRAP,), {}), "ctor_001_StringFormat",
     lambda a: "4096", 4096),
    ("flags-language", lambda g: ((g.StringFormatFlags.NO_WRAP, 1033), {}), "ctor_002_StringFormat",
     lambda a: "4096, 1033", 4096),
    ("keywords", lambda g: ((), {"language": 7, "options": g.StringFormatFlags.NO_CLIP}),
     "ctor_002_StringFormat", lambda a: "16384, 7", 16384),
    ("format", lambda g: ((g.StringFormat(),), {}), "ctor_003_StringFormat", lambda a: ref(a[0]), None),
    ("null-format", lambda g: ((None,), {}), "ctor_003_StringFormat", lambda a: "null", None),
]


@pytest.mark.parametrize("make, member, logged, flags", [c[1:] for c in FORMAT_CTORS],
                         ids=[c[0] for c in FORMAT_CTORS])
def test_string_format_constructor_trial(gravia, live, make, member, logged, flags):
    args, kwargs = make(gravia)
    kit.clear_log()
    made = gravia.StringFormat(*args, **kwargs)
    assert calls_of(STRING_FORMAT) == [(member, logged(args))]
    if flags is not None:
        value = made.format_flags
        assert value is gravia.StringFormatFlags(flags)


FLAGS_REFUSED = "can't build StringFormatFlags value from 'int'"


@pytest.mark.parametrize("make, messages", [
    (lambda g: (4096,), ["function takes at most 0 arguments (1 given)", FLAGS_REFUSED, FLAGS_REFUSED,
                         "can't build StringFormat value from 'int'"]),
    # Two flags joined with | are a plain int.
    (lambda g: (g.StringFormatFlags.NO_WRAP | g.StringFormatFlags.NO_CLIP,),
     ["function takes at most 0 arguments (1 given)", FLAGS_REFUSED, FLAGS_REFUSED,
      "can't build StringFormat value from 'int'"]),
    (lambda g: (g.StringFormatFlags.NO_WRAP, True),
     ["function takes at most 0 arguments (2 given)", "function takes at most 1 argument (2 given)",
      "can't build 'Int32' from 'bool'", "function takes at most 1 argument (2 given)"]),
], ids=["int", "combined-flags", "bool-language"])
def test_string_format_refusals_list_the_four_trials(gravia, live, make, messages):
    args = make(gravia)
    kit.clear_log()
    assert refused(lambda: gravia.StringFormat(*args)) == (messages,)
    assert calls_of(STRING_FORMAT) == []


# (id, holder, the logged input offset, the holder afterwards)
HOLDERS = [
    ("empty", [], "0", [0.0]),
    ("value", [2.5], "2.5", [2.5]),
    ("none", [None], "0", [0.0]),
    ("int", [2], "2", [2.0]),
    ("two-items", [1.5, "x"], "1.5", [1.5, "x"]),
]


@pytest.mark.parametrize("by_keyword", [False, True], ids=["positional", "keyword"])
@pytest.mark.parametrize("holder, logged, after", [c[1:] for c in HOLDERS], ids=[c[0] for c in HOLDERS])
def test_get_tab_stops_fills_the_holder(gravia, live, holder, logged, after, by_keyword):
    target = gravia.StringFormat()
    holder = list(holder)
    kit.clear_log()
    if by_keyword:
        result = target.get_tab_stops(first_tab_offset=holder)
    else:
        result = target.get_tab_stops(holder)
    assert calls_of(STRING_FORMAT) == [("call_000_GetTabStops", f"{ref(target)}, {logged}")]
    assert type(result).__name__ == FLOAT_ARRAY
    assert holder == after and type(holder[0]) is float


class Holder(list):
    pass


@pytest.mark.parametrize("make, message", [
    (lambda: (), "argument should be empty list or list contains default value, not 'tuple'"),
    (lambda: None, "argument should be empty list or list contains default value, not 'NoneType'"),
    (lambda: 2.5, "argument should be empty list or list contains default value, not 'float'"),
    (lambda: Holder(), "argument should be empty list or list contains default value, not 'Holder'"),
    (lambda: ["2"], "can't build 'Single' from 'str'"),
    (lambda: [True], "can't build 'Single' from 'bool'"),
], ids=["tuple", "none", "float", "list-subclass", "str-item", "bool-item"])
def test_get_tab_stops_refuses_the_holder_before_the_call(gravia, live, make, message):
    target = gravia.StringFormat()
    holder = make()
    before = list(holder) if isinstance(holder, list) else None
    kit.clear_log()
    assert refused(lambda: target.get_tab_stops(holder)) == (message,)
    assert calls_of(STRING_FORMAT) == []
    if before is not None:
        assert holder == before


def test_get_tab_stops_null_array_still_writes_the_offset(gravia, live, monkeypatch):
    target = gravia.StringFormat()
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{STRING_FORMAT}|call_000_GetTabStops=<null>")
    holder = []
    assert target.get_tab_stops(holder) is None
    assert holder == [0.0]


@pytest.mark.parametrize("make, expected", [
    (lambda g: g.StringAlignment.CENTER, 1),
    (lambda g: 1, "can't build StringAlignment value from 'int'"),
    (lambda g: None, "can't build StringAlignment value from 'NoneType'"),
    (lambda g: g.StringTrimming.WORD, "can't build StringAlignment value from 'StringTrimming'"),
], ids=["member", "int", "none", "other-enumeration"])
def test_string_format_alignment_takes_only_its_members(gravia, live, make, expected):
    target = gravia.StringFormat()
    value = make(gravia)
    kit.clear_log()
    if isinstance(expected, str):
        assert refused(lambda: setattr(target, "alignment", value)) == (expected,)
        assert calls_of(STRING_FORMAT) == []
    else:
        target.alignment = value
        assert calls_of(STRING_FORMAT) == [("set_Alignment", f"{ref(target)}, {expected}")]
        assert target.alignment is value


# ---- Font -----------------------------------------------------------------------

def family(g):
    return g.FontFamily("Family")


def font_args(*values):
    """An arguments maker: each value is itself or a callable of the module."""
    return lambda g: tuple(v(g) if callable(v) else v for v in values)


BOLD = lambda g: g.FontStyle.BOLD  # noqa: E731
POINT = lambda g: g.GraphicsUnit.POINT  # noqa: E731
PROTOTYPE = lambda g: g.Font("Proto", 9.0)  # noqa: E731

# (id, positional maker, keywords, member, logged with "{0}" for the first
# argument's handle, what the font reads back)
FONT_CTORS = [
    ("prototype-style", font_args(PROTOTYPE, BOLD), {}, "ctor_000_Font", "{0}, 1", {"style": 1}),
    ("family-size-unit", font_args(family, 10.0, POINT), {}, "ctor_001_Font", "{0}, 10, 3",
     {"size": 10.0, "unit": 3}),
    ("name-size-unit", font_args("Arial", 10.0, POINT), {}, "ctor_002_Font", "'Arial', 10, 3",
     {"name": "Arial", "size": 10.0, "unit": 3}),
    ("family-size", font_args(family, 10.0), {}, "ctor_003_Font", "{0}, 10", {"size": 10.0}),
    ("none-size", font_args(None, 10.0), {}, "ctor_003_Font", "null, 10", {"size": 10.0}),
    ("family-size-style", font_args(family, 10.0, BOLD), {}, "ctor_004_Font", "{0}, 10, 1",
     {"size": 10.0, "style": 1}),
    ("family-size-style-unit", font_args(family, 10.0, BOLD, POINT), {}, "ctor_005_Font",
     "{0}, 10, 1, 3", {"style": 1, "unit": 3}),
    ("family-char-set", font_args(family, 10.0, BOLD, POINT, 255), {}, "ctor_006_Font",
     "{0}, 10, 1, 3, 255", {"gdi_char_set": 255, "gdi_vertical_font": False}),
    ("family-vertical", font_args(family, 10.0, BOLD, POINT, 1, True), {}, "ctor_007_Font",
     "{0}, 10, 1, 3, 1, true", {"gdi_char_set": 1, "gdi_vertical_font": True}),
    ("name-size", font_args("Arial", 10.0), {}, "ctor_008_Font", "'Arial', 10",
     {"name": "Arial", "size": 10.0}),
    ("name-int-size", font_args("Arial", 12), {}, "ctor_008_Font", "'Arial', 12", {"size": 12.0}),
    ("keywords-none-name", font_args(), {"em_size": 3.0, "family_name": None}, "ctor_008_Font",
     "None, 3", {"size": 3.0}),
    ("name-size-style", font_args("Arial", 10.0, BOLD), {}, "ctor_009_Font", "'Arial', 10, 1",
     {"style": 1}),
    ("name-size-style-unit", font_args("Arial", 10.0, BOLD, POINT), {}, "ctor_010_Font",
     "'Arial', 10, 1, 3", {"unit": 3}),
    ("name-char-set", font_args("Arial", 10.0, BOLD, POINT, 0), {}, "ctor_011_Font",
     "'Arial', 10, 1, 3, 0", {"gdi_char_set": 0}),
    ("name-vertical", font_args("Arial", 10.0, BOLD, POINT, 0, True), {}, "ctor_012_Font",
     "'Arial', 10, 1, 3, 0, true", {"name": "Arial", "size": 10.0, "style": 1, "unit": 3,
                                    "gdi_char_set": 0, "gdi_vertical_font": True}),
]


@pytest.mark.parametrize("make, kwargs, member, logged, reads", [c[1:] for c in FONT_CTORS],
                         ids=[c[0] for c in FONT_CTORS])
def test_font_constructor_matrix(gravia, live, make, kwargs, member, logged, reads):
    args = make(gravia)
    first = ref(args[0]) if args and not isinstance(args[0], (str, type(None))) else ""
    kit.clear_log()
    font = gravia.Font(*args, **kwargs)
    assert calls_of(FONT) == [(member, logged.replace("{0}", first))]
    assert stored(font)["ctor"] == member
    got = {name: getattr(font, name) for name in reads}
    assert got == reads
    plain = [n for n in reads if n not in ("style", "unit")]
    assert [type(got[n]) for n in plain] == [type(reads[n]) for n in plain]
    for name, enum in (("style", gravia.FontStyle), ("unit", gravia.GraphicsUnit)):
        if name in reads:
            assert got[name] is enum(reads[name])


def at_most(n, given):
    return f"function takes at most {n} argument{'s' if n != 1 else ''} ({given} given)"


# The first eleven trials of five arguments: the arity, or the FontFamily
# converter meeting a str.
FIVE_FROM_A_NAME = ([at_most(n, 5) for n in (2, 3, 3, 2, 3, 4)] + ["can't build FontFamily value from 'str'"] * 2
                    + [at_most(n, 5) for n in (2, 3, 4)])


@pytest.mark.parametrize("make, messages", [
    # The byte parameter of the last two trials: 0 to 255.
    (font_args("Arial", 10.0, BOLD, POINT, 256), FIVE_FROM_A_NAME + ["value too big to convert to 'Byte'"] * 2),
    (font_args("Arial", 10.0, BOLD, POINT, True), FIVE_FROM_A_NAME + ["can't build 'Byte' from 'bool'"] * 2),
    (font_args("Arial", 10.0, BOLD, POINT, BOLD), FIVE_FROM_A_NAME + ["can't build 'Byte' from 'FontStyle'"] * 2),
    # Two styles joined with | are a plain int, refused where a style goes.
    (lambda g: (family(g), 10.0, g.FontStyle.BOLD | g.FontStyle.ITALIC),
     [at_most(2, 3), "can't build GraphicsUnit value from 'int'",
      "can't build String from 'velmor.gravia.FontFamily'", at_most(2, 3)]
     + ["can't build FontStyle value from 'int'"] * 4 + [at_most(2, 3)]
     + ["can't build String from 'velmor.gravia.FontFamily'"] * 4),
    (font_args(), [f"function missing required argument '{k}' (pos 1)"
                   for k in ["prototype", "family", "family_name"] + ["family"] * 5 + ["family_name"] * 5]),
], ids=["char-set-256", "char-set-bool", "char-set-enumeration", "combined-style", "none"])
def test_font_refusals_list_the_thirteen_trials(gravia, live, make, messages):
    args = make(gravia)
    kit.clear_log()
    assert refused(lambda: gravia.Font(*args)) == (messages,)
    assert calls_of(FONT) == []


@pytest.mark.parametrize("args, expected", [
    ((), ("call_002_GetHeight", "")),
    ((96.0,), ("call_001_GetHeight", ", 96")),
    ((96,), ("call_001_GetHeight", ", 96")),
    ((None,), ("call_000_GetHeight", ", null")),
    (("x",), ["can't build Graphics value from 'str'", "can't build 'Single' from 'str'",
              "function takes at most 0 arguments (1 given)"]),
], ids=["none", "float", "int", "null-graphics", "str"])
def test_font_get_height_group(gravia, live, args, expected):
    font = gravia.Font("Arial", 10.0)
    kit.clear_log()
    if isinstance(expected, list):
        assert refused(lambda: font.get_height(*args)) == (expected,)
        assert calls_of(FONT) == []
    else:
        result = font.get_height(*args)
        assert type(result) is float
        assert calls_of(FONT) == [(expected[0], ref(font) + expected[1])]


def test_font_to_log_font_refuses_a_non_variant_in_both_overloads(gravia, live):
    font = gravia.Font("Arial", 10.0)
    kit.clear_log()
    assert refused(lambda: font.to_log_font({1})) == (["unknown variant type"] * 2,)
    assert calls_of(FONT) == []


def test_font_family_reads_are_new_wrappers(gravia, live):
    font = gravia.Font(family(gravia), 10.0)
    kit.clear_log()
    first, second = font.font_family, font.font_family
    assert type(first) is gravia.FontFamily and first is not second
    assert calls_of(FONT) == [("get_FontFamily", ref(font))] * 2


# ---- enumeration results -------------------------------------------------------

# (id, maker of the target, property, stored value, the member's name or
# None for a value without one, which reads back as the plain int)
ENUM_RESULTS = [
    ("font-style-bold", lambda g: g.Font("Arial", 1.0), "style", 1, "BOLD"),
    ("font-style-bold-italic", lambda g: g.Font("Arial", 1.0), "style", 3, None),
    ("font-unit-unknown", lambda g: g.Font("Arial", 1.0), "unit", 42, None),
    ("format-flags-combined", lambda g: g.StringFormat(), "format_flags", 4096 | 16384, None),
    ("pen-start-cap-unknown", lambda g: g.Pen(g.Color.red), "start_cap", 99, None),
    ("texture-wrap-mode", lambda g: g.TextureBrush(image(g)), "wrap_mode", 4, "CLAMP"),
]


@pytest.mark.parametrize("make, name, value, member", [c[1:] for c in ENUM_RESULTS],
                         ids=[c[0] for c in ENUM_RESULTS])
def test_enumeration_results_keep_the_managed_value(gravia, live, make, name, value, member):
    target = make(gravia)
    kit.set_property(handle_of(target), name, value)
    got = getattr(target, name)
    if member is None:
        assert type(got) is int and got == value
    else:
        assert got is getattr(type(got), member)


# ---- FontFamily -----------------------------------------------------------------

def collection(g, text):
    return wrap(text.FontCollection, "System.Drawing.Text.FontCollection", "System.IDisposable")


# (id, arguments maker, member, logged with "{1}" for the second argument's handle)
FAMILY_CTORS = [
    ("name", lambda g, t: (("Arial",), {}), "ctor_000_FontFamily", "'Arial'"),
    ("name-keyword", lambda g, t: ((), {"name": "Arial"}), "ctor_000_FontFamily", "'Arial'"),
    ("none", lambda g, t: ((None,), {}), "ctor_000_FontFamily", "None"),
    ("name-collection", lambda g, t: (("Arial", collection(g, t)), {}), "ctor_001_FontFamily", "'Arial', {1}"),
    ("name-null-collection", lambda g, t: (("Arial", None), {}), "ctor_001_FontFamily", "'Arial', null"),
    ("generic", lambda g, t: ((t.GenericFontFamilies.MONOSPACE,), {}), "ctor_002_FontFamily", "2"),
]


@pytest.mark.parametrize("make, member, logged", [c[1:] for c in FAMILY_CTORS],
                         ids=[c[0] for c in FAMILY_CTORS])
def test_font_family_constructor_trial(gravia, text, live, make, member, logged):
    args, kwargs = make(gravia, text)
    second = ref(args[1]) if len(args) > 1 and args[1] is not None else ""
    kit.clear_log()
    made = gravia.FontFamily(*args, **kwargs)
    assert type(made) is gravia.FontFamily
    assert calls_of(FONT_FAMILY) == [(member, logged.format(None, second))]


@pytest.mark.parametrize("args, messages", [
    ((2,), ["can't build String from 'int'"] * 2 + ["can't build GenericFontFamilies value from 'int'"]),
    ((), ["function missing required argument 'name' (pos 1)"] * 2
     + ["function missing required argument 'generic_family' (pos 1)"]),
    (("Arial", 5), [ONE_OF_TWO, "can't build FontCollection value from 'int'", ONE_OF_TWO]),
], ids=["int", "none", "int-collection"])
def test_font_family_refusals_list_the_three_trials(gravia, live, args, messages):
    kit.clear_log()
    assert refused(lambda: gravia.FontFamily(*args)) == (messages,)
    assert calls_of(FONT_FAMILY) == []


@pytest.mark.parametrize("call, message", [
    (lambda g, f: f.get_name(0.0), "can't build 'Int32' from 'float'"),
    (lambda g, f: f.is_style_available(g.FontStyle.BOLD | g.FontStyle.ITALIC),
     "can't build FontStyle value from 'int'"),
    (lambda g, f: f.get_em_height(1), "can't build FontStyle value from 'int'"),
    (lambda g, f: f.get_families(5), "can't build Graphics value from 'int'"),
], ids=["get-name-float", "combined-style", "int-style", "get-families-int"])
def test_font_family_single_signatures_raise_one_error(gravia, live, call, message):
    target = family(gravia)
    kit.clear_log()
    assert refused(lambda: call(gravia, target)) == (message,)
    assert calls_of(FONT_FAMILY) == []


@pytest.mark.parametrize("on_instance", [False, True], ids=["type", "instance"])
@pytest.mark.parametrize("make, logged", [
    (lambda g: None, "null"),
    (lambda g: wrap(g.Graphics, "System.Drawing.Graphics", "System.IDisposable"), "{0}"),
], ids=["null-graphics", "graphics"])
def test_font_family_get_families(gravia, live, make, logged, on_instance):
    graphics = make(gravia)
    owner = family(gravia) if on_instance else gravia.FontFamily
    kit.clear_log()
    result = owner.get_families(graphics)
    assert type(result).__name__ == FAMILY_ARRAY
    assert calls_of(FONT_FAMILY) == [("call_000_GetFamilies",
                                      logged.format(ref(graphics) if graphics is not None else ""))]


def test_font_family_get_families_null_array_is_none(gravia, live, monkeypatch):
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{FONT_FAMILY}|call_000_GetFamilies=<null>")
    assert gravia.FontFamily.get_families(None) is None


# ---- static reads: new wrappers every time ------------------------------------------

# (owner, Python name, managed getter, result type name)
STATIC_READS = (
    [("SystemFonts", n, m, "Font") for n, m in [
        ("caption_font", "CaptionFont"), ("default_font", "DefaultFont"), ("dialog_font", "DialogFont"),
        ("icon_title_font", "IconTitleFont"), ("menu_font", "MenuFont"),
        ("message_box_font", "MessageBoxFont"), ("small_caption_font", "SmallCaptionFont"),
        ("status_font", "StatusFont")]]
    + [("FontFamily", n, m, "FontFamily") for n, m in [
        ("generic_sans_serif", "GenericSansSerif"), ("generic_serif", "GenericSerif"),
        ("generic_monospace", "GenericMonospace")]]
    + [("FontFamily", "families", "Families", FAMILY_ARRAY)]
    + [("StringFormat", n, m, "StringFormat") for n, m in [
        ("generic_default", "GenericDefault"), ("generic_typographic", "GenericTypographic")]]
)
STATIC_CLASSES = {"SystemFonts": SYSTEM_FONTS, "FontFamily": FONT_FAMILY, "StringFormat": STRING_FORMAT}


@pytest.mark.parametrize("owner, name, managed, result", STATIC_READS,
                         ids=[f"{o}.{n}" for o, n, _, _ in STATIC_READS])
def test_static_reads_give_distinct_objects(gravia, live, owner, name, managed, result):
    t = getattr(gravia, owner)
    kit.clear_log()
    first, second = getattr(t, name), getattr(t, name)
    assert type(first).__name__ == type(second).__name__ == result
    assert first is not second and object_id(first) != object_id(second)
    assert calls_of(STATIC_CLASSES[owner]) == [(f"getsa_{managed}", "")] * 2


@pytest.mark.parametrize("owner, name, managed", [("SystemFonts", "menu_font", "MenuFont"),
                                                  ("FontFamily", "generic_serif", "GenericSerif"),
                                                  ("StringFormat", "generic_default", "GenericDefault")])
def test_static_null_reads_as_none(gravia, live, monkeypatch, owner, name, managed):
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{STATIC_CLASSES[owner]}|getsa_{managed}=<null>")
    assert getattr(getattr(gravia, owner), name) is None


@pytest.mark.parametrize("value, logged", [("Caption", "'Caption'"), (None, "None")])
def test_system_fonts_get_font_by_name(gravia, live, value, logged):
    kit.clear_log()
    font = gravia.SystemFonts.get_font_by_name(value)
    assert type(font) is gravia.Font
    assert calls_of(SYSTEM_FONTS) == [("call_000_GetFontByName", logged)]


def test_system_fonts_refusals(gravia, live, monkeypatch):
    t = gravia.SystemFonts
    kit.clear_log()
    assert refused(lambda: t.get_font_by_name(5)) == ("can't build String from 'int'",)
    assert refused(t) == ("type has no available constructor",)
    assert t._cast_to(5).status == 0 and t._cast_as(5).value is None and t._is_assignable(5) is False
    assert refused(lambda: t._reinterpret_obj(5)) == \
        ("cannot convert from  'int' to 'velmor.gravia.SystemFonts'",)
    assert calls_of(SYSTEM_FONTS) == []
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SYSTEM_FONTS}|call_000_GetFontByName=<null>")
    assert t.get_font_by_name("Caption") is None


# ---- TextureBrush ---------------------------------------------------------------

RECT = lambda g: g.Rectangle(1, 2, 3, 4)  # noqa: E731
RECT_F = lambda g: g.RectangleF(1.5, 2.5, 3.5, 4.5)  # noqa: E731
TILE_FLIP_X = lambda g: g.drawing2d.WrapMode.TILE_FLIP_X  # noqa: E731
ATTRIBUTES = lambda g: wrap(g.imaging.ImageAttributes, "System.Drawing.Imaging.ImageAttributes")  # noqa: E731
IMG = object()  # stands for the image made by the test

# (id, positional values, keywords, member, logged after the image handle
# with "{attr}" for the handle of the image attributes)
TEXTURE_CTORS = [
    ("image", (IMG,), {}, "ctor_000_TextureBrush", ""),
    ("bitmap-keyword", (), {"bitmap": IMG}, "ctor_000_TextureBrush", ""),
    ("wrap-mode", (IMG, TILE_FLIP_X), {}, "ctor_001_TextureBrush", ", 1"),
    ("wrap-mode-rectangle-f", (IMG, TILE_FLIP_X, RECT_F), {}, "ctor_002_TextureBrush",
     ", 1, {1.5,2.5,3.5,4.5}"),
    ("wrap-mode-rectangle", (IMG, TILE_FLIP_X, RECT), {}, "ctor_003_TextureBrush", ", 1, {1,2,3,4}"),
    ("rectangle-f", (IMG, RECT_F), {}, "ctor_004_TextureBrush", ", {1.5,2.5,3.5,4.5}"),
    ("rectangle-f-attributes", (IMG, RECT_F, ATTRIBUTES), {}, "ctor_005_TextureBrush",
     ", {1.5,2.5,3.5,4.5}, {attr}"),
    ("rectangle", (IMG, RECT), {}, "ctor_006_TextureBrush", ", {1,2,3,4}"),
    ("rectangle-null-attributes", (IMG, RECT, None), {}, "ctor_007_TextureBrush", ", {1,2,3,4}, null"),
]


def texture_args(g, img, values, kwargs):
    made = [img if v is IMG else v(g) if callable(v) else v for v in values]
    return made, {k: img if v is IMG else v for k, v in kwargs.items()}


@pytest.mark.parametrize("values, kwargs, member, logged", [c[1:] for c in TEXTURE_CTORS],
                         ids=[c[0] for c in TEXTURE_CTORS])
def test_texture_brush_constructor_trial(gravia, live, values, kwargs, member, logged):
    img = image(gravia)
    args, kwargs = texture_args(gravia, img, values, kwargs)
    attr = next((ref(a) for a in args if type(a).__name__ == "ImageAttributes"), "")
    kit.clear_log()
    brush = gravia.TextureBrush(*args, **kwargs)
    assert isinstance(brush, gravia.Brush) and type(brush) is gravia.TextureBrush
    assert calls_of(TEXTURE_BRUSH) == [(member, ref(img) + logged.replace("{attr}", attr))]
    if member in ("ctor_001_TextureBrush", "ctor_002_TextureBrush", "ctor_003_TextureBrush"):
        assert brush.wrap_mode is gravia.drawing2d.WrapMode.TILE_FLIP_X


@pytest.mark.parametrize("values, kwargs, messages", [
    # The image by the keyword `image` alone: every trial misses a parameter.
    ((), {"image": IMG},
     ["function missing required argument 'bitmap' (pos 1)"]
     + ["function missing required argument 'wrap_mode' (pos 2)"] * 3
     + ["function missing required argument 'dst_rect' (pos 2)"] * 4),
    # A plain int is no WrapMode, nor a rectangle.
    ((IMG, 1), {},
     [ONE_OF_TWO] + ["can't build WrapMode value from 'int'"] * 3
     + ["argument should be RectangleF, not 'int'"] * 2 + ["argument should be Rectangle, not 'int'"] * 2),
    ((IMG, 0, RECT), {},
     [at_most(1, 3), at_most(2, 3)] + ["can't build WrapMode value from 'int'"] * 2
     + [at_most(2, 3), "argument should be RectangleF, not 'int'", at_most(2, 3),
        "argument should be Rectangle, not 'int'"]),
], ids=["image-keyword", "int-wrap-mode", "int-wrap-mode-rectangle"])
def test_texture_brush_refusals_list_the_eight_trials(gravia, live, values, kwargs, messages):
    img = image(gravia)
    args, kwargs = texture_args(gravia, img, values, kwargs)
    kit.clear_log()
    assert refused(lambda: gravia.TextureBrush(*args, **kwargs)) == (messages,)
    assert len(messages) == 8
    assert calls_of(TEXTURE_BRUSH) == []


def test_texture_brush_image_reads_as_image(gravia, live):
    brush = gravia.TextureBrush(image(gravia))
    first, second = brush.image, brush.image
    assert type(first) is gravia.Image and first is not second


# ---- managed errors end the call --------------------------------------------------

# (id, interop class, member made to throw, call; the holder of get_tab_stops
# is checked to be left as it was)
MANAGED_ERRORS = [
    ("get-tab-stops", STRING_FORMAT, "call_000_GetTabStops",
     lambda g, holder: g.StringFormat().get_tab_stops(holder)),
    ("pen-color", PEN, "get_Color", lambda g, holder: g.Pen(g.Color.red).color),
    # No later constructor is tried after a managed failure.
    ("font-constructor", FONT, "ctor_003_Font", lambda g, holder: g.Font(None, 1.0)),
    ("texture-constructor", TEXTURE_BRUSH, "ctor_000_TextureBrush",
     lambda g, holder: g.TextureBrush(image(g))),
]


@pytest.mark.parametrize("cls, member, call", [c[1:] for c in MANAGED_ERRORS],
                         ids=[c[0] for c in MANAGED_ERRORS])
def test_managed_error_ends_the_call(gravia, live, cls, member, call):
    holder = [2.5]
    kit.set_throw(GRAVIA, cls, member, "System.ArgumentException", "refused")
    try:
        kit.clear_log()
        with pytest.raises(RuntimeError) as raised:
            call(gravia, holder)
    finally:
        kit.clear_throw()
    assert str(raised.value) == "Proxy error(System.ArgumentException): refused"
    assert [m for m, _ in calls_of(cls)][-1] == member
    # The failed member is the last of its form: no later overload was tried.
    form = member.split("_")[0] + "_"
    assert [m for m, _ in calls_of(cls) if m.startswith(form)] == [member]
    assert holder == [2.5]


# ---- deletion and disposal ----------------------------------------------------------

def texture(g):
    return g.TextureBrush(image(g), g.drawing2d.WrapMode.CLAMP)


# (type maker, read-write property)
DELETIONS = [
    (lambda g: g.Pen(g.Color.red, 2.0), "width"),
    (lambda g: g.Pen(g.Color.red, 2.0), "color"),
    (lambda g: g.Pen(g.Color.red, 2.0), "brush"),
    (lambda g: g.Pen(g.Color.red, 2.0), "start_cap"),
    (lambda g: g.Pen(g.Color.red, 2.0), "custom_end_cap"),
    (lambda g: g.StringFormat(g.StringFormatFlags.NO_WRAP), "format_flags"),
    (lambda g: g.StringFormat(), "trimming"),
    (texture, "wrap_mode"),
    (texture, "transform"),
]


@pytest.mark.parametrize("make, name", DELETIONS, ids=[f"{i}-{n}" for i, (_, n) in enumerate(DELETIONS)])
def test_deleting_a_property_is_refused_before_any_managed_call(gravia, live, make, name):
    target = make(gravia)
    kit.clear_log()
    assert refused(lambda: delattr(target, name)) == ("cannot delete attribute",)
    assert kit.managed_calls() == []


DISPOSABLE = {
    "Pen": lambda g: g.Pen(g.Color.red, 2.0),
    "StringFormat": lambda g: g.StringFormat(),
    "Font": lambda g: g.Font("Arial", 10.0),
    "FontFamily": lambda g: g.FontFamily("Arial"),
    "TextureBrush": texture,
}


@pytest.mark.parametrize("kind", DISPOSABLE)
def test_with_block_binds_the_object_and_disposes_once(gravia, live, kind):
    target = DISPOSABLE[kind](gravia)
    kit.clear_log()
    with target as entered:
        assert entered is target
    assert [(c["member"], c["args"]) for c in kit.managed_calls()] == [("Dispose", ref(target))]
    assert stored(target)["dispose_count"] == 1
