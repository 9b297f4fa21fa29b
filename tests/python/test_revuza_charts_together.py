"""A chart's elements reached the way a program reaches them: the chart added
to a slide's shapes, its series and points made through its chart data, and
the labels, legend, error bars and trend lines read from the series and the
chart; what is set on them comes back through the same paths from a saved
file."""

import pytest

import velmor_standin as kit

from conftest import reloaded


@pytest.fixture
def c(r):
    return r.charts


def column_chart(r, c, names=("North", "South"), values=(1.0, 2.5, 4.0)):
    """A presentation holding a column chart with a series of a point per
    value for each name; answers the presentation and the chart."""
    p = r.Presentation()
    chart = p.revuza.add_empty_slide(None).shapes.add_chart(c.ChartType.CLUSTERED_COLUMN, 0, 0, 9, 9)
    for name in names:
        points = chart.chart_data.series.add(name, c.ChartType.CLUSTERED_COLUMN).data_points
        for value in values:
            points.add_data_point_for_bar_series(value)
    return p, chart


def test_labels_legend_error_bars_and_trend_lines_survive_save_and_load(r, c, tmp_path):
    p, chart = column_chart(r, c, names=("North",))
    series = chart.chart_data.series[0]
    series.labels.default_data_label_format.show_value = True
    label = series.data_points[1].label
    label.data_label_format.show_category_name = True
    label.x = 3.5
    chart.has_legend = True
    chart.legend.position, chart.legend.overlay = c.LegendPositionType.LEFT, True
    series.related_legend_entry.hide = True
    bars = series.error_bars_y_format
    bars.type, bars.value_type = c.ErrorBarType.PLUS, c.ErrorBarValueType.PERCENTAGE
    bars.value, bars.has_end_cap, bars.is_visible = 2.5, True, True
    series.error_bars_x_format.value = 0.1
    line = series.trend_lines.add(c.TrendlineType.LINEAR)
    line.trendline_name, line.forward, line.display_equation = "fit", 1.5, True
    series.trend_lines.add(c.TrendlineType.EXPONENTIAL)
    path = tmp_path / "chart.pptx"
    p.save(str(path), r.export.SaveFormat.PPTX)

    back = r.Presentation(str(path)).revuza[0].shapes[0]
    assert type(back) is c.Chart and back != chart
    series2 = back.chart_data.series[0]
    assert series2.labels.default_data_label_format.show_value is True
    label2 = series2.data_points[1].label
    assert (label2.x, label2.data_label_format.show_category_name) == (3.5, True)
    assert label2.is_visible and not series2.data_points[0].label.is_visible
    assert back.has_legend is True
    assert (back.legend.position, back.legend.overlay) == (c.LegendPositionType.LEFT, True)
    assert series2.related_legend_entry.hide is True
    bars2 = series2.error_bars_y_format
    assert (bars2.type, bars2.value_type, bars2.value, bars2.has_end_cap, bars2.is_visible) == (
        c.ErrorBarType.PLUS, c.ErrorBarValueType.PERCENTAGE, 2.5, True, True)
    assert series2.error_bars_x_format.value == pytest.approx(0.1) and series2.error_bars_x_format != bars2
    assert series2.trend_lines.count == 2
    line2 = series2.trend_lines[0]
    assert (line2.trendline_type, line2.trendline_name, line2.forward, line2.display_equation) == (
        c.TrendlineType.LINEAR, "fit", 1.5, True)
    assert series2.trend_lines[1].trendline_type is c.TrendlineType.EXPONENTIAL
    for element in (series2, series2.labels, label2, back.legend, bars2, line2):
        assert element.chart == back, element
    assert kit.fault_count() == 0
    del p, chart, series, label, bars, line, back, series2, label2, bars2, line2


def test_a_chart_element_answers_the_chart_that_holds_it(r, c):
    p, chart = column_chart(r, c, names=("North",))
    series = chart.chart_data.series[0]
    elements = [series, series.labels, series.data_points[0].label, chart.legend, series.error_bars_x_format,
                series.error_bars_y_format, series.trend_lines.add(c.TrendlineType.LINEAR)]
    for element in elements:
        assert element.chart == chart, element
    assert series.labels.parent_series == series
    del p, chart, series, elements


def test_two_series_of_three_points_and_their_cells_survive_save_and_load(r, c):
    """Series named by cells and points valued by cells of the chart's own
    workbook: after a load the series and points read the loaded workbook's
    cells, the same objects its get_cell answers."""
    p = r.Presentation()
    chart = p.revuza.add_empty_slide(None).shapes.add_chart(c.ChartType.CLUSTERED_COLUMN, 0, 0, 9, 9)
    data = chart.chart_data
    wb = data.chart_data_workbook
    for row, name in enumerate(("Q1", "Q2", "Q3"), start=1):
        data.categories.add(wb.get_cell(0, row, 0, name))
    for column, name in enumerate(("North", "South"), start=1):
        series = data.series.add(wb.get_cell(0, 0, column, name), c.ChartType.CLUSTERED_COLUMN)
        for row in (1, 2, 3):
            series.data_points.add_data_point_for_bar_series(wb.get_cell(0, row, column, row * column * 1.5))
    assert list(series.name.as_cells) == [wb.get_cell(0, "C1")] and series.name.as_cells.count == 1
    back = reloaded(r, p).revuza[0].shapes[0].chart_data
    bwb = back.chart_data_workbook
    assert len(back.series) == 2 and [len(s.data_points) for s in back.series] == [3, 3]
    assert [bwb.get_cell(0, 0, column).value for column in (1, 2)] == ["North", "South"]
    assert [list(s.name.as_cells) for s in back.series] == [[bwb.get_cell(0, 0, 1)], [bwb.get_cell(0, "C1")]]
    assert [[pt.value.as_cell.value for pt in s.data_points] for s in back.series] == [
        [1.5, 3.0, 4.5], [3.0, 6.0, 9.0]]
    assert back.series[1].data_points[2].value.as_cell == bwb.get_cell(0, "C4")
    assert [pt.index for pt in back.series[1].data_points] == [0, 1, 2]
    assert [cat.value for cat in back.categories] == ["Q1", "Q2", "Q3"]
    assert [s.name.data for s in back.series] == ["North", "South"]
    assert [pt.value.data for pt in back.series[0].data_points] == [1.5, 3.0, 4.5]
    bwb.get_cell(0, 3, 2).value = 10.0
    assert back.series[1].data_points[2].value.as_cell.value == 10.0
    assert back.series[1].data_points[2].value.to_double() == 10.0
    del p, chart, data, wb, series, back, bwb


def test_labels_are_the_points_labels_and_entries_the_series_entries(r, c):
    """A series' label collection holds its points' labels, and the chart's
    legend its series' entries, through adds, removes and a save."""
    p, chart = column_chart(r, c, names=("North", "South", "East"))
    series = chart.chart_data.series
    north = series[0]
    points = north.data_points
    assert north.labels.count == 3 and [north.labels[i] for i in range(3)] == [pt.label for pt in points]
    assert list(north.labels) == [pt.label for pt in points] and north.labels.index_of(points[2].label) == 2
    entries = chart.legend.entries
    assert entries.count == 3 and list(entries) == [s.related_legend_entry for s in series]
    points[1].remove()
    points.get_or_create_data_point_by_idx(7)
    points.remove_at(0)
    assert list(north.labels) == [pt.label for pt in points] and north.labels.count == 2
    series.remove(series[1])
    series.insert(0, c.ChartType.CLUSTERED_COLUMN)
    assert list(entries) == [s.related_legend_entry for s in series] and entries.count == 3
    north.labels[1].data_label_format.show_value = True
    back = reloaded(r, p).revuza[0].shapes[0]
    series2 = back.chart_data.series
    assert list(back.legend.entries) == [s.related_legend_entry for s in series2]
    north2 = series2[1]
    assert list(north2.labels) == [pt.label for pt in north2.data_points]
    assert north2.data_points[1].label.data_label_format.show_value is True
    assert north2.labels.count_of_visible_data_labels == 1
    series2.clear()
    assert back.legend.entries.count == 0 and list(back.legend.entries) == []
    del p, chart, series, north, points, entries, back, series2, north2
