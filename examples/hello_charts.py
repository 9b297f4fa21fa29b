"""Puts a column chart with its data on a slide, saves the presentation to
memory, loads it back and reads the chart again: its categories and series,
each point's value read from the cell of the chart's workbook it is bound
to, and a point that follows its cell when the cell changes."""
import io

import velmor.revuza as revuza
from velmor.revuza import charts

QUARTERS = ("Q1", "Q2", "Q3")
SALES = {"North": (12.5, 14.0, 17.25), "South": (9.0, 11.5, 10.75)}


def build():
    presentation = revuza.Presentation()
    slide = presentation.revuza.add_empty_slide(presentation.masters[0].layout_revuza[0])
    chart = slide.shapes.add_chart(charts.ChartType.CLUSTERED_COLUMN, 40, 60, 640, 400)
    chart.has_legend = True
    data = chart.chart_data
    cells = data.chart_data_workbook
    # Row 0 holds the series names, column 0 the quarters; each point is
    # bound to the cell that holds its value.
    for row, quarter in enumerate(QUARTERS, start=1):
        data.categories.add(cells.get_cell(0, row, 0, quarter))
    for column, (region, values) in enumerate(SALES.items(), start=1):
        series = data.series.add(cells.get_cell(0, 0, column, region), charts.ChartType.CLUSTERED_COLUMN)
        for row, value in enumerate(values, start=1):
            series.data_points.add_data_point_for_bar_series(cells.get_cell(0, row, column, value))
    return presentation


def show(label, chart):
    data = chart.chart_data
    print(f"{label}: {type(chart).__name__} of type {chart.type.name}, legend {chart.has_legend}, "
          f"categories {[category.value for category in data.categories]}")
    for series in data.series:
        cells = [point.value.as_cell for point in series.data_points]
        names = [f"{chr(ord('A') + cell.column)}{cell.row + 1}" for cell in cells]
        print(f"  {series.name.data:<6} {[cell.value for cell in cells]} from the cells {names}")


def main():
    with build() as presentation:
        show("built", presentation.revuza[0].shapes[0])
        buffer = io.BytesIO()
        presentation.save(buffer, revuza.export.SaveFormat.PPTX)
    print(f"saved {len(buffer.getvalue())} bytes")

    buffer.seek(0)
    with revuza.Presentation(buffer) as loaded:
        chart = loaded.revuza[0].shapes[0]
        show("loaded", chart)
        cells = chart.chart_data.chart_data_workbook
        cells.get_cell(0, "C4").value = 12.0
        last = chart.chart_data.series[1].data_points[2]
        print(f"after setting C4 to 12.0 the last South point reads {last.value.to_double()}")


if __name__ == "__main__":
    main()
