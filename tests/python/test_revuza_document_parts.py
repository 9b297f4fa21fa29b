"""Document-level types in use: document properties with their DateTime and
TimeSpan values and the custom properties behind by-reference holders,
fields and format statics, the fonts loader's string arrays, font fall-back
rules; geometry paths with their point overloads, images, hyperlinks and
gradient stops."""
import datetime

import pytest

import velmor_standin as kit

from conftest import reloaded

PROPERTIES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Document_DCB978DD"
PATH = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Geometry_CD2712C0"
IMAGES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ImageCol_6B99ED88"
IIMAGES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IImageCo_A23C2B83"


def called(cls, suffix):
    return [c["member"] for c in kit.managed_calls() if c["class"] == cls and c["member"].endswith(suffix)]


class TestDocumentProperties:
    def test_custom_values_through_holders(self, r):
        p = r.Presentation()
        props = p.document_properties
        kit.clear_log()
        props.set_custom_property_value("real", 1.1)
        props.set_custom_property_value("count", 7)
        props.set_custom_property_value("text", "words")
        props.set_custom_property_value("big", 2 ** 31)
        # 1.1 and 2**31 fit neither the bool nor the Int32 overload: the
        # Single one takes them (an Int32 never wraps).
        assert called(PROPERTIES, "SetCustomPropertyValue") == [
            "call_004_SetCustomPropertyValue", "call_001_SetCustomPropertyValue",
            "call_003_SetCustomPropertyValue", "call_004_SetCustomPropertyValue"]
        holder = []
        assert props.get_custom_property_value("count", holder) is None and holder == [True]  # appended
        holder = [None]
        props.get_custom_property_value("count", holder)
        assert holder == [True]  # item 0 replaced (the first overload takes None)
        holder = [0]
        props.get_custom_property_value("count", holder)
        assert holder == [7]
        holder = [""]
        props.get_custom_property_value("text", holder)
        assert holder == ["words"]
        holder = ["kept"]
        props.get_custom_property_value("absent", holder)
        assert holder == ["kept"]  # nothing came back: the holder keeps its item
        with pytest.raises(TypeError) as caught:
            props.get_custom_property_value("count", (1,))
        assert caught.value.args[0][0] == "argument should be empty list or list contains default value, not 'tuple'"
        assert len(caught.value.args[0]) == 6
        assert props.count_of_custom_properties == 4 and props.get_custom_property_name(1) == "count"
        assert props.remove_custom_property("big") is True and props.remove_custom_property("big") is False
        del p, props

    # name, holder, the member called (its number) and its arguments after
    # the handle, the holder afterwards; or the refusal's first text. The
    # first overload (str, holder of bool) takes a str or None and a list
    # that is empty or holds a bool or None first; anything else is the
    # trial's to judge.
    HOLDER_CASES = [
        ("flag", [False], 0, "'flag', false", [True]),
        ("flag", [True, "rest"], 0, "'flag', true", [True, "rest"]),
        ("flag", [], 0, "'flag', false", [True]),
        ("flag", [None], 0, "'flag', false", [True]),
        ("absent", [True], 0, "'absent', true", [False]),  # nothing written: the output starts out false
        (None, [True], 0, "None, true", [False]),
        (type("Name", (str,), {})("flag"), [True], 0, "'flag', true", [True]),
        ("count", [0], 1, "'count', 0", [7]),
        ("text", [""], 3, "'text', ''", ["words"]),
        ("flag", [1.5], 4, "'flag', 1.5", [1.0]),
        ("flag", type("Holder", (list,), {})([True]), None,
         "argument should be empty list or list contains default value, not 'Holder'", None),
        (5, [True], None, "can't build String from 'int'", None),
    ]

    @pytest.mark.parametrize("name, holder, member, args, after", HOLDER_CASES)
    def test_holder_calls_by_position_and_by_keyword(self, r, name, holder, member, args, after):
        # A positional call of plain arguments skips the trial's set-up; the
        # keyword call always goes through it: both end alike.
        p = r.Presentation()
        props = p.document_properties
        props.set_custom_property_value("flag", True)
        props.set_custom_property_value("count", 7)
        props.set_custom_property_value("text", "words")
        for call in (lambda h: props.get_custom_property_value(name, h),
                     lambda h: props.get_custom_property_value(name=name, value=h)):
            given = type(holder)(holder)
            kit.clear_log()
            if member is None:
                with pytest.raises(TypeError) as caught:
                    call(given)
                assert caught.value.args[0] == [args] * 6 and kit.managed_calls() == []
            else:
                assert call(given) is None
                assert [(c["member"], c["args"].split(", ", 1)[1]) for c in kit.managed_calls()] == [
                    (f"call_{member:03d}_GetCustomPropertyValue", args)]
                assert given == after
        del p, props

    def test_dates_times_and_ranges_survive_a_save(self, r):
        p = r.Presentation()
        props = p.document_properties
        naive = datetime.datetime(2021, 3, 4, 5, 6, 7)
        aware = datetime.datetime(2021, 3, 4, 5, 6, 7, tzinfo=datetime.timezone.utc)
        props.created_time = naive
        props.last_saved_time = aware
        props.total_editing_time = datetime.timedelta(hours=2, seconds=3)
        with pytest.raises(OverflowError):
            props.revision_number = 2 ** 32
        props.revision_number = 3
        props.set_custom_property_value("when", naive)
        back = reloaded(r, p).document_properties
        assert back.created_time == naive and back.last_saved_time == aware
        assert back.total_editing_time == datetime.timedelta(hours=2, seconds=3) and back.revision_number == 3
        holder = [datetime.datetime(1, 1, 1)]
        back.get_custom_property_value("when", holder)
        assert holder == [naive]
        del p, props, back


class TestStaticsAndFonts:
    def test_field_types_and_the_format_factory(self, r):
        assert type(r.FieldType.slide_number) is r.FieldType
        assert type(r.FormatFactory.instance) is r.FormatFactory

    def test_a_string_is_no_string_array(self, r):
        with pytest.raises(TypeError, match="^can't build Array value from 'str'$"):
            r.FontsLoader.load_external_fonts("fonts")
        kit.clear_log()
        r.FontsLoader.load_external_fonts(["a", "b"])
        r.FontsLoader.load_external_font(b"\x00\x01")
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("call_")] == [
            "call_000_LoadExternalFonts", "call_000_LoadExternalFont"]

    def test_fall_back_rule_fonts_are_item_only(self, r, revuza_object):
        rule = revuza_object("Velmor.Revuza.FontFallBackRule")
        with pytest.raises(TypeError):
            len(rule)
        with pytest.raises(IndexError):
            rule[0]
        del rule


class TestGeometryPaths:
    def test_point_overloads_route_by_kind(self, r, gravia):
        path = r.GeometryPath()
        kit.clear_log()
        path.line_to(gravia.PointF(1, 2))
        path.line_to(1, 2)
        path.line_to(1.5, 2.5)
        path.line_to(gravia.PointF(1, 2), 0)
        path.line_to(1, 2, 1)
        assert called(PATH, "LineTo") == ["call_000_LineTo", "call_001_LineTo", "call_001_LineTo",
                                         "call_002_LineTo", "call_003_LineTo"]
        path.move_to(0, 0)
        path.close_figure()
        assert len(path.path_data) == 7
        with pytest.raises(TypeError, match="^can't build PathFillModeType value from 'ShapeElementFillSource'$"):
            path.fill_mode = r.ShapeElementFillSource.LIGHTEN
        del path


class TestImages:
    def test_add_image_routes_in_each_order_and_keeps_its_bytes(self, r, gravia, tmp_path):
        p = r.Presentation()
        images = p.images
        path = tmp_path / "i.bin"
        path.write_bytes(b"pixels")
        kit.clear_log()
        first = images.add_image(b"\x89PNG....")
        with open(path, "rb") as f:
            images.add_image(f)
        images.add_image(gravia.Bitmap(2, 2))
        images.add_image(first)
        assert called(IMAGES, "AddImage") == ["call_004_AddImage", "call_002_AddImage", "call_001_AddImage",
                                             "call_000_AddImage"]
        assert len(images) == 4 and type(first) is r.PPImage
        interface = r.IImageCollection._cast_as(images).value
        assert type(interface) is r.IImageCollection
        kit.clear_log()
        interface.add_image(b"more")
        interface.add_image(gravia.Bitmap(2, 2))
        interface.add_image(first)
        assert called(IIMAGES, "AddImage") == ["call_003_AddImage", "call_000_AddImage", "call_004_AddImage"]
        assert len(images) == 7
        back = reloaded(r, p).images
        assert len(back) == 7 and back[0].binary_data == b"\x89PNG...."
        del p, images, first, back, interface


def test_hyperlinks_keep_their_targets(r):
    p = r.Presentation()
    shape = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
    link = r.Hyperlink("https://example.org/")
    assert link.external_url == "https://example.org/" and link.target_slide is None
    shape.hyperlink_click = link
    back = reloaded(r, p).revuza[0].shapes[0].hyperlink_click
    assert type(back) is r.Hyperlink and back.external_url == "https://example.org/"
    target = p.revuza.add_empty_slide(None)
    assert r.Hyperlink(target).target_slide == target
    del p, shape, link, back, target
