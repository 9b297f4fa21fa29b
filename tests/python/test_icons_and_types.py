"""Icons, system icons and the toolbox bitmap attribute: the constructor
trial with streams, file names and managed reflection types, and static
reads. The reflection Type arguments are converted by the sibling module's
capsule and released after each trial."""
import io
import sys

import pytest

import velmor_standin as kit

ICON = "WrpNs_System.WrpNs_Drawing.WrpCs_Icon_3BF6B873"
TOOLBOX = "WrpNs_System.WrpNs_Drawing.WrpCs_ToolboxB_527A9112"


def members(cls):
    return [c["member"] for c in kit.managed_calls() if c["class"] == cls and not c["member"].startswith("btp_")]


@pytest.fixture
def reflection_type(gravia):
    return gravia.Brush._type_of()


@pytest.fixture
def icon(gravia):
    return gravia.Icon._cast_to(kit.object_wrapper(kit.new_object("System.Drawing.Icon"))).value


@pytest.mark.parametrize("args, member", [
    (lambda g, t, i: (i, 16, 16), "ctor_000_Icon"),
    (lambda g, t, i: (i, g.Size(16, 16)), "ctor_001_Icon"),
    (lambda g, t, i: (io.BytesIO(b"icon"),), "ctor_002_Icon"),
    (lambda g, t, i: (io.BytesIO(b"icon"), 16, 16), "ctor_003_Icon"),
    # A str is no stream: the stream trial refuses it and the file name takes it.
    (lambda g, t, i: ("app.ico",), "ctor_004_Icon"),
    (lambda g, t, i: (t, "app.ico"), "ctor_005_Icon"),
    (lambda g, t, i: (io.BytesIO(b"icon"), g.Size(16, 16)), "ctor_006_Icon"),
    (lambda g, t, i: ("app.ico", 16, 16), "ctor_007_Icon"),
    (lambda g, t, i: ("app.ico", g.Size(16, 16)), "ctor_008_Icon"),
])
def test_icon_constructors_route_each_form(gravia, live, reflection_type, icon, args, member):
    arguments = args(gravia, reflection_type, icon)
    kit.clear_log()
    made = gravia.Icon(*arguments)
    assert type(made) is gravia.Icon
    assert members(ICON) == [member]


def test_icon_without_a_match_lists_every_trial(gravia, live):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        gravia.Icon(1.5)
    assert len(raised.value.args[0]) == 9
    assert members(ICON) == []


def test_a_reflection_type_argument_is_released_after_each_trial(gravia, live, reflection_type):
    before = sys.getrefcount(reflection_type)
    for _ in range(5):
        gravia.Icon(reflection_type, "app.ico")
        gravia.ToolboxBitmapAttribute(reflection_type)
        with pytest.raises(TypeError):
            gravia.Icon(reflection_type, 5)  # the Type converted, the resource refused
    assert sys.getrefcount(reflection_type) == before


@pytest.mark.parametrize("args, member", [
    (lambda t: ("bitmap.bmp",), "ctor_000_ToolboxBitmapAttribute"),
    (lambda t: (t,), "ctor_001_ToolboxBitmapAttribute"),
    (lambda t: (t, "name"), "ctor_002_ToolboxBitmapAttribute"),
])
def test_toolbox_attribute_constructors(gravia, live, reflection_type, args, member):
    arguments = args(reflection_type)
    kit.clear_log()
    gravia.ToolboxBitmapAttribute(*arguments)
    assert members(TOOLBOX) == [member]


@pytest.mark.parametrize("args, member", [
    (lambda t: (7,), "call_000_GetImage"),
    (lambda t: (7, True), "call_001_GetImage"),
    (lambda t: (t,), "call_002_GetImage"),  # a reflection Type is no variant value: the Type trial takes it
    (lambda t: (t, "img", True), "call_004_GetImage"),
])
def test_get_image_trial(gravia, live, reflection_type, args, member):
    attribute = gravia.ToolboxBitmapAttribute("bitmap.bmp")
    arguments = args(reflection_type)
    kit.clear_log()
    image = attribute.get_image(*arguments)
    assert isinstance(image, gravia.Image)
    assert members(TOOLBOX) == [member]


def test_static_reads_give_new_objects(gravia, live, reflection_type):
    first, second = gravia.SystemIcons.application, gravia.SystemIcons.application
    assert type(first) is gravia.Icon and first is not second
    default = gravia.ToolboxBitmapAttribute.DEFAULT
    assert type(default) is gravia.ToolboxBitmapAttribute and default is not gravia.ToolboxBitmapAttribute.DEFAULT
    kit.clear_log()
    image = gravia.ToolboxBitmapAttribute.get_image_from_resource(reflection_type, "img", False)
    assert isinstance(image, gravia.Image) and members(TOOLBOX) == ["call_000_GetImageFromResource"]


def test_a_font_remembers_its_family_and_a_pen_its_brush(gravia, live):
    family = gravia.FontFamily("Arial")
    font = gravia.Font(family, 12.0, gravia.FontStyle.BOLD)
    kept = font.font_family
    assert type(kept) is gravia.FontFamily and kept is not family and kept.name == "Arial"
    assert (font.size, font.style) == (12.0, gravia.FontStyle.BOLD)
    pen = gravia.Pen(gravia.SolidBrush(gravia.Color.red))
    assert type(pen.brush) is gravia.Brush
    pen.brush = None
    assert pen.brush is None


def test_font_collections(gravia, live):
    from velmor.gravia import text
    private = text.PrivateFontCollection()
    assert isinstance(private, text.FontCollection)
    families = private.families
    assert type(families).__name__ == "_ArrayWrapper_3D48B6B2" and len(families) == 0 and families[:] == []
    kit.clear_log()
    private.add_font_file("font.ttf")
    assert [c["member"] for c in kit.managed_calls() if not c["member"].startswith("btp_")] == ["call_000_AddFontFile"]
    with pytest.raises(TypeError, match="type has no available constructor"):
        text.FontCollection()
