"""The root enumerations of velmor.revuza and the module that holds them.

The members are checked against the type description, read here with tomllib
and not through the generator; the helpers, their hosts and the widths in
which values cross are checked through the stand-in runtime and its call log.
"""
import copy
import ctypes
import enum
import json
import os
import pathlib
import pickle
import sys
import textwrap

import pytest

import velmor_standin as kit
from levels import functional, makes_exactly, needs_quick_builder, tomllib
from startup import start

DESCRIPTION = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"
ROOT = tomllib.loads((DESCRIPTION / "root.toml").read_text())
ENUMS = ROOT["enum"]
BY_NAME = {e["name"]: e for e in ENUMS}
ASSEMBLY = kit.ASSEMBLIES["revuza"]
NOT_FOUND = kit.STATUS_MISSING_MEMBER

SUBMODULES = ["animation", "charts", "dom", "effects", "export", "importing", "ink", "lowcode",
              "mathtext", "slideshow", "smartart", "spreadsheet", "theme", "util", "vba", "warnings"]
NESTED = {"dom": ["ole"], "export": ["web", "xaml"]}
HOOK_WORDS = ["revuza", "gravia", "quenda", "vostrin", "tambrel", "nessel"]

# The eight helpers in the order they are installed, and how each is reached:
# a static one through the type (or a member) without a bound object, an
# instance one bound to a member.
HELPERS = [("_type_of", "static"), ("_cast_to", "static"), ("_cast_from", "instance"),
           ("_reinterpret_obj", "static"), ("_as_uni_enum", "instance"), ("_cast_as", "static"),
           ("_is_assignable", "static"), ("get_type", "instance")]
DESCRIPTOR_TYPES = {"static": "_StaticMethodDescrType", "instance": "_InstanceMethodDescrType"}
# The members each host binds, in bind order.
BIND_ORDER = ["btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_AsUniEnum", "btp_CastAs",
              "btp_IsAssignable", "btp_GetType"]

# Underlying widths as the managed library declares them; every other root
# enumeration is a signed 32-bit one.
SIGNED_BYTE = {
    "BackgroundType", "BlackWhiteMode", "BulletType", "FillType", "GradientShape", "LineAlignment",
    "LineArrowheadLength", "LineArrowheadStyle", "LineArrowheadWidth", "LineCapStyle",
    "LineDashStyle", "LineJoinStyle", "LineStyle", "ModernCommentStatus", "NullableBool",
    "NumberedBulletStyle", "Orientation", "PatternStyle", "PlaceholderSize", "PlaceholderType",
    "RectangleAlignment", "SlideLayoutType", "TextAnchorType", "TextAutofitType", "TextCapType",
    "TextShapeType", "TextStrikethroughType", "TextUnderlineType", "TextVerticalOverflowType",
    "TextVerticalType"}
UNSIGNED_BYTE = {"ColorSchemeIndex", "FontCollectionIndex", "PathCommandType", "PathFillModeType",
                 "ShapeElementFillSource", "ShapeElementStrokeSource"}
WIDTH_NAMES = {"i32": "Int32", "i8": "SByte", "u8": "Byte"}
NULLABLE_BOOL = BY_NAME["NullableBool"]["interop"]

# Values that no member has and that the flag machinery would turn into
# another value when asked to build them (negative ones): the converters and
# helpers currently hand back what the machinery made of them.
def enum_ids(entries):
    return [e["name"] for e in entries]


def calls_of(cls):
    """(member, argument text) of the managed calls of one interop class."""
    return [(c["member"], c["args"]) for c in kit.managed_calls() if c["class"] == cls]


def carrying(enum_type, value):
    """An instance of the enumeration holding `value` as it is: made without
    the enumeration's machinery, which would fold a value no member has."""
    return int.__new__(enum_type, value)


def boxed(name, value):
    """A wrapper of a managed boxed value of the enumeration `name`."""
    return kit.object_wrapper(kit.new_object(f"Velmor.Revuza.{name}", enum_value=value))


@pytest.fixture(scope="module")
def native(revuza):
    return ctypes.PyDLL(revuza.__file__)


def argument_converter(native, entry):
    function = getattr(native, f"wrpPy_conv_py_to_clr_{entry['hash']}_{entry['name']}")
    function.restype = ctypes.c_int
    function.argtypes = [ctypes.py_object, ctypes.POINTER(ctypes.c_int32)]
    return function


def result_converter(native, entry):
    function = getattr(native, f"wrpPy_conv_clr_to_py_{entry['hash']}_{entry['name']}")
    function.restype = ctypes.py_object
    function.argtypes = [ctypes.c_int32]
    return function


# ---------------------------------------------------------------------------
# The description and the types built from it

# The registration order: the character-code order of the names (upper case
# before lower case: PPImageFormat before PathCommandType), except that the
# two slide-size enumerations keep their place after SlideOrientation.
SLIDE_SIZE = ["RevuzAizeScaleType", "RevuzAizeType"]


def registration_order(names):
    rest = sorted(n for n in names if n not in SLIDE_SIZE)
    at = rest.index("SlideOrientation") + 1
    return rest[:at] + SLIDE_SIZE + rest[at:]


def test_description_lists_82_enumerations_in_registration_order():
    names = [e["name"] for e in ENUMS]
    assert len(names) == ROOT["module"]["enums"] == 82
    assert names == registration_order(names)
    assert names.index("PPImageFormat") < names.index("PathCommandType")
    assert names.index("ShapeType") < names.index("ShapesAlignmentType")
    assert sum(len(e["members"]) for e in ENUMS) == 1184
    for e in ENUMS:
        assert e["count"] == len(e["members"]), e["name"]
    assert {e["name"] for e in ENUMS if e["width"] == "i8"} == SIGNED_BYTE
    assert {e["name"] for e in ENUMS if e["width"] == "u8"} == UNSIGNED_BYTE
    assert {e["width"] for e in ENUMS} == {"i32", "i8", "u8"}


# Facts of the managed library that a wrong description would break.
LIBRARY_FACTS = [
    ("ShapeType", 189, [("NOT_DEFINED", -1), ("CUSTOM", 0), ("CHART_PLUS", 187)]),
    ("TableStylePreset", 76, [("CUSTOM", -1), ("MEDIUM_STYLE2", 2), ("LIGHT_STYLE_2_ACCENT_5", 22),
                              ("MEDIUM_STYLE_2_ACCENT_2", 35), ("LIGHT_STYLE_1_ACCENT_5", 74)]),
    ("PresetColor", 141, [("NOT_DEFINED", -1), ("ALICE_BLUE", 0), ("BLACK", 7), ("WHITE", 136),
                          ("YELLOW_GREEN", 139)]),
    ("SystemColor", 31, [("INFO_BK", 24), ("HOT_LIGHT", 26), ("MENU_BAR", 30)]),
    ("LoadFormat", 15, [("AUTO", 0), ("FODP", 13), ("UNKNOWN", 255)]),
    ("NullableBool", 3, [("NOT_DEFINED", -1), ("FALSE", 0), ("TRUE", 1)]),
    ("ModernCommentStatus", 4, [("NOT_DEFINED", 0)]),
    ("ViewType", 9, [("NOT_DEFINED", 0), ("SLIDE_THUMBNAIL_VIEW", 8)]),
    ("ZoomImageType", 2, [("PREVIEW", 1), ("COVER", 2)]),
    ("NumberedBulletStyle", 42, [("NOT_DEFINED", -1), ("BULLET_HINDI_ALPHA_1_PERIOD", 40)]),
    ("PatternStyle", 56, [("NOT_DEFINED", -1), ("UNKNOWN", 0), ("PERCENT05", 1),
                          ("DIAGONAL_CROSS", 54)]),
    ("TextShapeType", 43, [("WAVE1", 21), ("DOUBLE_WAVE1", 23), ("WAVE4", 24), ("CUSTOM", 41)]),
    ("SlideLayoutType", 36, [("CUSTOM", -1), ("OBJECT_AND_TWO_OBJECT", 29),
                             ("TWO_OBJECTS_AND_OBJECT", 30), ("PICTURE_AND_CAPTION", 34)]),
    ("RevuzAizeType", 17, [("SLIDE_35MM", 3), ("CUSTOM", 6), ("ON_SCREEN_16X10", 15)]),
    ("PresetShadowType", 20, [("TOP_LEFT_DROP_SHADOW", 0), ("OUTER_BOX_SHADOW_3D", 8),
                              ("BACK_CENTER_PERSPECTIVE_SHADOW", 10),
                              ("TOP_LEFT_SMALL_DROP_SHADOW", 19)]),
    ("RectangleAlignment", 10, [("NOT_DEFINED", -1), ("TOP_LEFT", 0), ("CENTER", 4), ("BOTTOM_RIGHT", 8)]),
    ("ColorSchemeIndex", 12, [("DARK1", 0), ("FOLLOWED_HYPERLINK", 11)]),
    ("ControlType", 1, [("WINDOWS_MEDIA_PLAYER", 0)]),
    ("ColorStringFormat", 1, [("VML", 0)]),
    ("PPImageFormat", 10, [("BMP", 0), ("WMF", 9)]),
    ("TileFlip", 5, [("NOT_DEFINED", -1), ("FLIP_X", 1), ("FLIP_Y", 2), ("FLIP_BOTH", 3)]),
]


@pytest.mark.parametrize("name, count, members", LIBRARY_FACTS, ids=[c[0] for c in LIBRARY_FACTS])
def test_facts_of_the_managed_library(revuza, name, count, members):
    t = getattr(revuza, name)
    assert len(t.__members__) == count
    for member, value in members:
        assert t[member].value == value
    assert BY_NAME[name]["count"] == count


def test_no_member_of_value_25_in_system_color(revuza):
    assert 25 not in [m.value for m in revuza.SystemColor.__members__.values()]


@pytest.mark.parametrize("entry", ENUMS, ids=enum_ids(ENUMS))
def test_members_and_type_as_described(revuza, entry):
    name = entry["name"]
    t = getattr(revuza, name)
    assert isinstance(t, enum.EnumMeta) and t.__bases__ == (enum.IntFlag,)
    assert (t.__name__, t.__qualname__, t.__module__) == (name, name, "velmor.revuza")
    # Names, values, order and count, canonical members and any others alike.
    assert [(n, m.value) for n, m in t.__members__.items()] == [tuple(m) for m in entry["members"]]
    assert len(t.__members__) == entry["count"]
    for member_name, value in entry["members"]:
        member = t[member_name]
        assert type(member) is t and type(member.value) is int
        assert getattr(t, member_name) is member and t(value) is member
        assert member.name == member_name and int(member) == value


@pytest.mark.parametrize("entry", ENUMS, ids=enum_ids(ENUMS))
def test_dictionary_holds_the_helpers_and_the_castable_mark(revuza, entry):
    t = getattr(revuza, entry["name"])
    assert t.__dict__["_velmor_clr_castable_obj"] is Ellipsis
    for helper, kind in HELPERS:
        assert type(t.__dict__[helper]).__name__ == DESCRIPTOR_TYPES[kind], helper
    # Beside what the base type puts there: exactly the helpers and the mark.
    plain = enum.IntFlag(entry["name"], [tuple(m) for m in entry["members"]])
    assert set(t.__dict__) - set(plain.__dict__) == {h for h, _ in HELPERS} | {"_velmor_clr_castable_obj"}
    assert set(plain.__dict__) <= set(t.__dict__)
    for mark in ("_velmor_clr_host", "_additional_interfaces", "_implicit_interfaces"):
        assert mark not in t.__dict__


def test_module_holds_the_sub_modules_then_the_enumerations(revuza):
    names = [n for n in vars(revuza) if not (n.startswith("__") and n.endswith("__"))]
    first = names.index(SUBMODULES[0])
    assert names[:first] == ["get_pyinstaller_hook_dirs", "_FieldDescrType", "_MixMethodDescrType"]
    assert names[first:first + 16] == SUBMODULES
    enums = [e["name"] for e in ENUMS]
    assert names[first + 16:first + 16 + 82] == registration_order(enums)
    # No other enumeration anywhere in the module.
    assert [n for n, v in vars(revuza).items() if isinstance(v, enum.EnumMeta)] == registration_order(enums)
    assert names[-4:] == ["_wrpgen", "_ModuleVersionType", "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"]


def test_no_capsules_anywhere_in_the_module(revuza):
    modules = [revuza] + [getattr(revuza, s) for s in SUBMODULES]
    modules += [getattr(getattr(revuza, outer), inner) for outer, inners in NESTED.items() for inner in inners]
    for module in modules:
        for name, value in vars(module).items():
            assert type(value).__name__ != "PyCapsule", (module.__name__, name)
            assert not name.startswith("_C_API"), (module.__name__, name)


# ---------------------------------------------------------------------------
# Reaching the helpers

def test_static_and_instance_helpers_reach_their_function(revuza, standin):
    t = revuza.NullableBool
    kit.clear_log()
    # Static helpers answer through the type and through a member alike.
    assert t._is_assignable(None) is False and t.TRUE._is_assignable(None) is False
    # Instance helpers are bound to the member, or take it first through the type.
    assert t.TRUE._cast_from(1).status == 0 and t._cast_from(t.TRUE, 1).status == 0
    refusals = [
        (lambda: t._cast_to(), "_cast_to() takes exactly one argument (0 given)"),
        (lambda: t._cast_to(1, 2), "_cast_to() takes exactly one argument (2 given)"),
        (lambda: t._cast_to(None, key=1), "_cast_to() takes no keyword arguments"),
        (lambda: t._type_of(1), "_type_of() takes no arguments (1 given)"),
        (lambda: t.TRUE.get_type(1), "get_type() takes no arguments (1 given)"),
        (lambda: t.TRUE._as_uni_enum(key=1), "_as_uni_enum() takes no keyword arguments"),
        (lambda: t.TRUE._cast_from(), "_cast_from() takes exactly one argument (0 given)"),
        (lambda: t._cast_from(3, 1),
         "descriptor '_cast_from' for 'NullableBool' objects doesn't apply to a 'int' object"),
        (lambda: t.get_type(revuza.FontCollectionIndex.NONE),
         "descriptor 'get_type' for 'NullableBool' objects doesn't apply to a 'FontCollectionIndex' object"),
    ]
    for call, message in refusals:
        with pytest.raises(TypeError) as raised:
            call()
        assert str(raised.value) == message
    assert calls_of(NULLABLE_BOOL) == []


# ---------------------------------------------------------------------------
# Widths: what reaches the managed side and what comes back

def test_nullable_bool_not_defined_crosses_as_minus_one(revuza, live):
    t = revuza.NullableBool
    kit.clear_log()
    uni = t.NOT_DEFINED._as_uni_enum()
    assert type(uni).__name__ == "Enum" and type(uni).__module__ == "velmor.quenda"
    assert kit.object_info(uni.handle)["properties"]["enum_value"] == -1
    managed_type = t.NOT_DEFINED.get_type()
    assert type(managed_type).__name__ == "Type"
    assert kit.object_info(managed_type.handle)["properties"]["name"] == "Velmor.Revuza.NullableBool"
    assert calls_of(NULLABLE_BOOL) == [("btp_AsUniEnum", "-1, ptr"), ("btp_GetType", "-1, ptr")]


@pytest.mark.parametrize("entry", ENUMS, ids=enum_ids(ENUMS))
def test_every_member_round_trips_through_its_own_interop_class(revuza, live, entry):
    t = getattr(revuza, entry["name"])
    cls = entry["interop"]
    kit.clear_log()
    managed_type = t._type_of()
    assert kit.object_info(managed_type.handle)["properties"]["name"] == f"Velmor.Revuza.{entry['name']}"
    expected = [("btp_TypeOf", "ptr")]
    for member_name, value in entry["members"]:
        member = t[member_name]
        uni = member._as_uni_enum()
        assert kit.object_info(uni.handle)["properties"]["enum_value"] == value
        assert t._reinterpret_obj(uni) is member
        member_type = member.get_type()
        assert kit.object_info(member_type.handle)["properties"]["name"] == f"Velmor.Revuza.{entry['name']}"
        expected += [("btp_AsUniEnum", f"{value}, ptr"),
                     ("btp_ReInterpretObj", f"#{kit.handle_id(uni.handle)}, ptr"),
                     ("btp_GetType", f"{value}, ptr")]
    # Each host calls the members of its own class and of no other (several
    # classes differ only in the digits at their end).
    assert [(c["class"], c["member"]) for c in kit.managed_calls()
            if c["class"] != cls and c["class"].startswith("WrpNs_Velmor.WrpNs_Revuza.")] == []
    assert calls_of(cls) == expected


def byte_cases():
    for entry in ENUMS:
        # A managed byte with all bits set: a signed byte reads it as -1.
        value = -1 if entry["width"] == "i8" else 255
        yield pytest.param(entry, value, id=entry["name"])


@pytest.mark.parametrize("entry, expected", byte_cases())
def test_a_managed_byte_of_all_ones_widens_as_the_width_reads(revuza, live, entry, expected):
    # Signed bytes come back sign-extended, unsigned bytes and 32-bit values
    # as 255: a member, a combination the flag type makes of that exact
    # value, or (-1 where no member has it) the plain int.
    t = getattr(revuza, entry["name"])
    box = boxed(entry["name"], 0xFF)
    results = [t._cast_to(box), t._cast_as(box)]
    got = [(r.status, type(r.value), int(r.value)) for r in results]
    reinterpreted = t._reinterpret_obj(box)
    del box  # nothing that holds a handle stays with a failure's traceback
    got.append((1, type(reinterpreted), int(reinterpreted)))
    members = dict((v, n) for n, v in entry["members"])
    kind = t if makes_exactly(functional(enum.IntFlag, entry["name"], entry["members"]), expected) else int
    assert got == [(1, kind, expected)] * 3
    if expected in members:
        assert results[0].value is results[1].value is reinterpreted is t[members[expected]]


def test_named_byte_cases(revuza, live):
    f, n = revuza.FontCollectionIndex, revuza.NullableBool
    assert n._cast_to(boxed("NullableBool", 0xFF)).value is n.NOT_DEFINED
    value = f._cast_to(boxed("FontCollectionIndex", 0xFF)).value
    assert type(value) is f and int(value) == 255
    assert f._reinterpret_obj(boxed("FontCollectionIndex", 0xFF)) == 255
    assert revuza.LoadFormat._cast_to(boxed("LoadFormat", 255)).value is revuza.LoadFormat.UNKNOWN
    assert revuza.SlideLayoutType._reinterpret_obj(boxed("SlideLayoutType", 0xFF)) is revuza.SlideLayoutType.CUSTOM
    assert revuza.BlackWhiteMode._cast_as(boxed("BlackWhiteMode", 0xFF)).value is revuza.BlackWhiteMode.NOT_DEFINED


# (width, values handed over, values refused with the range message or only
# an OverflowError (None))
EDGES = {
    "i8": ([127, -128, 5], [(128, "value too big to convert to 'SByte'"),
                            (-129, "value too small to convert to 'SByte'"), (2 ** 70, None)]),
    "u8": ([255, 0, 200], [(256, "value too big to convert to 'Byte'"), (-1, None), (2 ** 70, None)]),
    "i32": ([2 ** 31 - 1, -2 ** 31, 255], [(2 ** 31, "value too big to convert to 'Int32'"),
                                           (-2 ** 31 - 1, "value too small to convert to 'Int32'"),
                                           (2 ** 70, None)]),
}
EDGE_ENUMS = [BY_NAME[n] for n in ("NullableBool", "PatternStyle", "FontCollectionIndex", "ColorSchemeIndex",
                                   "LoadFormat", "ZoomLayout")]


@pytest.mark.parametrize("entry", EDGE_ENUMS, ids=enum_ids(EDGE_ENUMS))
@pytest.mark.parametrize("helper, member", [("_as_uni_enum", "btp_AsUniEnum"), ("get_type", "btp_GetType")])
def test_value_helpers_check_the_width_and_never_cut(revuza, live, entry, helper, member):
    t = getattr(revuza, entry["name"])
    passed, refused = EDGES[entry["width"]]
    kit.clear_log()
    for value in passed:
        assert getattr(carrying(t, value), helper)() is not None
    for value, message in refused:
        with pytest.raises(OverflowError) as raised:
            getattr(carrying(t, value), helper)()
        if message is not None:
            assert str(raised.value) == message
    assert calls_of(entry["interop"]) == [(member, f"{value}, ptr") for value in passed]


def test_a_flag_combination_beyond_the_width_is_refused(revuza, standin):
    kit.clear_log()
    with pytest.raises(OverflowError, match="^value too big to convert to 'SByte'$"):
        (revuza.NullableBool.TRUE | 128)._as_uni_enum()
    with pytest.raises(OverflowError, match="^value too big to convert to 'Byte'$"):
        (revuza.FontCollectionIndex.MAJOR | 256).get_type()
    assert kit.managed_calls() == []


# ---------------------------------------------------------------------------
# Casts

def test_cast_to_none_reaches_the_member_with_a_null_handle(revuza, live):
    t = revuza.NullableBool
    kit.clear_log()
    result = t._cast_to(None)
    assert (result.status, result.value) == (0, None)
    assert calls_of(NULLABLE_BOOL) == [("btp_CastTo", "null, ptr")]


def test_refused_arguments_make_no_managed_call(revuza, live):
    t = revuza.NullableBool
    uni = t.TRUE._as_uni_enum()  # an Enum object: not a managed reference-object wrapper
    kit.clear_log()
    for result in (t._cast_as(None), t._cast_as(5), t._cast_as(uni), t._cast_to(5), t._cast_to("x")):
        assert (result.status, result.value) == (0, None)
    assert t._is_assignable(None) is False and t._is_assignable(5) is False
    assert t._is_assignable(uni) is False
    with pytest.raises(TypeError) as raised:
        t._reinterpret_obj(5)
    assert str(raised.value) == "_reinterpret_obj() expects a .Net Object argument, got a int object"
    assert kit.managed_calls() == []


@pytest.mark.parametrize("argument", [None, 5, "text", Ellipsis], ids=repr)
def test_cast_from_answers_status_zero_without_a_managed_call(revuza, live, argument):
    kit.clear_log()
    for t in (revuza.NullableBool, revuza.FontCollectionIndex, revuza.ShapeType):
        for member in t.__members__.values():
            result = member._cast_from(argument)
            assert (type(result).__name__, result.status, result.value) == ("CastResult", 0, None)
            assert not result
    assert kit.managed_calls() == []


def test_casts_of_boxed_values(revuza, live):
    nb, lf = revuza.NullableBool, revuza.LoadFormat
    mine, other = boxed("NullableBool", 1), boxed("LoadFormat", 3)
    kit.clear_log()
    for result in (nb._cast_to(mine), nb._cast_as(mine)):
        assert (result.status, result.value) == (1, nb.TRUE) and result.value is nb.TRUE
    assert nb._is_assignable(mine) is True
    # A box of another enumeration is no cast.
    for result in (nb._cast_to(other), nb._cast_as(other)):
        assert (result.status, result.value) == (0, None)
    assert nb._is_assignable(other) is False
    assert lf._cast_as(other).value is lf.PPTX and lf._is_assignable(other) is True
    # A box of another enumeration does not unbox as this one.
    with pytest.raises(RuntimeError) as raised:
        nb._reinterpret_obj(other)
    assert str(raised.value) == ("Proxy error(System.InvalidCastException): Unable to cast object of type "
                                 "'Velmor.Revuza.LoadFormat' to type 'Velmor.Revuza.NullableBool'.")
    del raised
    assert [m for m, _ in calls_of(NULLABLE_BOOL)] == [
        "btp_CastTo", "btp_CastAs", "btp_IsAssignable", "btp_CastTo", "btp_CastAs", "btp_IsAssignable",
        "btp_ReInterpretObj"]


@pytest.mark.parametrize("helper, member, call", [
    ("_type_of", "btp_TypeOf", lambda t: t._type_of()),
    ("_cast_to", "btp_CastTo", lambda t: t._cast_to(None)),
    ("_as_uni_enum", "btp_AsUniEnum", lambda t: t.TRUE._as_uni_enum()),
    ("get_type", "btp_GetType", lambda t: t.FALSE.get_type()),
    ("_cast_as", "btp_CastAs", lambda t: t._cast_as(boxed("NullableBool", 1))),
    ("_reinterpret_obj", "btp_ReInterpretObj", lambda t: t._reinterpret_obj(boxed("NullableBool", 1))),
    ("_is_assignable", "btp_IsAssignable", lambda t: t._is_assignable(boxed("NullableBool", 1))),
], ids=lambda v: v if isinstance(v, str) else "")
def test_a_managed_exception_becomes_a_runtime_error(revuza, live, helper, member, call):
    t = revuza.NullableBool
    kit.set_throw(ASSEMBLY, NULLABLE_BOOL, member, "System.InvalidOperationException", "not now")
    try:
        with pytest.raises(RuntimeError) as raised:
            call(t)
        assert str(raised.value) == "Proxy error(System.InvalidOperationException): not now"
    finally:
        kit.clear_throw()
    assert call(t) is not None


# ---------------------------------------------------------------------------
# The converters (reached by address: no wrapped type uses them yet)

def with_converter(kind):
    names = ("both", "in") if kind == "in" else ("both", "out")
    return [e for e in ENUMS if e["converters"] in names]


ARGUMENT_CASES = [
    ("NullableBool", lambda r: r.NullableBool.NOT_DEFINED, -1),
    ("NullableBool", lambda r: r.NullableBool.TRUE, 1),
    ("NullableBool", lambda r: carrying(r.NullableBool, 127), 127),
    ("PatternStyle", lambda r: r.PatternStyle.DIAGONAL_CROSS, 54),
    ("PathFillModeType", lambda r: r.PathFillModeType.DARKEN_LESS, 5),
    ("PathFillModeType", lambda r: carrying(r.PathFillModeType, 255), 255),
    ("FontCollectionIndex", lambda r: r.FontCollectionIndex.MAJOR, 2),
    ("LoadFormat", lambda r: r.LoadFormat.UNKNOWN, 255),
    ("LoadFormat", lambda r: carrying(r.LoadFormat, -2 ** 31), -2 ** 31),
    ("TileFlip", lambda r: r.TileFlip.FLIP_X | r.TileFlip.FLIP_Y, 3),
    ("ControlType", lambda r: r.ControlType.WINDOWS_MEDIA_PLAYER, 0),
]


@pytest.mark.parametrize("name, make, value", ARGUMENT_CASES)
def test_argument_converter_stores_the_value(revuza, native, name, make, value):
    assert BY_NAME[name]["converters"] in ("both", "in")
    out = ctypes.c_int32(-7)
    assert argument_converter(native, BY_NAME[name])(make(revuza), ctypes.byref(out)) == 1
    assert out.value == value


ARGUMENT_REFUSALS = [
    ("NullableBool", lambda r: 1, TypeError, "can't build NullableBool value from 'int'"),
    ("NullableBool", lambda r: True, TypeError, "can't build NullableBool value from 'bool'"),
    ("NullableBool", lambda r: None, TypeError, "can't build NullableBool value from 'NoneType'"),
    ("NullableBool", lambda r: r.FontCollectionIndex.NONE, TypeError,
     "can't build NullableBool value from 'FontCollectionIndex'"),
    ("LoadFormat", lambda r: r.SourceFormat.PPTX, TypeError, "can't build LoadFormat value from 'SourceFormat'"),
    ("PresentationLockingBehavior", lambda r: r.LoadingStreamBehavior.KEEP_LOCKED, TypeError,
     "can't build PresentationLockingBehavior value from 'LoadingStreamBehavior'"),
    ("PathFillModeType", lambda r: r.ShapeElementFillSource.LIGHTEN, TypeError,
     "can't build PathFillModeType value from 'ShapeElementFillSource'"),
    ("TextAlignment", lambda r: r.TextAnchorType.CENTER, TypeError,
     "can't build TextAlignment value from 'TextAnchorType'"),
    ("VideoPlayModePreset", lambda r: r.AudioPlayModePreset.AUTO, TypeError,
     "can't build VideoPlayModePreset value from 'AudioPlayModePreset'"),
    # Equal values do not help: TOP is 1 in both.
    ("RectangleAlignment", lambda r: r.LightingDirection.TOP, TypeError,
     "can't build RectangleAlignment value from 'LightingDirection'"),
    ("FontCollectionIndex", lambda r: r.BulletType.NONE, TypeError,
     "can't build FontCollectionIndex value from 'BulletType'"),
    ("ControlType", lambda r: 0, TypeError, "can't build ControlType value from 'int'"),
    ("NullableBool", lambda r: r.NullableBool.TRUE | 128, OverflowError, "value too big to convert to 'SByte'"),
    ("NullableBool", lambda r: carrying(r.NullableBool, -129), OverflowError,
     "value too small to convert to 'SByte'"),
    ("PathFillModeType", lambda r: r.PathFillModeType.DARKEN | 256, OverflowError,
     "value too big to convert to 'Byte'"),
    ("PathFillModeType", lambda r: carrying(r.PathFillModeType, -1), OverflowError, None),
    ("LoadFormat", lambda r: r.LoadFormat.UNKNOWN | 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
    ("LoadFormat", lambda r: carrying(r.LoadFormat, -2 ** 31 - 1), OverflowError,
     "value too small to convert to 'Int32'"),
    ("LoadFormat", lambda r: carrying(r.LoadFormat, 2 ** 64 + 5), OverflowError, None),
]


@pytest.mark.parametrize("name, make, error, message", ARGUMENT_REFUSALS)
def test_argument_converter_refuses(revuza, native, name, make, error, message):
    assert BY_NAME[name]["converters"] in ("both", "in")
    out = ctypes.c_int32(-7)
    with pytest.raises(error) as raised:
        argument_converter(native, BY_NAME[name])(make(revuza), ctypes.byref(out))
    if message is not None:
        assert str(raised.value) == message
    assert out.value == -7


RESULT_CASES = [
    ("NullableBool", -1, "NOT_DEFINED"), ("BlackWhiteMode", -1, "NOT_DEFINED"),
    ("SlideLayoutType", -1, "CUSTOM"), ("LineDashStyle", -1, "NOT_DEFINED"),
    ("NumberedBulletStyle", 40, "BULLET_HINDI_ALPHA_1_PERIOD"), ("PatternStyle", 54, "DIAGONAL_CROSS"),
    ("LoadFormat", 255, "UNKNOWN"), ("HyperlinkActionType", -1, "UNKNOWN"),
    ("PathCommandType", 5, "CUBIC_BEZIER_TO"), ("PresetShadowType", 19, "TOP_LEFT_SMALL_DROP_SHADOW"),
    # Values no member has come back as they are.
    ("FontCollectionIndex", 255, None), ("SystemColor", 25, None), ("ZoomImageType", 0, None),
    ("ZoomImageType", 7, None), ("LoadFormat", 14, None), ("PresetShadowType", 20, None),
]


@pytest.mark.parametrize("name, value, member", RESULT_CASES)
def test_result_converter_keeps_the_managed_value(revuza, native, name, value, member):
    assert BY_NAME[name]["converters"] in ("both", "out")
    t = getattr(revuza, name)
    result = result_converter(native, BY_NAME[name])(value)
    assert type(result) is t and int(result) == value
    if member is not None:
        assert result is t[member]


@pytest.mark.parametrize("name, value", [("NullableBool", -2), ("ShapeType", -2), ("ModernCommentStatus", -1),
                                         ("SystemColor", -1000)])
def test_result_converter_keeps_a_negative_value_no_member_has(revuza, native, name, value):
    assert int(result_converter(native, BY_NAME[name])(value)) == value


def test_results_of_every_member_in_turns(revuza, native):
    # A value's member is found again however many results of other
    # enumerations and values came between, in any order.
    cases = [(getattr(revuza, entry["name"]), result_converter(native, entry), value)
             for entry in ENUMS if entry["converters"] in ("both", "out")
             for _, value in entry["members"]]
    assert len(cases) > 1000
    for order in (cases, cases[::-1], cases[::7] + cases):
        for t, convert, value in order:
            assert convert(value) is t._value2member_map_[value], (t, value)


def test_only_the_described_converters_exist(revuza, native):
    for entry in ENUMS:
        c = f"{entry['hash']}_{entry['name']}"
        kinds = {"both": {"in", "out"}, "in": {"in"}, "out": {"out"}, "none": set()}[entry["converters"]]
        assert hasattr(native, f"wrpPy_conv_py_to_clr_{c}") == ("in" in kinds), entry["name"]
        assert hasattr(native, f"wrpPy_conv_clr_to_py_{c}") == ("out" in kinds), entry["name"]


# ---------------------------------------------------------------------------
# Members as Python values

@pytest.mark.parametrize("entry", ENUMS, ids=enum_ids(ENUMS))
def test_members_pickle_copy_and_show_their_module(revuza, entry):
    name = entry["name"]
    t = getattr(revuza, name)
    # The class and its members' str as the level forms them: "<flag 'X'>"
    # and the value from 3.11 on, "<enum 'X'>" and "X.MEMBER" before.
    own = functional(enum.IntFlag, name, entry["members"])
    assert pickle.loads(pickle.dumps(t)) is t
    assert repr(t) == repr(own)
    for member_name, value in entry["members"]:
        member = t[member_name]
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            assert pickle.loads(pickle.dumps(member, protocol)) is member
        assert copy.copy(member) is member and copy.deepcopy(member) is member
        assert repr(member) == f"<{name}.{member_name}: {value}>"
        assert str(member) == str(own[member_name]) and format(member) == str(value)
    text = pickle.dumps(t[entry["members"][0][0]], 0)
    assert b"velmor.revuza\n" + name.encode() + b"\n" in text


def test_values_no_member_has_pickle_as_their_value(revuza):
    for value in (revuza.SystemColor(25), revuza.FontCollectionIndex(255)):
        again = pickle.loads(pickle.dumps(value))
        assert type(again) is type(value) and int(again) == int(value)
        assert copy.deepcopy(value) == value


def test_flag_combinations(revuza):
    flip = revuza.TileFlip
    assert flip.FLIP_X | flip.FLIP_Y is flip.FLIP_BOTH
    assert flip.FLIP_BOTH & flip.FLIP_X is flip.FLIP_X
    assert flip.FLIP_BOTH ^ flip.FLIP_Y is flip.FLIP_X
    assert flip.FLIP_X in flip.FLIP_BOTH and flip.FLIP_Y in flip.FLIP_BOTH
    assert repr(flip.FLIP_X | flip.FLIP_Y) == "<TileFlip.FLIP_BOTH: 3>"
    assert isinstance(flip.FLIP_X | 4, flip) and int(flip.FLIP_X | 4) == 5
    nb = revuza.NullableBool
    assert nb.TRUE is not True and nb.FALSE is not False and not isinstance(nb.TRUE, bool)
    assert nb.TRUE == 1 and nb.FALSE == 0


# ---------------------------------------------------------------------------
# The module

def test_version_attributes(revuza):
    version_type = revuza._ModuleVersionType
    version, threshold = revuza.VERSION, revuza._BACKWARD_COMPATIBILITY_THRESHOLD
    assert type(version) is version_type and type(threshold) is version_type
    assert version_type.__module__ == "velmor.revuza"
    assert [version.major, version.minor, version.patch, version.sub, version.view] == [24, 2, 0, 0, "24.2.0.0"]
    assert [threshold.major, threshold.minor, threshold.patch, threshold.sub, threshold.view] == \
        [22, 6, 0, 0, "22.6.0.0"]
    assert str(version) == "24.2.0.0" and str(threshold) == "22.6.0.0"
    assert repr(version) == "<velmor.revuza._ModuleVersionType: 24.2.0.0>"
    assert version > threshold


def test_hook_dirs(revuza):
    folder = os.path.dirname(revuza.__file__)
    dirs = revuza.get_pyinstaller_hook_dirs()
    assert dirs == [os.path.join(folder, "__pyinstaller")] + [
        os.path.join(folder, word, "__pyinstaller") for word in HOOK_WORDS]
    assert all(type(d) is str for d in dirs) and len(dirs) == 7
    again = revuza.get_pyinstaller_hook_dirs()
    assert again == dirs and again is not dirs
    with pytest.raises(TypeError):
        revuza.get_pyinstaller_hook_dirs(1)
    assert revuza.get_pyinstaller_hook_dirs.__doc__ == (
        "Function required by PyInstaller. Returns paths to module\n"
        "PyInstaller hooks. Not intended to be called explicitly.\n\n")


def test_sub_modules(revuza):
    for short in SUBMODULES:
        module = getattr(revuza, short)
        assert module.__name__ == f"velmor.revuza.{short}"
        assert sys.modules[module.__name__] is module
        inner = [n for n, v in vars(module).items() if type(v) is type(revuza)]
        assert inner == NESTED.get(short, [])
        for name in inner:
            nested = getattr(module, name)
            assert nested.__name__ == f"velmor.revuza.{short}.{name}"
            assert sys.modules[nested.__name__] is nested
    wrpgen = revuza._wrpgen
    assert wrpgen.__name__ == "velmor.revuza._wrpgen" and sys.modules[wrpgen.__name__] is wrpgen
    assert wrpgen._interop.__name__ == "velmor.revuza._wrpgen._interop"
    assert wrpgen._generic.__name__ == "velmor.revuza._wrpgen._generic"
    assert wrpgen._interop is not sys.modules["velmor.gravia._wrpgen._interop"]


def test_nested_sub_modules_import_by_their_dotted_names():
    done = kit.run_python(textwrap.dedent("""
        import velmor.revuza.export.web
        from velmor.revuza.dom import ole
        from velmor.revuza.export import xaml
        import velmor.revuza as r
        assert velmor.revuza.export.web is r.export.web
        assert ole is r.dom.ole and xaml is r.export.xaml
        print("names", velmor.revuza.export.web.__name__, ole.__name__, xaml.__name__)
    """))
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["names", "velmor.revuza.export.web", "velmor.revuza.dom.ole",
                                   "velmor.revuza.export.xaml"]


# ---------------------------------------------------------------------------
# Hosts: bound on the first helper call, never at import

INTEROP_PREAMBLE = "INTEROP = set(%s)\n" % json.dumps([e["interop"] for e in ENUMS]) + textwrap.dedent("""
    def bound():
        return [[c["class"], c["member"], c["result"]] for c in kit.loader_calls()
                if c["fn"] == "coreclr_wrap_create_delegate" and c["class"] in INTEROP]
    def called():
        return [[c["class"], c["member"]] for c in kit.managed_calls() if c["class"] in INTEROP]
""")

LAZY = INTEROP_PREAMBLE + textwrap.dedent("""
    import ctypes
    import velmor.revuza as r
    result["import"] = [bound(), called()]
    lib = ctypes.PyDLL(r.__file__)
    to_clr = lib.wrpPy_conv_py_to_clr_2D10F2A2_NullableBool
    to_clr.restype, to_clr.argtypes = ctypes.c_int, [ctypes.py_object, ctypes.POINTER(ctypes.c_int32)]
    to_py = lib.wrpPy_conv_clr_to_py_2D10F2A2_NullableBool
    to_py.restype, to_py.argtypes = ctypes.py_object, [ctypes.c_int32]
    out = ctypes.c_int32(0)
    result["converters"] = [to_clr(r.NullableBool.NOT_DEFINED, ctypes.byref(out)), out.value,
                            to_py(-1).name]
    result["cast_from"] = r.NullableBool.TRUE._cast_from(None).status
    result["before_helpers"] = [bound(), called()]
    r.NullableBool.TRUE.get_type()
    result["first"] = bound()
    r.NullableBool._type_of(); r.NullableBool._cast_to(None); r.NullableBool.FALSE._as_uni_enum()
    r.NullableBool._is_assignable(None)
    result["later"] = bound()
    r.RevuzAizeType._type_of()
    result["other"] = bound()
    result["calls"] = called()
""")


@pytest.fixture(scope="module")
def lazy():
    report = start(module="velmor.revuza", after=LAZY)
    assert report["ok"], report
    return report


def test_import_and_converters_bind_no_host(lazy):
    assert lazy["import"] == [[], []]
    assert lazy["converters"] == [1, -1, "NOT_DEFINED"]
    assert lazy["cast_from"] == 0
    assert lazy["before_helpers"] == [[], []]


def test_the_first_helper_call_binds_the_seven_members_once(lazy):
    assert lazy["first"] == [[NULLABLE_BOOL, member, 0] for member in BIND_ORDER]
    assert lazy["later"] == lazy["first"]


def test_each_host_binds_its_own_class(lazy):
    own = BY_NAME["RevuzAizeType"]["interop"]
    assert own.startswith("WrpNs_Velmor.WrpNs_Revuza.WrpCs_RevuzAiz_")
    assert BY_NAME["RevuzAizeScaleType"]["interop"].startswith("WrpNs_Velmor.WrpNs_Revuza.WrpCs_RevuzAiz_")
    assert lazy["other"] == lazy["first"] + [[own, member, 0] for member in BIND_ORDER]
    assert [c for c, _ in lazy["calls"]] == [NULLABLE_BOOL] * 4 + [own]


MISSING = INTEROP_PREAMBLE + textwrap.dedent("""
    import ctypes
    import velmor.revuza as r
    t = r.NullableBool
    helpers = {
        "_type_of": lambda: t._type_of(),
        "_cast_to": lambda: t._cast_to(None),
        "_reinterpret_obj": lambda: t._reinterpret_obj(5),
        "_as_uni_enum": lambda: t.TRUE._as_uni_enum(),
        "_cast_as": lambda: t._cast_as(None),
        "_is_assignable": lambda: t._is_assignable(None),
        "get_type": lambda: t.FALSE.get_type(),
    }
    raised = {}
    for round in range(2):
        for name, call in helpers.items():
            try:
                call()
                raised.setdefault(name, []).append(None)
            except Exception as error:
                raised.setdefault(name, []).append([type(error).__name__, str(error)])
    result["raised"] = raised
    result["cast_from"] = [t.TRUE._cast_from(1).status, t.TRUE._cast_from(None).status]
    lib = ctypes.PyDLL(r.__file__)
    to_clr = lib.wrpPy_conv_py_to_clr_2D10F2A2_NullableBool
    to_clr.restype, to_clr.argtypes = ctypes.c_int, [ctypes.py_object, ctypes.POINTER(ctypes.c_int32)]
    to_py = lib.wrpPy_conv_clr_to_py_2D10F2A2_NullableBool
    to_py.restype, to_py.argtypes = ctypes.py_object, [ctypes.c_int32]
    out = ctypes.c_int32(0)
    result["converters"] = [to_clr(t.NOT_DEFINED, ctypes.byref(out)), out.value, to_py(1).name]
    result["other"] = r.LoadFormat.UNKNOWN.get_type() is not None
    result["bound"] = bound()
    result["calls"] = called()
""")


@pytest.mark.parametrize("member", ["btp_TypeOf", "btp_ReInterpretObj", "btp_GetType"])
def test_a_member_that_does_not_bind_fails_every_helper_but_cast_from(member):
    report = start(module="velmor.revuza", after=MISSING, missing=[(ASSEMBLY, NULLABLE_BOOL, member)])
    assert report["ok"], report
    text = (f"While initializing the host for the '{NULLABLE_BOOL} (Assembly={ASSEMBLY})' type, an error "
            f"occurred - Method '{member}' not found (error={NOT_FOUND})")
    assert report["raised"] == {name: [["TypeError", text]] * 2 for name, _ in HELPERS if name != "_cast_from"}
    assert report["cast_from"] == [0, 0]
    assert report["converters"] == [1, -1, "TRUE"]
    assert report["other"] is True
    # Binding stops at the member that failed and is never tried again.
    tried = BIND_ORDER[:BIND_ORDER.index(member) + 1]
    mine = [[m, result] for c, m, result in report["bound"] if c == NULLABLE_BOOL]
    assert mine == [[m, 0] for m in tried[:-1]] + [[tried[-1], NOT_FOUND]]
    assert [c for c, _ in report["calls"]] == [BY_NAME["LoadFormat"]["interop"]]


# ---------------------------------------------------------------------------
# The quick builder taken natively

# In a fresh interpreter: the enumerations of both modules are built without
# running the standard library's quick builder, and each equals what that
# builder makes of the same members (class dictionary in order, members'
# dictionaries, redirects, tables, masks), the engine's helpers aside.
NATIVE_BUILD_BEFORE = """
    import enum
    ran = []
    def watch(frame, event, arg):
        if event == "call" and frame.f_code.co_name == "convert_class":
            ran.append(frame.f_globals.get("__name__"))
    sys.setprofile(watch)
"""
NATIVE_BUILD_AFTER = """
    sys.setprofile(None)
    result["ran"] = ran

    def form(obj, own):
        # A comparable form of what the builder made; the class stands as "CLS".
        if obj is own:
            return "CLS"
        if isinstance(obj, enum.Enum) and type(obj) is own:
            return ["member", form(vars(obj), own)]
        if isinstance(obj, enum.property):
            return ["redirect", form(vars(obj), own)]
        if isinstance(obj, dict):
            return [[form(k, own), form(v, own)] for k, v in obj.items()]
        if isinstance(obj, list):
            return [form(v, own) for v in obj]
        if getattr(obj, "__self__", None) is own:
            return ["bound", id(obj.__func__)]
        if isinstance(obj, (int, str, type(None))):
            return [type(obj).__name__, obj]
        return ["object", id(obj)]

    def rebuilt(e):
        body = {n: m._value_ for n, m in e.__members__.items()}
        body.update(__module__=e.__module__, __qualname__=e.__name__)
        base = enum.IntFlag if issubclass(e, enum.IntFlag) else enum.IntEnum
        made = enum._simple_enum(base)(type(e.__name__, (), body))
        made.__doc__, made.__module__ = None, e.__module__
        return made

    built = {id(v): v for n, m in sorted(sys.modules.items()) if n.startswith(("velmor.gravia", "velmor.revuza"))
             for v in vars(m).values() if isinstance(v, enum.EnumMeta)}
    differ, kinds = [], set()
    for e in built.values():
        other = rebuilt(e)
        own = {k: v for k, v in vars(e).items() if k in vars(other)}
        if (form(own, e) != form(dict(vars(other)), other) or type(e) is not type(other)
                or e.__mro__[1:] != other.__mro__[1:] or e.__qualname__ != other.__qualname__):
            differ.append(e.__qualname__)
        members = list(e.__members__.values())
        kinds.update(k for k, ok in [("alias", len({id(m) for m in members}) < len(members)),
                                     ("negative", any(m._value_ < 0 for m in members)),
                                     ("by definition", "_iter_member_" in vars(e)),
                                     ("flag", issubclass(e, enum.Flag)), ("int", not issubclass(e, enum.Flag))]
                     if ok)
    result["built"], result["differ"], result["kinds"] = len(built), differ, sorted(kinds)
"""


@needs_quick_builder
def test_the_quick_builder_is_taken_natively_with_the_same_result():
    report = start(module="velmor.revuza", before=NATIVE_BUILD_BEFORE, after=NATIVE_BUILD_AFTER)
    assert report["ok"], report
    assert report["ran"] == []
    assert report["built"] > 200 and report["differ"] == []
    # Aliases, negative values, single-bit members out of order, flags and
    # integer enumerations are all among them.
    assert report["kinds"] == ["alias", "by definition", "flag", "int", "negative"]


@needs_quick_builder
def test_a_failing_step_of_the_native_builder_ends_the_import_and_a_retry_builds_anew():
    # The builder names its redirects through `enum.property` as the library's
    # builder does: one that refuses a member's name fails that enumeration.
    report = start(module="velmor.revuza", before="""
        import enum
        real = enum.property
        class refusing(real):
            def __set_name__(self, owner, name):
                if owner.__name__ == "NullableBool" and name == "TRUE":
                    raise ValueError("no tri-state")
                super().__set_name__(owner, name)
        enum.property = refusing
    """, after="""
        enum.property = real
        result["left"] = sorted(m for m in sys.modules if m.startswith("velmor.revuza"))
        result["second"] = attempt()
        import velmor.revuza as r
        result["rebuilt"] = [r.NullableBool.TRUE.value, type(vars(r.NullableBool)["TRUE"]) is real]
    """)
    assert not report["ok"]
    assert report["chain"][:2] == [
        ["ImportError", "Type initialization internal error (-1013) <velmor.revuza.NullableBool>"],
        ["ValueError", "no tri-state"],
    ]
    assert report["left"] == [] and report["second"] == {"ok": True}
    assert report["rebuilt"] == [1, True]


# ---------------------------------------------------------------------------
# A failing enumeration builder

# The enumerations are built by the standard library's quick builder, or
# by the functional form where the level has none: one of them is made to
# fail there.
FAILING_BUILD_BEFORE = """
    import enum
    seen = []
    if hasattr(enum, "_simple_enum"):
        builder, real = "_simple_enum", enum._simple_enum
        def simple(etype, **kw):
            make = real(etype, **kw)
            def build(cls):
                seen.append(cls.__name__)
                if cls.__name__ == "NullableBool":
                    raise ValueError("no tri-state")
                return make(cls)
            return build
        enum._simple_enum = simple
    else:
        builder, real = "IntFlag", enum.IntFlag
        def functional(name, members, **kw):
            seen.append(name)
            if name == "NullableBool":
                raise ValueError("no tri-state")
            return real(name, members, **kw)
        enum.IntFlag = functional
"""
FAILING_BUILD_AFTER = """
    import ctypes
    setattr(enum, builder, real)
    result["seen"] = seen
    result["left"] = sorted(m for m in sys.modules if m.startswith("velmor.revuza"))
    result["second"] = attempt()
    import velmor.revuza as r
    to_py = ctypes.PyDLL(r.__file__).wrpPy_conv_clr_to_py_DE794A36_AudioPlayModePreset
    to_py.restype, to_py.argtypes = ctypes.py_object, [ctypes.c_int32]
    result["rebuilt"] = [to_py(-1) is r.AudioPlayModePreset.MIXED, r.NullableBool.TRUE.value,
                         type(r.NullableBool._type_of()).__name__]
"""


def test_a_failing_enumeration_builder_ends_the_import_and_a_retry_builds_anew():
    report = start(module="velmor.revuza", before=FAILING_BUILD_BEFORE, after=FAILING_BUILD_AFTER)
    assert not report["ok"]
    assert report["error"] == "One or more errors occurred while loading the module 'velmor.revuza' (-1006)"
    assert report["chain"][:2] == [
        ["ImportError", "Type initialization internal error (-1013) <velmor.revuza.NullableBool>"],
        ["ValueError", "no tri-state"],
    ]
    names = [e["name"] for e in ENUMS]
    # Built in order up to the failing one; nothing after it (the sub-modules'
    # enumerations were built before).
    assert [n for n in report["seen"] if n in names] == names[:names.index("NullableBool") + 1]
    assert report["left"] == []
    assert report["second"] == {"ok": True}
    assert report["rebuilt"] == [True, 1, "Type"]
