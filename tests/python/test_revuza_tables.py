"""Tables in use: a table made by a shape collection as a grid of rows,
columns and shared cells, the items a column reads through the cell
collection's host, the table members' trials, the gates between the table
types, and a table kept through a save and a load."""
import io

import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
CELLS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CellColl_7A03B6CC"
ITABLE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ITable_E584A8BE"
IBULK = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IBulkTex_93193C5E"
ISLIDECOMPONENT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISlideCo_432D516C"


def table(r, widths=(10, 20), heights=(5, 5, 5)):
    p = r.Presentation()
    return p, p.revuza.add_empty_slide(None).shapes.add_table(0, 0, list(widths), list(heights))


class TestGrid:
    def test_rows_columns_and_shared_cells(self, r):
        p, t = table(r)
        assert type(t) is r.Table and (t.width, t.height) == (30.0, 15.0)
        row = t.rows[-1]
        assert type(row) is r.Row and len(row) == 2 and type(row[0]) is r.Cell
        assert t.rows[0][1] == t.columns[1][0] and t.rows[0][1] != t.rows[0][0]
        column = t.columns[1]
        assert type(column) is r.Column and len(column) == column.length == 3 and column.width == 20.0
        cell = t.rows[2][1]
        assert (cell.first_row_index, cell.first_column_index, cell.offset_x, cell.offset_y) == (2, 1, 10.0, 10.0)
        with pytest.raises(TypeError, match="has no len"):
            len(t)
        del p, t, row, column, cell

    def test_column_items_through_the_cell_collection_host(self, r):
        p, t = table(r)
        column = t.columns[0]
        kit.clear_log()
        column[1]
        items = [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("btp_Sq")]
        assert items and {cls for cls, _ in items} == {CELLS}
        del p, t, column

    def test_a_table_survives_a_save_and_a_load(self, r):
        p, t = table(r, (7, 8, 9), (4, 6))
        t.rows[1][2].text_frame.text = "corner"
        buffer = io.BytesIO()
        p.save(buffer, r.export.SaveFormat.PPTX)
        buffer.seek(0)
        q = r.Presentation(buffer)
        back = q.revuza[0].shapes[0]
        assert type(back) is r.Table and len(back.rows) == 2 and len(back.columns) == 3
        assert [c.width for c in back.columns] == [7.0, 8.0, 9.0] and [x.height for x in back.rows] == [4.0, 6.0]
        assert back.rows[1][2] == back.columns[2][1] and back.rows[1][2].text_frame.text == "corner"
        del p, t, q, back, buffer


class TestDoubleWidths:
    # An exact int of any size within the double range converts as float(int)
    # does; beyond it, the interpreter's own OverflowError.
    @pytest.mark.parametrize("width", [2**70, 2**53 + 1, -(2**1024 - 2**971)])
    def test_a_big_int_width(self, r, width):
        p, t = table(r)
        column = t.columns[0]
        column.width = width
        assert column.width == float(width) and type(column.width) is float
        del p, t, column

    @pytest.mark.parametrize("width", [3 * 2**1023, 2**1024 - 2**970])
    def test_an_int_beyond_the_double_range(self, r, width):
        p, t = table(r)
        column = t.columns[0]
        with pytest.raises(OverflowError, match="^int too large to convert to float$"):
            column.width = width
        assert column.width == 10.0
        del p, t, column


class TestTrials:
    def test_clones_removal_merging_and_formatting(self, r):
        p, t = table(r)
        rows, columns = t.rows, t.columns
        assert type(rows.add_clone(rows[0], False)).__name__ == "_ArrayWrapper_81E9BF8B"
        assert type(columns.add_clone(columns[0], True)).__name__ == "_ArrayWrapper_ED2ECF23"
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            columns.add_clone(columns[0], 1)
        # The column collection's second keyword is with_attached_rows.
        with pytest.raises(TypeError, match="^function missing required argument 'with_attached_rows' \\(pos 2\\)$"):
            columns.remove_at(0, with_attached_columns=True)
        assert type(t.merge_cells(t.rows[0][0], t.rows[0][1], True)) is r.Cell
        kit.clear_log()
        t.set_text_format(None)
        t.set_text_format(r.TextFrameFormat())
        assert [c["member"] for c in kit.managed_calls() if c["member"].endswith("SetTextFormat")] == [
            "call_000_SetTextFormat", "call_002_SetTextFormat"]
        with pytest.raises(TypeError) as caught:
            t.set_text_format(1)
        assert len(caught.value.args[0]) == 3
        del p, t, rows, columns


GATES = """
import velmor.revuza as r
for name in ("Table", "Cell", "CellCollection", "CellFormat", "IBaseTableFormatEffectiveData"):
    try:
        getattr(r, name)._type_of()
        print(name, "ok")
    except TypeError as e:
        print(name, "fails", e.__cause__ is not None)
"""
GATES_TABLE = """
import velmor.revuza as r
p = r.Presentation()
try:
    p.revuza.add_empty_slide(None).shapes.add_table(0, 0, [1, 2], [3])
    print("made")
except TypeError as e:
    print(repr(str(e)), repr(str(e.__cause__)))
"""
MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")


class TestGates:
    def test_the_table_interface_unbound_fails_table_results(self):
        out = run(GATES_TABLE, missing=[(ASM, ITABLE, "get_Rows")])
        text = MESSAGE.format(cls=ITABLE, member="get_Rows")
        assert out.stdout.splitlines() == [f"'one or more refereced type is not initialized' {text!r}"], out.stderr

    def test_the_bulk_formatting_interface_alone_leaves_tables_working(self):
        out = run(GATES_TABLE, missing=[(ASM, IBULK, "call_000_SetTextFormat")])
        assert out.stdout.splitlines() == ["made"], out.stderr

    def test_the_slide_component_unbound_fails_cells_not_effective_data(self):
        out = run(GATES, missing=[(ASM, ISLIDECOMPONENT, "get_Slide")])
        assert out.stdout.splitlines() == ["Table fails True", "Cell fails True", "CellCollection fails True",
                                           "CellFormat fails True", "IBaseTableFormatEffectiveData ok"], out.stderr
