"""Text in use: text frames and their formats, highlighting, portion and
bullet formats with their effective views and value ranges, colour formats
and the assignable colour-operation collection, kept through a save and a
load."""

import pytest

import velmor_standin as kit

from conftest import reloaded

OPERATIONS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ColorOpe_AC0AA08F"


def auto_shape(r):
    p = r.Presentation()
    return p, p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)


class TestTextFrames:
    def test_the_format_constructor(self, r):
        assert type(r.TextFrameFormat()) is r.TextFrameFormat
        with pytest.raises(TypeError, match="^function takes at most 0 arguments \\(1 given\\)$"):
            r.TextFrameFormat(1)

    def test_highlighting_routes_by_arguments(self, r, gravia):
        p, shape = auto_shape(r)
        frame = shape.text_frame
        kit.clear_log()
        frame.highlight_text("a", gravia.Color.red)
        frame.highlight_text("a", gravia.Color.red, r.TextHighlightingOptions())
        frame.highlight_text("a", gravia.Color.red, None)
        assert [c["member"] for c in kit.managed_calls() if c["member"].endswith("HighlightText")] == [
            "call_000_HighlightText", "call_001_HighlightText", "call_001_HighlightText"]
        with pytest.raises(TypeError) as caught:
            frame.highlight_text("a", None)
        assert len(caught.value.args[0]) == 2
        del p, shape, frame

    def test_the_text_and_its_paragraphs_survive_a_save_and_a_load(self, r):
        p, shape = auto_shape(r)
        shape.text_frame.text = "héllo\nworld"
        shape.text_frame.text_frame_format.column_count = 3
        paragraphs = shape.text_frame.paragraphs
        assert type(paragraphs[1]) is r.Paragraph
        with pytest.raises(IndexError):
            paragraphs[2]
        back = reloaded(r, p).revuza[0].shapes[0].text_frame
        assert back.text == "héllo\nworld" and back.text_frame_format.column_count == 3
        assert type(back.paragraphs[1]) is r.Paragraph
        del p, shape, paragraphs, back

    @pytest.mark.parametrize("name, value", [("rotation_angle", 10 ** 400), ("column_count", 2 ** 31),
                                             ("column_spacing", 10 ** 400)])
    def test_values_outside_their_managed_type(self, r, name, value):
        fmt = r.TextFrameFormat()
        with pytest.raises(OverflowError):
            setattr(fmt, name, value)
        setattr(fmt, name, 2)  # a Single takes an int
        assert getattr(fmt, name) == 2
        del fmt


class TestPortionAndBulletFormats:
    def test_three_state_values_and_the_effective_view(self, r, revuza_object):
        fmt = revuza_object("Velmor.Revuza.BasePortionFormat")
        with pytest.raises(TypeError, match="^can't build NullableBool value from 'bool'$"):
            fmt.font_bold = True
        fmt.font_bold = r.NullableBool.TRUE
        assert fmt.font_bold is r.NullableBool.TRUE
        with pytest.raises(OverflowError):
            fmt.font_height = 10 ** 400
        fmt.font_height = 12
        assert fmt.font_height == 12.0
        effective = revuza_object("Velmor.Revuza.IBasePortionFormatEffectiveData")
        assert effective.font_bold is False
        del fmt, effective

    def test_the_bullet_start_keeps_its_16_bits(self, r, revuza_object):
        bullet = revuza_object("Velmor.Revuza.BulletFormat")
        bullet.numbered_bullet_start_with = -5
        assert bullet.numbered_bullet_start_with == -5
        for bad in (40000, -40000):
            with pytest.raises(OverflowError):
                bullet.numbered_bullet_start_with = bad
        assert type(bullet.get_effective()) is r.IBulletFormatEffectiveData
        del bullet


class TestColours:
    def test_a_colour_format_keeps_colour_and_operations(self, r, gravia):
        p, shape = auto_shape(r)
        colour = shape.shape_style.line_color
        assert type(colour) is r.ColorFormat
        colour.color = gravia.Color.from_argb(255, 10, 20, 30)
        operations = colour.color_transform
        first = operations.add(r.ColorTransformOperation.SHADE, 0.5)
        operations.insert(0, r.ColorTransformOperation.TINT)
        assert type(first) is r.ColorOperation and len(operations) == 2
        assert [o.operation_type for o in operations] == [r.ColorTransformOperation.TINT,
                                                          r.ColorTransformOperation.SHADE]
        back = reloaded(r, p).revuza[0].shapes[0].shape_style.line_color
        assert back.color.to_argb() == colour.color.to_argb()
        assert [o.parameter for o in back.color_transform] == [0.0, 0.5]
        del p, shape, colour, operations, first, back

    def test_slice_assignment_tries_the_bulk_member_then_each_item(self, r):
        p, shape = auto_shape(r)
        operations = shape.shape_style.fill_color.color_transform
        made = [operations.add(r.ColorTransformOperation.TINT, float(i)) for i in range(3)]
        kit.clear_log()
        operations[0:2] = [made[2], made[1]]  # a Python list: item by item
        assert [c["member"] for c in kit.managed_calls() if c["class"] == OPERATIONS] == [
            "btp_SqSetItemNoChek", "btp_SqSetItemNoChek"]
        assert [o.parameter for o in operations] == [2.0, 1.0, 2.0]
        source = shape.shape_style.effect_color.color_transform
        source.add(r.ColorTransformOperation.TINT, 7.0)
        source.add(r.ColorTransformOperation.TINT, 8.0)
        kit.clear_log()
        operations[1:3] = source  # a managed collection: the bulk member first
        members = [c["member"] for c in kit.managed_calls() if c["class"] == OPERATIONS]
        assert members[0] == "btp_MpSetItemsSizable"
        assert [o.parameter for o in operations] == [2.0, 7.0, 8.0]
        with pytest.raises(TypeError, match="^can't build IColorOperation value from 'int'$"):
            operations[0:2] = [made[1], 1]
        assert operations[0] == made[1]  # stored before the failure
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del operations[0]
        with pytest.raises(ValueError, match="^attempt to assign sequence of size 1 to extended slice of size 2$"):
            operations[0:2] = [made[0]]
        del p, shape, operations, made, source
