"""Chart series and data points: the trials of the series collection's
`add` and of the data point adds, the widths of the series and the group
settings, item access of the collections (length, negatives, slices) and
of the levels manager and the series group (item slot only: negatives
passed on, iteration until IndexError), and what the stand-in keeps: series
and points added, inserted, found and removed, their values as chart
values, and a chart's series and points through a saved presentation."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle

CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."
SERIES_CLASS = CHARTS + "WrpCs_ChartSer_12E744C8"
POINTS_CLASS = CHARTS + "WrpCs_ChartDat_0D89ED31"
GROUP_CLASS = CHARTS + "WrpCs_ChartSer_D3FC832C"
LEVELS_CLASS = CHARTS + "WrpCs_ChartDat_AD1BD801"


def calls(cls, part=""):
    return [(c["member"], c["args"]) for c in kit.managed_calls() if c["class"] == cls and part in c["member"]]


def members(cls, part=""):
    return [m for m, _ in calls(cls, part)]


def properties(wrapper):
    return kit.object_info(revuza_handle(wrapper))["properties"]


@pytest.fixture
def make(revuza_native):
    """A wrapper of a new managed object of the chart class named, which
    implements the interface of its name, as such a result would arrive."""
    def made(name):
        key = "Velmor.Revuza.Charts." + name
        handle = kit.new_object(key, interfaces=("Velmor.Revuza.Charts.I" + name,))
        return revuza_native.fn_write_py_tpo(handle, kit.type_key(key))
    return made


@pytest.fixture
def series(r, make):
    yield make("ChartSeriesCollection")


@pytest.fixture
def points(r, series):
    made = series.add(r.charts.ChartType.CLUSTERED_COLUMN)
    yield made.data_points
    del made


def three_series(r, series):
    t = r.charts.ChartType
    return [series.add(t.PIE), series.add(name="b", type=t.CLUSTERED_BAR), series.add(t.LINE)]


class TestSeriesCollection:
    @pytest.mark.parametrize("args, kwargs, member", [
        (("PIE",), {}, "call_000_Add"),
        ((None, "PIE"), {}, "call_001_Add"),
        (("cell", "PIE"), {}, "call_001_Add"),
        (("cells", "PIE"), {}, "call_002_Add"),
        (("s", "PIE"), {}, "call_003_Add"),
        ((), {"name": "s", "type": "PIE"}, "call_003_Add"),
        ((), {"name": None, "type": "PIE"}, "call_003_Add"),
        ((), {"cell_with_series_name": "cell", "type": "PIE"}, "call_001_Add"),
    ])
    def test_add_takes_the_first_overload_that_converts(self, r, make, series, args, kwargs, member):
        given = {"PIE": r.charts.ChartType.PIE, "cell": make("ChartDataCell"), "cells": make("ChartCellCollection")}
        args = [given.get(a, a) if isinstance(a, str) else a for a in args]
        kwargs = {k: given.get(v, v) if isinstance(v, str) else v for k, v in kwargs.items()}
        kit.clear_log()
        made = series.add(*args, **kwargs)
        assert members(SERIES_CLASS, "_Add") == [member]
        assert type(made) is r.charts.ChartSeries and made.type == r.charts.ChartType.PIE
        if args[:1] == [None]:
            assert calls(SERIES_CLASS, "_Add")[0][1].split(", ")[1] == "ref:None"
        del given, args, kwargs, made

    def test_add_refuses_what_no_overload_takes(self, r, series):
        with pytest.raises(TypeError) as e:
            series.add(1)
        messages = e.value.args[0]
        assert len(messages) == 4 and messages[0] == "can't build ChartType value from 'int'"
        with pytest.raises(TypeError, match="^can't build IChartSeries value from 'str'$"):
            series.index_of("s")
        assert len(series) == 0

    def test_adds_and_removes_change_what_it_reads(self, r, series):
        t = r.charts.ChartType
        a, b, c = three_series(r, series)
        assert len(series) == 3 and list(series) == [a, b, c] and series.copy() == [a, b, c]
        assert [s.order for s in series] == [0, 1, 2] and b.type == t.CLUSTERED_BAR
        first = series.insert(type=t.AREA, index=0)
        assert list(series) == [first, a, b, c] and series.index_of(c) == 3 and series.index_of(None) == -1
        series.remove(b)
        series.remove_at(0)
        assert list(series) == [a, c] and b not in series and series.count(a) == 1
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            series.insert(5, t.PIE)
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            series.remove_at(2)
        series.clear()
        assert list(series) == [] and len(series) == 0
        del a, b, c, first

    def test_a_series_name_is_a_chart_value_of_what_it_was_made_from(self, r, make, series):
        t = r.charts.ChartType
        cell = make("ChartDataCell")
        by_text, by_cell, by_type = series.add("Sales", t.PIE), series.add(cell, t.PIE), series.add(t.PIE)
        assert type(by_text.name) is r.charts.StringChartValue and by_text.name == by_text.name
        assert properties(by_text.name)["as_literal_string"] == "Sales"
        assert properties(by_text.name)["data_source_type"] == 1  # STRING_LITERALS
        assert properties(by_cell.name)["data_source_type"] == 0  # WORKSHEET
        assert by_type.name is not None
        del cell, by_text, by_cell, by_type

    @pytest.mark.parametrize("key, expected", [(-1, 2), (-3, 0), (True, 1), (0, 0)])
    def test_items(self, r, series, key, expected):
        made = three_series(r, series)
        assert series[key] == made[expected] and type(series[key]) is r.charts.ChartSeries
        del made

    @pytest.mark.parametrize("key, error, message", [
        (3, IndexError, "^list index out of range$"),
        (-4, IndexError, "^list index out of range$"),
        (2**32, IndexError, "^list index out of range$"),
        ("a", TypeError, "^list indices must be integers or slices, not str$"),
        (slice(None, None, 0), ValueError, "^slice step cannot be zero$"),
    ])
    def test_items_out_of_range(self, r, series, key, error, message):
        made = three_series(r, series)
        kit.clear_log()
        with pytest.raises(error, match=message):
            series[key]
        if key == 2**32:
            assert members(SERIES_CLASS, "SqGetItem") == []
        del made

    def test_slices_are_new_lists(self, r, series):
        made = three_series(r, series)
        assert series[::-1] == made[::-1] and type(series[:]) is list and series[3:1] == []
        assert series + [1] == made + [1] and series * 2 == made * 2
        with pytest.raises(TypeError):
            series[0] = made[0]
        del made


class TestSeriesAndGroup:
    def test_the_series_reads_the_group_settings_in_its_own_widths(self, r, series):
        s = series.add(r.charts.ChartType.DOUGHNUT)
        assert (s.gap_width, s.first_slice_angle, s.doughnut_hole_size, s.overlap, s.pie_split_position) == \
            (0, 0, 0, 0, 0.0)
        for name in ("gap_width", "gap_depth", "first_slice_angle", "doughnut_hole_size", "overlap",
                     "second_pie_size", "bubble_size_scale", "is_color_varied"):
            with pytest.raises(AttributeError):
                setattr(s, name, 1)
        with pytest.raises(TypeError, match="^can't build ChartType value from 'int'$"):
            s.type = 1
        s.number_format_of_values = None
        assert s.number_format_of_values is None and s.type == r.charts.ChartType.DOUGHNUT
        del s

    @pytest.mark.parametrize("name, value, error, message", [
        ("gap_width", 65536, OverflowError, "^value too big to convert to 'UInt16'$"),
        ("gap_width", -1, OverflowError, None),
        ("doughnut_hole_size", 256, OverflowError, "^value too big to convert to 'Byte'$"),
        ("overlap", -129, OverflowError, "^value too small to convert to 'SByte'$"),
        ("overlap", 128, OverflowError, "^value too big to convert to 'SByte'$"),
        ("first_slice_angle", True, TypeError, "^can't build 'UInt16' from 'bool'$"),
        ("pie_split_by", 1, TypeError, "^can't build PieSplitType value from 'int'$"),
    ])
    def test_group_settings_refuse_values_outside_their_width(self, r, make, name, value, error, message):
        group = make("ChartSeriesGroup")
        kit.clear_log()
        with pytest.raises(error, match=message):
            setattr(group, name, value)
        assert members(GROUP_CLASS, "set_") == []
        del group

    def test_group_settings_come_back(self, r, make):
        group = make("ChartSeriesGroup")
        group.gap_width, group.overlap, group.doughnut_hole_size, group.pie_split_position = 65535, -128, 255, 2
        assert (group.gap_width, group.overlap, group.doughnut_hole_size, group.pie_split_position) == \
            (65535, -128, 255, 2.0)
        with pytest.raises(AttributeError):
            group.type = 1
        del group

    def test_the_group_gives_its_series_by_index_only(self, r, make, series):
        group = make("ChartSeriesGroup")
        a, b, _ = three_series(r, series)
        kit.set_elements(revuza_handle(group), [revuza_handle(a), revuza_handle(b)])
        assert group[0] == a and type(group[1]) is r.charts.ChartSeries and list(group) == [a, b] and b in group
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            group[-1]
        assert calls(GROUP_CLASS, "SqGetItem") == [("btp_SqGetItem", calls(GROUP_CLASS, "SqGetItem")[0][1])]
        assert ", -1" in calls(GROUP_CLASS, "SqGetItem")[0][1]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            group[2**32]
        assert calls(GROUP_CLASS) == []
        with pytest.raises(TypeError):
            len(group)
        with pytest.raises(TypeError):
            group[0:1]
        del group, a, b, _


class TestLevelsManager:
    def test_two_levels(self, r, make):
        manager = make("ChartDataPointLevelsManager")
        levels = [make("ChartDataPointLevel"), make("ChartDataPointLevel")]
        kit.set_elements(revuza_handle(manager), [revuza_handle(v) for v in levels])
        assert manager.count == 2 and manager[0] == levels[0] and manager[1] == levels[1]
        assert type(manager[1]) is r.charts.ChartDataPointLevel
        for index in (2, -1):
            kit.clear_log()
            with pytest.raises(IndexError, match="^list index out of range$"):
                manager[index]
            # the index reaches the managed side unchanged, which refuses it
            assert [m for m, a in calls(LEVELS_CLASS) if a.endswith(f", {index}") or f", {index}," in a] == \
                ["btp_SqGetItem"]
        assert list(manager) == levels and len(list(iter(manager))) == 2
        with pytest.raises(TypeError):
            len(manager)
        del manager, levels


class TestDataPoints:
    @pytest.mark.parametrize("method, args, kwargs, member", [
        ("bar", (4,), {}, "call_001_AddDataPointForBarSeries"),
        ("bar", (4.5,), {}, "call_001_AddDataPointForBarSeries"),
        ("bar", ("cell",), {}, "call_000_AddDataPointForBarSeries"),
        ("pie", (None,), {}, "call_000_AddDataPointForPieSeries"),
        ("scatter", ("Q1", 7.5), {}, "call_005_AddDataPointForScatterSeries"),
        ("scatter", (), {"y_value": 2.0, "x_value": 1.0}, "call_004_AddDataPointForScatterSeries"),
        ("scatter", (None, 2.5), {}, "call_003_AddDataPointForScatterSeries"),
        ("scatter", ("Q1", "cell"), {}, "call_002_AddDataPointForScatterSeries"),
        ("bubble", (1.0, 2.0, 3.0), {}, "call_010_AddDataPointForBubbleSeries"),
        ("bubble", ("cell", 2.0, 3.0), {}, "call_009_AddDataPointForBubbleSeries"),
        ("bubble", ("x", 2.0, "cell"), {}, "call_005_AddDataPointForBubbleSeries"),
        ("sunburst", ("cell",), {}, "call_000_AddDataPointForSunburstSeries"),
    ])
    def test_adds_take_the_first_trial_that_converts(self, r, make, points, method, args, kwargs, member):
        cell = make("ChartDataCell")
        args = [cell if a == "cell" else a for a in args]
        kit.clear_log()
        point = getattr(points, f"add_data_point_for_{method}_series")(*args, **kwargs)
        assert members(POINTS_CLASS, "AddDataPoint") == [member]
        assert type(point) is r.charts.ChartDataPoint and list(points) == [point]
        del cell, args, point

    @pytest.mark.parametrize("call, count, first", [
        (lambda p: p.add_data_point_for_bar_series(True), 2, "can't build IChartDataCell value from 'bool'"),
        (lambda p: p.add_data_point_for_scatter_series(1.0), 6, "can't build IChartDataCell value from 'float'"),
        (lambda p: p.add_data_point_for_bubble_series(1.0, 2.0, True), 12,
         "can't build IChartDataCell value from 'float'"),
    ])
    def test_adds_refuse_what_no_trial_takes(self, r, points, call, count, first):
        with pytest.raises(TypeError) as e:
            call(points)
        assert len(e.value.args[0]) == count and e.value.args[0][0] == first
        if count == 2:
            assert e.value.args[0][1] == "can't build 'Double' from 'bool'"
        assert len(points) == 0

    def test_single_trial_members_raise_their_converters_error(self, r, points):
        with pytest.raises(TypeError, match="^can't build IChartDataCell value from 'float'$"):
            points.add_data_point_for_sunburst_series(1.5)
        with pytest.raises(TypeError, match="^can't build IChartDataPoint value from 'int'$"):
            points.remove(1)
        with pytest.raises(OverflowError):
            points.get_or_create_data_point_by_idx(-1)

    def test_a_managed_exception_ends_the_trial(self, r, points):
        kit.set_throw(kit.ASSEMBLIES["revuza"], POINTS_CLASS, "call_000_AddDataPointForLineSeries", "System.InvalidOperationException",
                      "no")
        try:
            kit.clear_log()
            with pytest.raises(RuntimeError, match="InvalidOperationException"):
                points.add_data_point_for_line_series(None)
            assert members(POINTS_CLASS, "AddDataPoint") == ["call_000_AddDataPointForLineSeries"]
        finally:
            kit.clear_throw()

    def test_points_keep_their_index_and_values(self, r, make, points):
        cell = make("ChartDataCell")
        a = points.add_data_point_for_bar_series(7.5)
        b = points.add_data_point_for_bar_series(cell)
        c = points.add_data_point_for_scatter_series("Q1", 2.0)
        assert [p.index for p in points] == [0, 1, 2] and len(points) == 3
        assert type(a.value) is r.charts.DoubleChartValue and a.value == a.value
        assert properties(a.value)["as_literal_double"] == 7.5 and properties(a.value)["data_source_type"] == 2
        assert properties(b.value)["data_source_type"] == 0
        assert type(c.x_value) is r.charts.StringOrDoubleChartValue
        assert properties(c.x_value)["as_literal_string"] == "Q1" and properties(c.y_value)["as_literal_double"] == 2.0
        del cell, a, b, c

    def test_adds_and_removes_change_what_it_reads(self, r, points):
        made = [points.add_data_point_for_line_series(float(i)) for i in range(4)]
        assert points[-1] == made[3] and points[::-2] == [made[3], made[1]] and points.count(made[0]) == 1
        assert points.get_or_create_data_point_by_idx(1) == made[1] and len(points) == 4
        extra = points.get_or_create_data_point_by_idx(9)
        assert extra.index == 9 and points[-1] == extra and len(points) == 5
        made[2].remove()
        points.remove(made[0])
        points.remove_at(0)
        assert list(points) == [made[3], extra] and made[0] not in points
        with pytest.raises(IndexError, match="^list index out of range$"):
            points[2]
        points.clear()
        assert list(points) == [] and points.copy() == []
        del made, extra

    def test_a_series_keeps_its_points(self, r, series):
        s = series.add(r.charts.ChartType.LINE)
        s.data_points.add_data_point_for_line_series(1.0)
        assert s.data_points == s.data_points and len(series[0].data_points) == 1
        assert type(s.data_points) is r.charts.ChartDataPointCollection
        del s


def test_two_series_of_three_points_survive_save_and_load(r, make):
    """The series collection stands among the slide's shapes here: the chart
    data that holds it on a chart is described elsewhere."""
    t = r.charts.ChartType
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    chart = shapes.add_chart(t.CLUSTERED_COLUMN, 0, 0, 9, 9)
    series = make("ChartSeriesCollection")
    kit.set_elements(revuza_handle(shapes), [revuza_handle(chart), revuza_handle(series)])
    for name in ("North", "South"):
        points = series.add(name, t.CLUSTERED_COLUMN).data_points
        for value in (1.0, 2.5, 4.0):
            points.add_data_point_for_bar_series(value)
    back = reloaded(r, p)
    kept = r.charts.ChartSeriesCollection._cast_to(back.revuza[0].shapes[1]).value
    assert type(kept) is r.charts.ChartSeriesCollection and len(kept) == 2
    assert [properties(s.name)["as_literal_string"] for s in kept] == ["North", "South"]
    assert [[pt.index for pt in s.data_points] for s in kept] == [[0, 1, 2], [0, 1, 2]]
    assert [properties(pt.value)["as_literal_double"] for pt in kept[1].data_points] == [1.0, 2.5, 4.0]
    assert kept[0].type == t.CLUSTERED_COLUMN and kept[1].order == 1
    del p, shapes, chart, series, points, back, kept


class TestInterfaceForms:
    def test_the_interfaces_add_and_keep_too(self, r, make, series):
        c = r.charts
        iseries = c.IChartSeriesCollection._cast_to(series).value
        assert type(iseries) is c.IChartSeriesCollection
        made = iseries.add(name="s", type=c.ChartType.PIE)
        assert type(made) is c.ChartSeries and list(series) == [made] and iseries[-1] == made
        ipoints = c.IChartDataPointCollection._cast_to(made.data_points).value
        cell = make("ChartDataCell")
        kit.clear_log()
        point = ipoints.add_data_point_for_waterfall_series(cell)
        assert [c_["class"] for c_ in kit.managed_calls() if "Waterfall" in c_["member"]] == [CHARTS +
                                                                                             "WrpCs_IChartDa_34802EC6"]
        assert list(made.data_points) == [point] and type(point) is c.ChartDataPoint
        ipoint = c.IChartDataPoint._cast_to(point).value
        ipoint.remove()
        assert len(made.data_points) == 0
        with pytest.raises(TypeError, match="^cannot convert from  '.*ChartDataPoint' to '.*IChartDataPoint'$"):
            c.IChartDataPoint._reinterpret_obj(point)
        del iseries, made, ipoints, cell, point, ipoint

    def test_views_give_the_same_object(self, r, points, series):
        c = r.charts
        point = points.add_data_point_for_pie_series(1.0)
        layout = point.as_i_actual_layout
        assert type(layout) is c.ChartDataPoint and layout == point and point.actual_x == 0.0
        assert type(points.as_i_collection) is c.ChartDataPointCollection and points.as_i_collection == points
        assert type(series.as_i_enumerable) is c.ChartSeriesCollection
        kit.clear_log()
        points.remove(point)  # a ChartDataPoint converts without asking the managed side
        assert [m["member"] for m in kit.managed_calls()] == ["call_000_Remove"]
        del point, layout


def test_a_chart_keeps_its_series_through_save_and_load(r):
    if not hasattr(r.charts.Chart, "chart_data") or not hasattr(r.charts.ChartData, "series"):
        pytest.skip("needs the chart's data and its series")
    t = r.charts.ChartType
    p = r.Presentation()
    chart = p.revuza.add_empty_slide(None).shapes.add_chart(t.CLUSTERED_COLUMN, 0, 0, 9, 9)
    for name in ("North", "South"):
        made = chart.chart_data.series.add(name, t.CLUSTERED_COLUMN)
        for value in (1.0, 2.5, 4.0):
            made.data_points.add_data_point_for_bar_series(value)
    assert made.chart == chart
    kept = reloaded(r, p).revuza[0].shapes[0].chart_data.series
    assert len(kept) == 2 and [len(s.data_points) for s in kept] == [3, 3]
    assert [properties(pt.value)["as_literal_double"] for pt in kept[1].data_points] == [1.0, 2.5, 4.0]
    del p, chart, made, kept
