"""A chart's data: the workbook's cells (the five get_cell overloads and
their trial order, one cell per address, values and their kinds, the
Byte number format), its worksheets, the categories (item access with
negatives and slices, the two add overloads, removes), the cell
collections (item access without a length, `count` a property), the chart
data's range and external workbook, the keywords the interfaces name
apart, and a chart's cells and categories kept through a saved
presentation."""
import pytest

import velmor_standin as kit

from conftest import reloaded
from managed_collections import BUFFER_VALUES, STRIDED_VIEWS

CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."
WORKBOOK = CHARTS + "WrpCs_ChartDat_D7CE0664"
CATEGORIES = CHARTS + "WrpCs_ChartCat_01E9831A"
CELLS = CHARTS + "WrpCs_ChartCel_CF41B571"


def members_called(cls):
    return [c["member"] for c in kit.managed_calls() if c["class"] == cls and not c["member"].startswith("btp_")]


@pytest.fixture
def data(r, revuza_object):
    """The data of a chart, as the chart hands it out."""
    yield revuza_object("Velmor.Revuza.Charts.ChartData")


@pytest.fixture
def workbook(data):
    yield data.chart_data_workbook


# ---- cells ----

@pytest.mark.parametrize("args, kwargs, trial, address", [
    (("Sheet1", 1, 2), {}, 0, (1, 2)),
    ((0, 1, 2), {}, 1, (1, 2)),
    ((0, "B2"), {}, 2, (1, 1)),
    ((0, "B2", 5), {}, 3, (1, 1)),
    ((0, 1, 2, 5), {}, 4, (1, 2)),
    ((), dict(worksheet_name="Sheet1", row=3, column=0), 0, (3, 0)),
    ((), dict(worksheet_index=0, row=1, column=2), 1, (1, 2)),
    ((), dict(worksheet_index=0, cell_name="AA10"), 2, (9, 26)),
    ((), dict(worksheet_index=0, cell_name="$C$4", value="v"), 3, (3, 2)),
    ((0,), dict(row=1, column=2, value=None), 4, (1, 2)),
])
def test_get_cell_takes_the_trial_its_arguments_fit(r, workbook, args, kwargs, trial, address):
    kit.clear_log()
    cell = workbook.get_cell(*args, **kwargs)
    assert members_called(WORKBOOK) == [f"call_{trial:03d}_GetCell"]
    assert type(cell) is r.charts.ChartDataCell and (cell.row, cell.column) == address
    del cell


@pytest.mark.parametrize("args", [("Sheet1", 1, 2, 5), (True, 1, 2), (0, 1)])
def test_get_cell_fitting_no_trial_lists_five_messages(r, workbook, args):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        workbook.get_cell(*args)
    messages = raised.value.args[0]
    assert type(messages) is list and len(messages) == 5 and all(type(m) is str for m in messages)
    assert members_called(WORKBOOK) == []


def test_get_cell_managed_errors_end_the_trial(r, workbook):
    kit.clear_log()
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        workbook.get_cell(None, 1, 2)  # trial 1: a null worksheet name
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        workbook.get_cell(3, 0, 0)
    with pytest.raises(RuntimeError, match="ArgumentException"):
        workbook.get_cell(0, "2B")
    assert members_called(WORKBOOK) == ["call_000_GetCell", "call_001_GetCell", "call_002_GetCell"]


def test_one_cell_per_address(r, data, workbook):
    cell = workbook.get_cell(0, 1, 2)
    assert cell == workbook.get_cell("Sheet1", 1, 2) == workbook.get_cell(0, "C2")
    assert cell != workbook.get_cell(0, 2, 1) and cell.value is None
    workbook.get_cell(0, "C2", "north")
    assert cell.value == "north" and data.chart_data_workbook.get_cell(0, 1, 2).value == "north"
    cell.value = data
    assert workbook.get_cell(0, 1, 2).value == data
    workbook.get_cell(0, 1, 2, 7.5)
    assert cell.value == 7.5
    sheet = cell.chart_data_worksheet
    assert type(sheet) is r.charts.ChartDataWorksheet and (sheet.name, sheet.index) == ("Sheet1", 0)
    assert sheet == workbook.worksheets[0]
    del cell, sheet


def test_worksheets_by_name_and_index(r, workbook):
    sheets = workbook.worksheets
    assert type(sheets) is r.charts.ChartDataWorksheetCollection and len(sheets) == sheets.length == 1
    other = workbook.get_cell("Other", 0, 0)
    assert len(sheets) == 2 and [(s.name, s.index) for s in sheets] == [("Sheet1", 0), ("Other", 1)]
    assert sheets[-1] == other.chart_data_worksheet == workbook.get_cell(1, 0, 0).chart_data_worksheet
    assert sheets[::-1] == [sheets[1], sheets[0]] and sheets.count(sheets[0]) == 1 and sheets[1] in sheets
    for key in (2, -3, 2**32):
        with pytest.raises(IndexError, match="^list index out of range$"):
            sheets[key]
    workbook.clear(1)
    assert workbook.get_cell("Other", 0, 0) != other
    del sheets, other


@pytest.mark.parametrize("value", [None, "text", 7, -2**40, 2.5, True, [1, "a"], [], [[]], [[], [1]]])
def test_cell_values_come_back(r, workbook, value):
    cell = workbook.get_cell(0, 0, 0)
    cell.value = value
    back = workbook.get_cell(0, 0, 0).value
    assert back == value and type(back) is type(value)
    del cell, back


@pytest.mark.parametrize("nested", [False, True], ids=["value", "in a list"])
@pytest.mark.parametrize("value, expected", BUFFER_VALUES.values(), ids=BUFFER_VALUES)
def test_cell_buffers_come_back_as_byte_arrays(r, workbook, value, expected, nested):
    cell = workbook.get_cell(0, 0, 0)
    cell.value = [value] if nested else value
    back = workbook.get_cell(0, 0, 0).value
    assert back == ([expected] if nested else expected)
    assert type(back[0] if nested else back) is bytearray
    del cell, back


@pytest.mark.parametrize("nested", [False, True], ids=["value", "in a list"])
@pytest.mark.parametrize("view", STRIDED_VIEWS.values(), ids=STRIDED_VIEWS)
def test_cell_strided_views_are_refused(r, workbook, view, nested):
    cell = workbook.get_cell(0, 0, 0, "kept")
    with pytest.raises(BufferError) as raised:
        cell.value = [view] if nested else view
    assert "can't get internal buffer" in str(raised.value)
    assert cell.value == "kept"
    del cell


def test_cell_value_and_number_format_kinds(r, workbook):
    cell = workbook.get_cell(0, 0, 0, "kept")
    with pytest.raises(TypeError, match="^unknown variant type$"):
        cell.value = {}
    with pytest.raises(TypeError, match="^cannot delete attribute$"):
        del cell.value
    assert cell.value == "kept"
    cell.preset_number_format = 255
    assert cell.preset_number_format == 255
    with pytest.raises(OverflowError, match="Byte"):
        cell.preset_number_format = 256
    with pytest.raises(OverflowError):
        cell.preset_number_format = -1
    with pytest.raises(TypeError, match="Byte"):
        cell.preset_number_format = True
    assert cell.preset_number_format == 255
    del cell


# ---- categories ----

def three_categories(workbook, data):
    cats = data.categories
    return cats, [cats.add("a"), cats.add(workbook.get_cell(0, 1, 0, "b")), cats.add(3)]


def test_category_items(r, data, workbook):
    cats, made = three_categories(workbook, data)
    assert type(cats) is r.charts.ChartCategoryCollection and len(cats) == cats.length == 3
    assert all(type(c) is r.charts.ChartCategory for c in cats) and list(cats) == made
    assert cats[-1] == made[2] and cats[True] == made[1] and cats[::2] == [made[0], made[2]]
    assert cats[3:1] == [] and cats.copy() == made and made[1] in cats
    for key in (3, -4, 2**32):
        with pytest.raises(IndexError, match="^list index out of range$"):
            cats[key]
    with pytest.raises(TypeError, match="^list indices must be integers or slices, not float$"):
        cats[1.0]
    with pytest.raises(ValueError, match="^slice step cannot be zero$"):
        cats[::0]
    with pytest.raises(TypeError):
        cats[0] = made[0]
    del cats, made


def test_category_add_takes_a_cell_or_a_value(r, data, workbook):
    cats = data.categories
    cell = workbook.get_cell(0, 1, 0, "north")
    kit.clear_log()
    by_cell, by_value = cats.add(cell), cats.add("south")
    assert members_called(CATEGORIES) == ["call_000_Add", "call_001_Add"]
    assert (by_cell.use_cell, by_cell.value, by_cell.as_cell) == (True, "north", cell)
    assert (by_value.use_cell, by_value.value, by_value.as_literal, by_value.as_cell) == (False, "south", "south", None)
    by_cell.value = "east"  # the cell's value
    assert cell.value == "east" and workbook.get_cell(0, "A2").value == "east"
    by_value.as_cell = cell
    assert by_value.use_cell and by_value.value == "east"
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        cats.add(object())
    assert raised.value.args[0] == ["can't build IChartDataCell value from 'object'", "unknown variant type"]
    with pytest.raises(RuntimeError, match="ArgumentNullException"):
        cats.add(None)
    assert cats.add(value=cell).use_cell is False  # the keyword of the second overload: a value
    assert members_called(CATEGORIES) == ["call_000_Add", "call_001_Add"]
    del cats, cell, by_cell, by_value


def test_category_removes(r, data, workbook):
    cats, (a, b, c) = three_categories(workbook, data)
    assert cats.index_of(c) == 2 and cats.index_of(None) == -1
    cats.remove(a)
    assert list(cats) == [b, c]
    b.remove()
    assert list(cats) == [c] and cats.index_of(b) == -1
    cats.add("d")
    cats.remove_at(0)
    assert [x.value for x in cats] == ["d"]
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        cats.remove_at(1)
    cats.clear()
    assert len(cats) == 0 and list(cats) == []
    del cats, a, b, c


def test_grouping_levels_pass_negatives_on(r, data):
    cats = data.categories
    category = cats.add("Q1")
    levels = category.grouping_levels
    assert type(levels) is r.charts.ChartCategoryLevelsManager and levels == category.grouping_levels
    levels.set_grouping_item(0, "quarter")
    levels.set_grouping_item(level=1, value="year")
    assert [c.value for c in levels] == ["quarter", "year"] and cats.grouping_level_count == 2
    assert all(type(c) is r.charts.ChartDataCell for c in levels)
    with pytest.raises(TypeError):
        len(levels)
    kit.clear_log()
    for key in (2, -1):
        with pytest.raises(IndexError, match="^list index out of range$"):
            levels[key]
    assert [c["args"].split(", ")[1] for c in kit.managed_calls() if c["member"] == "btp_SqGetItem"] == ["2", "-1"]
    levels.set_grouping_item(0, "month")
    levels.delete_grouping_item(1)
    assert [c.value for c in levels] == ["month"]
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        levels.set_grouping_item(2, "x")
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        levels.delete_grouping_item(-1)
    del cats, category, levels


# ---- cell collections ----

def test_cell_collection_has_count_but_no_length(r, workbook):
    cells = workbook.get_cell_collection("Sheet1!$A$1:$A$3", False)
    assert type(cells) is r.charts.ChartCellCollection and cells.count == 3
    assert list(cells) == [workbook.get_cell(0, row, 0) for row in range(3)]
    with pytest.raises(TypeError):
        len(cells)
    with pytest.raises(TypeError):
        cells[0:1]
    kit.clear_log()
    for key in (-1, 3):  # a negative index is passed on
        with pytest.raises(IndexError, match="^list index out of range$"):
            cells[key]
    with pytest.raises(IndexError, match="^list index out of range$"):
        cells[2**32]
    assert [c["args"].split(", ")[1] for c in kit.managed_calls() if c["member"] == "btp_SqGetItem"] == ["-1", "3"]
    assert cells[2] == workbook.get_cell(0, "A3")
    del cells


def test_cell_collection_adds_and_removes(r, workbook):
    cells = workbook.get_cell_collection("B1", True)
    first = cells[0]
    assert cells.count == 1 and first == workbook.get_cell(0, 0, 1)
    kit.clear_log()
    cells.add(workbook.get_cell(0, 5, 5))
    cells.add(4.5)
    cells.add(cell=first)
    assert members_called(CELLS) == ["call_000_Add", "call_001_Add", "call_000_Add"]
    assert cells.count == 4 and cells[1] == workbook.get_cell(0, 5, 5) and cells[2].value == 4.5
    with pytest.raises(TypeError) as raised:
        cells.add(chart_data_cell=first)  # the interface's keyword
    assert len(raised.value.args[0]) == 2
    cells.remove_at(0)
    assert cells.count == 3 and [c for c in cells][2] == first
    del cells, first


def test_the_interfaces_keywords_and_views(r, workbook, revuza_object):
    cells = revuza_object("Velmor.Revuza.Charts.IChartCellCollection")
    assert type(cells) is r.charts.IChartCellCollection
    cell = workbook.get_cell(0, 0, 0)
    cells.add(chart_data_cell=cell)
    with pytest.raises(TypeError) as raised:
        cells.add(cell=cell)
    assert len(raised.value.args[0]) == 2
    assert cells.count == 1 and cells[0] == cell
    wb = revuza_object("Velmor.Revuza.Charts.IChartDataWorkbook")
    kit.clear_log()
    assert wb.get_cell(0, 1, 1) == wb.get_cell("Sheet1", 1, 1) == wb.get_cell(0, "B2")
    assert members_called(CHARTS + "WrpCs_IChartDa_F6A1DE2E") == [
        "call_001_GetCell", "call_000_GetCell", "call_002_GetCell"]
    del cells, cell, wb


# ---- chart data ----

def test_chart_data_range_and_external_workbook(r, data):
    assert data.data_source_type == r.charts.ChartDataSourceType.INTERNAL_WORKBOOK
    data.set_range("Sheet1!$A$1:$B$4")
    assert data.get_range() == "Sheet1!$A$1:$B$4"
    data.set_external_workbook("book.xlsx")
    assert data.external_workbook_path == "book.xlsx"
    assert data.data_source_type is r.charts.ChartDataSourceType.EXTERNAL_WORKBOOK
    data.set_external_workbook(workbook_path="other.xlsx", update_chart_data=False)
    assert data.external_workbook_path == "other.xlsx"
    with pytest.raises(TypeError) as raised:
        data.set_external_workbook("book.xlsx", 1)
    assert len(raised.value.args[0]) == 2 and "bool" in raised.value.args[0][1]
    with pytest.raises(TypeError, match="bool"):
        data.use_secondary_categories = 1
    assert type(data.categories) is r.charts.ChartCategoryCollection
    assert data.categories == data.categories and data.secondary_categories != data.categories


# ---- through a saved presentation ----

def test_a_chart_keeps_its_cells_and_categories(r):
    if not hasattr(r.charts.Chart, "chart_data"):
        pytest.skip("the chart's chart_data is described with the chart")
    p = r.Presentation()
    chart = p.revuza.add_empty_slide(None).shapes.add_chart(r.charts.ChartType.PIE, 0, 0, 9, 9)
    data = chart.chart_data
    wb = data.chart_data_workbook
    for row, (name, value) in enumerate([("Q1", 1.5), ("Q2", 2), ("Q3", "n/a")], start=1):
        data.categories.add(wb.get_cell(0, row, 0, name))
        wb.get_cell(0, row, 1, value)
    data.categories.add("literal").grouping_levels.set_grouping_item(0, "level")
    wb.get_cell("Extra", 2, 3).value = True
    back = reloaded(r, p).revuza[0].shapes[0].chart_data
    bwb = back.chart_data_workbook
    assert [c.value for c in back.categories] == ["Q1", "Q2", "Q3", "literal"]
    assert [c.use_cell for c in back.categories] == [True, True, True, False]
    assert [bwb.get_cell(0, row, 1).value for row in (1, 2, 3)] == [1.5, 2, "n/a"]
    assert back.categories[1].as_cell == bwb.get_cell(0, "A3")
    assert [c.value for c in back.categories[3].grouping_levels] == ["level"]
    assert [s.name for s in bwb.worksheets] == ["Sheet1", "Extra"] and bwb.get_cell(1, "D3").value is True
    bwb.get_cell(0, 1, 0).value = "changed"
    assert back.categories[0].value == "changed"
    del p, chart, data, wb, back, bwb
