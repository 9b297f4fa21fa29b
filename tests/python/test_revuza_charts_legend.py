"""Chart legends and their entries, markers and 3-D rotation, trend lines and
their collections, pie split custom points and up-down bars: the converters'
refusals and widths, item access by index only (negatives passed on, iteration
until IndexError), the trend line collections' generic iterator, the pie split
points' generic collection with its own `add`, what the stand-in keeps through
a save and a load, and the legend's gate in a fresh interpreter."""

import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run


CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."


def calls(member, cls_part=""):
    return [c for c in kit.managed_calls() if c["member"] == member and cls_part in c["class"]]


def index_args(member):
    """The index each logged call of `member` passed (its second argument)."""
    return [c["args"].split(", ")[1] for c in calls(member)]


@pytest.fixture
def c(r):
    return r.charts


def with_entries(legend, count):
    """Gives the legend's entry collection `count` new entries; answers the collection."""
    entries = legend.entries
    made = [kit.new_object("Velmor.Revuza.Charts.LegendEntryProperties") for _ in range(count)]
    kit.set_elements(revuza_handle(entries), made)
    for h in made:
        kit.free_handle(h)
    return entries


def as_type(revuza_native, wrapper, cls):
    """A wrapper of `cls` over the managed object `wrapper` holds."""
    return revuza_native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_alias(revuza_handle(wrapper)), cls)


class TestLegend:
    def test_values_are_refused_unless_of_their_own_kind(self, c, revuza_object):
        legend = revuza_object("Velmor.Revuza.Charts.Legend")
        assert type(legend) is c.Legend
        cases = [("position", 1, "can't build LegendPositionType value from 'int'"),
                 ("overlay", 1, "can't build bool from 'int'"),
                 ("x", "1", "can't build 'Single' from 'str'")]
        for name, value, text in cases:
            kit.clear_log()
            with pytest.raises(TypeError, match=text):
                setattr(legend, name, value)
            assert not [call for call in kit.managed_calls() if call["member"].startswith("set_")], name
        legend.position, legend.overlay, legend.x, legend.height = c.LegendPositionType.TOP_RIGHT, True, 10, 0.1
        assert legend.position is c.LegendPositionType.TOP_RIGHT and legend.overlay is True
        assert legend.x == 10.0 and legend.height == 0.10000000149011612
        for name in ("right", "bottom", "format", "entries", "text_format"):
            with pytest.raises(AttributeError):
                setattr(legend, name, None)
        # Neither the legend nor its interface views itself as a chart component.
        assert not hasattr(legend, "as_i_chart_component") and not hasattr(c.ILegend, "as_i_chart_component")
        kit.clear_log()
        legend.as_i_layoutable
        assert calls("get_AsILayoutable")[0]["class"] == CHARTS + "WrpCs_ILegend_73806B83"
        for t in (c.Legend, c.ILegend):
            with pytest.raises(TypeError, match="type has no available constructor"):
                t()
        with pytest.raises(TypeError, match="^_reinterpret_obj\\(\\) expects a .Net Object argument, got a int object$"):
            c.Legend._reinterpret_obj(3)
        with pytest.raises(TypeError, match="^cannot convert from  'int' to 'velmor.revuza.charts.ILegend'$"):
            c.ILegend._reinterpret_obj(3)
        del legend

    def test_entries_are_reached_by_index_only(self, c, revuza_object):
        legend = revuza_object("Velmor.Revuza.Charts.Legend")
        entries = with_entries(legend, 3)
        assert type(entries) is c.LegendEntryCollection and legend.entries == entries
        assert entries.count == 3
        first = entries[0]
        assert type(first) is c.LegendEntryProperties and first == entries[0] and hash(first) == hash(entries[0])
        assert list(entries) == [entries[0], entries[1], entries[2]]
        # No length: -1 reaches the managed side unchanged, whose answer ends in IndexError.
        kit.clear_log()
        for index in (-1, 3):
            with pytest.raises(IndexError, match="^list index out of range$"):
                entries[index]
        assert index_args("btp_SqGetItem") == ["-1", "3"]
        kit.clear_log()
        for index in (2 ** 31, -2 ** 31 - 1):
            with pytest.raises(IndexError, match="^list index out of range$"):
                entries[index]
        assert calls("btp_SqGetItem") == []
        with pytest.raises(TypeError):
            len(entries)
        with pytest.raises(TypeError):
            entries[0:1]
        first.hide = True
        assert entries[0].hide is True and entries[1].hide is False
        with pytest.raises(TypeError, match="can't build bool from 'int'"):
            first.hide = 1
        assert first.as_i_chart_component is not None
        kit.clear_log()
        first.as_i_formatted_text_container
        assert calls("get_AsIFormattedTextContainer")[0]["class"] == CHARTS + "WrpCs_ILegendE_0EADFF6C"
        # An entry collection that never held anything iterates as an empty one.
        assert list(revuza_object("Velmor.Revuza.Charts.LegendEntryCollection")) == []
        del legend, entries, first


class TestMarkersAndRotation:
    @pytest.mark.parametrize("name, width, low, high", [
        ("rotation_x", "SByte", -128, 127), ("rotation_y", "UInt16", 0, 65535), ("perspective", "Byte", 0, 255),
        ("depth_percents", "UInt16", 0, 65535), ("height_percents", "UInt16", 0, 65535)])
    def test_rotation_values_keep_their_widths(self, c, revuza_object, name, width, low, high):
        rotation = revuza_object("Velmor.Revuza.Charts.Rotation3D")
        for value in (low, high):
            setattr(rotation, name, value)
            assert getattr(rotation, name) == value
        with pytest.raises(OverflowError, match=f"^value too big to convert to '{width}'$"):
            setattr(rotation, name, high + 1)
        with pytest.raises(OverflowError):
            setattr(rotation, name, low - 1)
        with pytest.raises(TypeError, match=f"can't build '{width}' from 'bool'"):
            setattr(rotation, name, True)
        assert getattr(rotation, name) == high
        del rotation

    def test_rotation_x_is_signed_and_the_flags_take_bool_only(self, c, revuza_object):
        rotation = revuza_object("Velmor.Revuza.Charts.Rotation3D")
        with pytest.raises(OverflowError, match="^value too big to convert to 'SByte'$"):
            rotation.rotation_x = 128
        with pytest.raises(OverflowError, match="^value too small to convert to 'SByte'$"):
            rotation.rotation_x = -129
        with pytest.raises(TypeError, match="can't build bool from 'int'"):
            rotation.right_angle_axes = 1
        rotation.right_angle_axes = True
        assert rotation.right_angle_axes is True
        del rotation

    def test_a_marker_takes_its_style_members_only(self, c, revuza_object):
        for key, t in (("Velmor.Revuza.Charts.Marker", c.Marker), ("Velmor.Revuza.Charts.IMarker", c.IMarker)):
            marker = revuza_object(key)
            assert type(marker) is t
            with pytest.raises(TypeError, match="can't build MarkerStyleType value from 'int'"):
                marker.symbol = 2
            with pytest.raises(TypeError, match="can't build 'Int32' from 'bool'"):
                marker.size = True
            marker.symbol, marker.size = c.MarkerStyleType.NOT_DEFINED, 7
            assert marker.symbol is c.MarkerStyleType.NOT_DEFINED and marker.size == 7
            with pytest.raises(AttributeError):
                marker.format = None
            assert marker.format == marker.format
        del marker

    def test_up_down_bars(self, c, revuza_object):
        bars = revuza_object("Velmor.Revuza.Charts.UpDownBarsManager")
        with pytest.raises(TypeError, match="can't build bool from 'int'"):
            bars.has_up_down_bars = 1
        with pytest.raises(TypeError, match="can't build 'Int32' from 'float'"):
            bars.gap_width = 1.5
        bars.has_up_down_bars, bars.gap_width = True, 150
        assert bars.has_up_down_bars is True and bars.gap_width == 150
        assert bars.up_bars_format != bars.down_bars_format
        with pytest.raises(AttributeError):
            bars.up_bars_format = None
        del bars


class TestTrendlines:
    @pytest.mark.parametrize("key", ["Velmor.Revuza.Charts.TrendlineCollection",
                                     "Velmor.Revuza.Charts.ITrendlineCollection"])
    def test_a_collection_keeps_what_it_adds(self, c, revuza_object, key):
        lines = revuza_object(key)
        assert list(lines) == [] and lines.count == 0
        with pytest.raises(TypeError, match="can't build TrendlineType value from 'int'"):
            lines.add(1)
        first = lines.add(c.TrendlineType.LINEAR)
        second = lines.add(trendline_type=c.TrendlineType.POWER)
        assert type(first) is c.Trendline and first.trendline_type is c.TrendlineType.LINEAR
        assert lines.count == 2 and list(lines) == [first, second] and lines[1] == second
        assert type(iter(lines)).__name__ == "_IterWrapper_4D237AEE"
        kit.clear_log()
        for index in (-1, 2):
            with pytest.raises(IndexError, match="^list index out of range$"):
                lines[index]
        assert index_args("btp_SqGetItem") == ["-1", "2"]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            lines[2 ** 31]
        assert calls("btp_SqGetItem") == []
        with pytest.raises(TypeError):
            len(lines)
        with pytest.raises(TypeError, match="can't build ITrendline value from 'int'"):
            lines.remove(3)
        lines.remove(None)
        lines.remove(value=first)
        assert lines.count == 1 and list(lines) == [second]
        kit.clear_log()
        assert list(lines.as_i_enumerable) is not None
        assert calls("get_AsIEnumerable")[0]["class"] == CHARTS + "WrpCs_ITrendli_531A0FCA"
        del lines, first, second

    def test_trend_line_values(self, c, revuza_object):
        line = revuza_object("Velmor.Revuza.Charts.TrendlineCollection").add(c.TrendlineType.MOVING_AVERAGE)
        for name in ("order", "period"):
            for value in (0, 255):
                setattr(line, name, value)
                assert getattr(line, name) == value
            with pytest.raises(OverflowError, match="^value too big to convert to 'Byte'$"):
                setattr(line, name, 256)
            with pytest.raises(OverflowError):
                setattr(line, name, -1)
        line.backward, line.trendline_name = 2, "Average"
        assert line.backward == 2.0 and type(line.backward) is float and line.trendline_name == "Average"
        kit.clear_log()
        line.trendline_name = None
        assert calls("set_TrendlineName")[0]["args"].split(", ")[1] in ("None", "null")
        with pytest.raises(TypeError, match="can't build IFormat value from 'int'"):
            line.format = 1
        line.format = None
        assert line.related_legend_entry == line.related_legend_entry
        assert type(line.related_legend_entry) is c.LegendEntryProperties
        del line

    def test_the_overriding_text_frame_goes_to_the_owner_of_the_row(self, c, revuza_object):
        for key, owner in (("Velmor.Revuza.Charts.Trendline", "WrpCs_Trendlin_6CD6FFFF"),
                           ("Velmor.Revuza.Charts.ITrendline", "WrpCs_IOverrid_844B16CA")):
            line = revuza_object(key)
            kit.clear_log()
            line.add_text_frame_for_overriding(text="t")
            line.add_text_frame_for_overriding(None)
            assert [call["class"] for call in calls("call_000_AddTextFrameForOverriding")] == [CHARTS + owner] * 2
            with pytest.raises(TypeError):
                line.add_text_frame_for_overriding()
            with pytest.raises(TypeError, match="can't build String from 'int'"):
                line.add_text_frame_for_overriding(1)
            kit.clear_log()
            line.as_i_overridable_text
            assert calls("get_AsIOverridableText")[0]["class"] == CHARTS + "WrpCs_ITrendli_4D237AEE"
        del line


class TestPieSplitPoints:
    def test_the_points_form_a_collection_with_an_add_of_their_own(self, c, revuza_object):
        points = revuza_object("Velmor.Revuza.Charts.PieSplitCustomPointCollection")
        assert len(points) == 0 and list(points) == [] and points.length == 0
        points.add(2)
        points.add(data_point_index=5)
        points.add(2)  # the point of index 2 is there already
        with pytest.raises(TypeError, match="can't build 'Int32' from 'float'"):
            points.add(1.5)
        assert len(points) == 2 and points.length == 2
        first, last = points[0], points[-1]
        assert first == points[0] and last == points[1] and first != last
        assert type(first).__name__ in ("ChartDataPoint", "IChartDataPoint")
        # `count` is the collection's method counting one point.
        assert callable(points.count) and points.count(first) == 1
        assert points[::-1] == [last, first] and points[5:] == [] and type(points[:]) is list
        with pytest.raises(IndexError, match="^list index out of range$"):
            points[2]
        with pytest.raises(TypeError, match="list indices must be integers or slices, not str"):
            points["a"]
        with pytest.raises(TypeError, match="can't build IChartDataPoint value from 'str'"):
            "a" in points
        assert first in points
        points.remove(first)
        assert list(points) == [last]
        with pytest.raises(ValueError):
            points.remove(first)
        assert points.is_synchronized is False
        points.sync_root
        assert not hasattr(c.IPieSplitCustomPointCollection, "sync_root")
        assert not hasattr(c.IPieSplitCustomPointCollection, "is_synchronized")
        assert callable(c.IPieSplitCustomPointCollection.count)
        del points, first, last


def test_a_chart_keeps_its_elements_through_a_save(r, c, revuza_object, revuza_native):
    """The legend with its entries, the trend lines and the pie split points,
    kept as stored elements of a slide's shape collection beside a chart,
    come back from the saved file with what was set on them."""
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    chart = shapes.add_chart(c.ChartType.PIE, 1, 2, 3, 4)
    legend = revuza_object("Velmor.Revuza.Charts.Legend")
    legend.position, legend.overlay, legend.width = c.LegendPositionType.LEFT, True, 120
    with_entries(legend, 2)[1].hide = True
    lines = revuza_object("Velmor.Revuza.Charts.TrendlineCollection")
    line = lines.add(c.TrendlineType.POLYNOMIAL)
    line.order, line.trendline_name, line.display_equation = 3, "fit", True
    line.related_legend_entry.hide = True
    lines.add(c.TrendlineType.LINEAR)
    points = revuza_object("Velmor.Revuza.Charts.PieSplitCustomPointCollection")
    points.add(4)
    points.add(1)
    kit.set_elements(revuza_handle(shapes), [revuza_handle(o) for o in (chart, legend, lines, points)])
    loaded = reloaded(r, p).revuza[0].shapes
    legend2, lines2, points2 = (as_type(revuza_native, loaded[i], t)
                                for i, t in ((1, c.Legend), (2, c.TrendlineCollection),
                                             (3, c.PieSplitCustomPointCollection)))
    assert legend2 != legend
    assert (legend2.position, legend2.overlay, legend2.width) == (c.LegendPositionType.LEFT, True, 120.0)
    assert legend2.entries.count == 2 and [e.hide for e in legend2.entries] == [False, True]
    assert lines2.count == 2
    line2 = lines2[0]
    assert (line2.trendline_type, line2.order, line2.trendline_name, line2.display_equation) == (
        c.TrendlineType.POLYNOMIAL, 3, "fit", True)
    assert line2.related_legend_entry.hide is True and lines2[1].trendline_type is c.TrendlineType.LINEAR
    assert len(points2) == 2 and [kit.object_info(revuza_handle(q))["properties"].get("index")
                                  for q in points2] == [4, 1]
    del p, shapes, chart, legend, lines, line, points, loaded, legend2, lines2, points2, line2


def test_a_charts_own_legend_trend_lines_and_split_points_survive_a_save(r, c):
    # The same elements through the chart's and its series' own getters.
    p = r.Presentation()
    chart = p.revuza.add_empty_slide(None).shapes.add_chart(c.ChartType.PIE_OF_PIE, 1, 2, 3, 4)
    first, second = (chart.chart_data.series.add(name, c.ChartType.PIE_OF_PIE) for name in ("a", "b"))
    chart.legend.position, chart.legend.width = c.LegendPositionType.LEFT, 120
    chart.legend.entries[1].hide = True
    line = first.trend_lines.add(c.TrendlineType.POLYNOMIAL)
    line.order, line.related_legend_entry.hide = 3, True
    first.pie_split_custom_points.add(4)
    first.pie_split_custom_points.add(1)
    back = reloaded(r, p).revuza[0].shapes[0]
    legend = back.legend
    assert (legend.position, legend.width) == (c.LegendPositionType.LEFT, 120.0)
    assert legend.entries.count == 2 and [e.hide for e in legend.entries] == [False, True]
    series = back.chart_data.series
    assert legend.entries[1] == series[1].related_legend_entry
    line2 = series[0].trend_lines[0]
    assert (line2.trendline_type, line2.order, line2.related_legend_entry.hide) == (
        c.TrendlineType.POLYNOMIAL, 3, True)
    assert len(series[0].pie_split_custom_points) == 2 and line2.chart == back and legend.chart == back
    del p, chart, first, second, line, back, legend, series, line2


def test_the_legend_gate_leaves_out_the_layout_and_text_interfaces(revuza):
    code = """
import velmor.revuza as r
import velmor_standin as kit
c = r.charts
out = {}
for name, check in [("Legend", lambda: c.Legend._reinterpret_obj(kit.object_wrapper(kit.new_object("Velmor.Revuza.Charts.Legend")))),
                    ("ILegend", lambda: c.ILegend._type_of()),
                    ("Trendline", lambda: c.Trendline._type_of())]:
    try:
        check()
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    for missing, closed in [("WrpCs_ILayouta_0A172C8B|get_X", {"ILegend"}),
                            ("WrpCs_IFormatt_76A0AA4A|get_TextFormat", {"ILegend", "Trendline"}),
                            ("WrpCs_ILegend_73806B83|get_Overlay", {"Legend", "ILegend"})]:
        done = run(code, missing=["WrpInterop.Velmor.Revuza|" + CHARTS + missing])
        line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
        result = eval(line[len("RESULT:"):])
        assert {name for name, failure in result.items() if failure is not None} == closed, (missing, result)
        for name in closed:
            member = missing.split("|")[1]
            assert any(f"'{member}' not found" in (text or "") for text in result[name]), result[name]
