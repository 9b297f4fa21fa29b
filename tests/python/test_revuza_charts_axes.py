"""A chart's axes: one manager and one object per axis, the value widths of
an axis (single and double precision, the unsigned widths, enumerations,
texts) and their refusals, the axis interface's own order and the hosts
that serve its repeated rows, the chart an axis belongs to, the shared
layout, text-container and overriding-text interfaces, and the axes a
saved presentation carries."""

import pytest

import velmor_standin as kit

from conftest import reloaded

CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_"
AXIS = CHARTS + "Axis_E08F9108"
IAXIS = CHARTS + "IAxis_C9405FB6"
AXES_MANAGER = CHARTS + "AxesMana_4F404C4B"
ICHART_COMPONENT = CHARTS + "IChartCo_91652B47"
ITEXT_CONTAINER = CHARTS + "IFormatt_76A0AA4A"
ILAYOUTABLE = CHARTS + "ILayouta_0A172C8B"
IOVERRIDABLE = CHARTS + "IOverrid_844B16CA"
AXES = ("horizontal_axis", "secondary_horizontal_axis", "vertical_axis", "secondary_vertical_axis", "series_axis")
SINGLE = 0.10000000149011612


def calls(member):
    return [c["class"] for c in kit.managed_calls() if c["member"] == member]


def properties(t):
    return [k for k, v in vars(t).items() if type(v).__name__ == "getset_descriptor" and not k.startswith("_")]


@pytest.fixture
def chart(r):
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    yield p, shapes.add_chart(r.charts.ChartType.CLUSTERED_COLUMN, 0, 0, 9, 9)


def interface_axis(chart, monkeypatch):
    """An IAxis wrapper: a vertical axis answered as a type the module does not register."""
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{AXES_MANAGER}|get_VerticalAxis=Velmor.Test.Unregistered")
    axis = chart.axes.vertical_axis
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    return axis


class TestOneObjectPerAxis:
    def test_the_manager_and_its_axes_are_kept(self, r, chart):
        c = r.charts
        p, ch = chart
        manager = ch.axes
        assert type(manager) is c.AxesManager and manager == ch.axes and manager == ch.as_i_chart_component.axes
        axes = [getattr(manager, name) for name in AXES]
        assert all(type(a) is c.Axis for a in axes) and len(set(axes)) == 5
        assert axes == [getattr(ch.axes, name) for name in AXES]
        axis = axes[2]
        assert type(axis.format) is c.AxisFormat and axis.format == axis.format
        assert axis.format.fill == axis.format.fill
        assert type(axis.as_i_formatted_text_container) is c.Axis and axis.as_i_formatted_text_container == axis
        for interface in (c.IAxesManager, c.IAxis, c.IAxisFormat, c.AxesManager, c.Axis, c.AxisFormat):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                interface()

    def test_an_axis_belongs_to_its_chart(self, r, chart, monkeypatch):
        p, ch = chart
        axis = ch.axes.horizontal_axis
        kit.clear_log()
        assert axis.chart == ch and type(axis.chart) is r.charts.Chart
        assert set(calls("get_Chart")) == {AXIS}
        kit.clear_log()
        axis.set_category_axis_type_automatically()
        axis.as_i_formatted_text_container, axis.as_i_chart_component, axis.text_format
        assert calls("call_000_SetCategoryAxisTypeAutomatically") == [AXIS]
        assert calls("get_AsIFormattedTextContainer") == [IAXIS]
        assert calls("get_AsIChartComponent") == [ITEXT_CONTAINER]
        assert calls("get_TextFormat") == [AXIS]
        with pytest.raises(TypeError):
            axis.set_category_axis_type_automatically(1)
        # The interface face: its chart and text format come from the base interfaces' hosts.
        face = interface_axis(ch, monkeypatch)
        assert type(face) is r.charts.IAxis
        kit.clear_log()
        face.text_format, face.set_category_axis_type_automatically()
        assert type(face.chart) is r.charts.Chart
        assert calls("get_Chart") == [ICHART_COMPONENT] and calls("get_TextFormat") == [ITEXT_CONTAINER]
        assert calls("call_000_SetCategoryAxisTypeAutomatically") == [IAXIS]

    def test_the_interface_keeps_its_own_order(self, r):
        c = r.charts
        own = properties(c.Axis)
        face = properties(c.IAxis)
        assert own[0] == "chart" and own.index("category_axis_type") == own.index("axis_between_categories") + 1
        assert face[face.index("label_offset") + 1:face.index("aggregation_type")] == ["category_axis_type"]
        assert face[-8:] == ["as_i_formatted_text_container", "text_format", "as_i_chart_component", "chart",
                             "as_i_slide_component", "slide", "as_i_presentation_component", "presentation"]
        assert sorted(own) == sorted(face)


class TestAxisValues:
    def test_values_come_back_at_their_width(self, r, chart, monkeypatch):
        c = r.charts
        p, ch = chart
        for axis in (ch.axes.vertical_axis, interface_axis(ch, monkeypatch)):
            cases = [("cross_at", 0.1, SINGLE), ("tick_label_rotation_angle", 45.3, 45.29999923706055),
                     ("cross_at", 2, 2.0), ("max_value", 0.1, 0.1), ("max_value", 3, 3.0),
                     ("bin_width", 1e300, 1e300), ("label_offset", 65535, 65535), ("label_offset", 0, 0),
                     ("number_of_bins", 4294967295, 4294967295), ("tick_label_spacing", 7, 7),
                     ("tick_marks_spacing", 4294967295, 4294967295),
                     ("major_tick_mark", c.TickMarkType.OUTSIDE, c.TickMarkType.OUTSIDE),
                     ("base_unit_scale", c.TimeUnitType.MONTHS, c.TimeUnitType.MONTHS),
                     ("cross_type", c.CrossesType.CUSTOM, c.CrossesType.CUSTOM),
                     ("number_format", "0.00%", "0.00%"), ("is_logarithmic", True, True)]
            for name, value, expected in cases:
                setattr(axis, name, value)
                got = getattr(axis, name)
                assert got == expected and type(got) is type(expected), (name, value, got)

    def test_setters_refuse_what_does_not_fit(self, r, chart):
        p, ch = chart
        axis = ch.axes.vertical_axis
        axis.label_offset = 9
        cases = [("max_value", True, TypeError, "can't build 'Double' from 'bool'"),
                 ("cross_at", "1", TypeError, "can't build 'Single' from 'str'"),
                 ("label_offset", 65536, OverflowError, "value too big to convert to 'UInt16'"),
                 ("label_offset", -1, OverflowError, None),
                 ("label_offset", True, TypeError, "can't build 'UInt16' from 'bool'"),
                 ("number_of_bins", 2 ** 32, OverflowError, "value too big to convert to 'UInt32'"),
                 ("major_tick_mark", 1, TypeError, "can't build TickMarkType value from 'int'"),
                 ("has_title", 1, TypeError, "can't build bool from 'int'"),
                 ("number_format", 5, TypeError, "can't build String from 'int'"),
                 ("actual_max_value", 1.0, AttributeError, None),
                 ("show_major_grid_lines", True, AttributeError, None),
                 ("title", None, AttributeError, None)]
        for name, value, error, text in cases:
            kit.clear_log()
            with pytest.raises(error) as raised:
                setattr(axis, name, value)
            if text:
                assert raised.value.args[0] == text, name
            assert not [m for m in kit.managed_calls() if m["member"].startswith("set_")], name
        assert axis.label_offset == 9
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del axis.max_value
        kit.clear_log()
        axis.number_format = None  # a null string
        assert [m["args"].split(", ")[1] for m in kit.managed_calls() if m["member"] == "set_NumberFormat"] == ["None"]
        with pytest.raises(AttributeError):
            ch.axes.vertical_axis = axis

    def test_axes_survive_a_save_and_a_load(self, r, chart):
        c = r.charts
        p, ch = chart
        axes = ch.axes
        axes.vertical_axis.cross_at = 0.1
        axes.vertical_axis.number_format = "#,##0"
        axes.vertical_axis.is_automatic_max_value = False
        axes.horizontal_axis.label_offset = 65535
        axes.horizontal_axis.position = c.AxisPositionType(2)
        axes.secondary_vertical_axis.number_of_bins = 4294967295
        axes.series_axis.major_unit = 0.25
        loaded = reloaded(r, p)
        back = loaded.revuza[-1].shapes[0].axes
        assert back.vertical_axis.cross_at == SINGLE and back.vertical_axis.number_format == "#,##0"
        assert back.vertical_axis.is_automatic_max_value is False
        assert back.horizontal_axis.label_offset == 65535
        assert back.horizontal_axis.position == c.AxisPositionType(2)
        assert back.secondary_vertical_axis.number_of_bins == 4294967295
        assert back.series_axis.major_unit == 0.25
        assert back.vertical_axis.chart == loaded.revuza[-1].shapes[0]
        del loaded, back


class TestSharedChartInterfaces:
    def test_layout_values_are_single_precision_on_the_layout_host(self, r, revuza_object):
        c = r.charts
        item = revuza_object("Velmor.Revuza.Charts.ILayoutable")
        assert type(item) is c.ILayoutable
        kit.clear_log()
        item.x, item.width = 0.1, 3
        assert (item.x, item.width) == (SINGLE, 3.0)
        assert set(calls("set_X") + calls("get_X") + calls("set_Width")) == {ILAYOUTABLE}
        for name, value, error in [("x", "1", TypeError), ("y", True, TypeError),
                                   ("right", 1.0, AttributeError), ("bottom", 1.0, AttributeError)]:
            with pytest.raises(error):
                setattr(item, name, value)
        assert isinstance(item.right, float) and isinstance(item.bottom, float)
        kit.clear_log()
        item.chart, item.as_i_chart_component, item.slide
        assert calls("get_Chart") == [ICHART_COMPONENT] and calls("get_AsIChartComponent") == [ILAYOUTABLE]
        del item

    def test_overriding_text_and_text_containers(self, r, revuza_object):
        c = r.charts
        item = revuza_object("Velmor.Revuza.Charts.IOverridableText")
        kit.clear_log()
        frame = item.add_text_frame_for_overriding(text="over")
        assert type(frame) is r.TextFrame and calls("call_000_AddTextFrameForOverriding") == [IOVERRIDABLE]
        assert item.add_text_frame_for_overriding(None) is not None
        with pytest.raises(TypeError) as raised:
            item.add_text_frame_for_overriding(1)
        assert raised.value.args[0] == "can't build String from 'int'"
        with pytest.raises(TypeError):
            item.add_text_frame_for_overriding()
        kit.clear_log()
        item.text_format, item.as_i_formatted_text_container, item.text_frame_for_overriding
        assert calls("get_TextFormat") == [ITEXT_CONTAINER]
        assert calls("get_AsIFormattedTextContainer") == [IOVERRIDABLE]
        with pytest.raises(AttributeError):
            item.text_format = None
        layout = revuza_object("Velmor.Revuza.Charts.IActualLayout")
        assert all(isinstance(getattr(layout, n), float)
                   for n in ("actual_x", "actual_y", "actual_width", "actual_height"))
        fmt = revuza_object("Velmor.Revuza.Charts.IFormat")
        assert fmt.fill == fmt.fill and type(fmt.effect_3d) is r.ThreeDFormat
        with pytest.raises(AttributeError):
            fmt.fill = None
        del item, frame, layout, fmt
