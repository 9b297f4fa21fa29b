"""Chart element formats, text formats, data labels and the data table:
the label constructor and its argument, layout values as single-precision
floats and the host each wrapper calls, the leader lines' drawing colour,
item access by index alone with iteration, the chart text formats handing
back the root paragraph and text frame formats, the chart portion format on
its base, what the stand-in keeps (one object per entity, label visibility)
through a save and a load, and the gates of the title and label types with
a host unbound in a fresh interpreter."""

import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run


CHARTS = "Velmor.Revuza.Charts."
INTEROP = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_"
LAYOUTABLE = "WrpCs_ILayouta_0A172C8B"
OVERRIDABLE = "WrpCs_IOverrid_844B16CA"


def calls(member, cls_part=""):
    return [c for c in kit.managed_calls() if c["member"] == member and cls_part in c["class"]]


@pytest.fixture
def make(revuza_object):
    """A wrapper of a new managed chart object, by type name."""
    return lambda name: revuza_object(CHARTS + name)


def wrapped_as(revuza_native, wrapper, name):
    """A wrapper of the object behind `wrapper` as the registered type `name`."""
    return revuza_native.fn_write_py_tpo(kit.new_alias(revuza_handle(wrapper)), kit.type_key(CHARTS + name))


class TestDataLabels:
    def test_a_label_is_made_for_its_parent_point(self, r, make):
        c = r.charts
        with pytest.raises(TypeError, match="parent_immediate"):
            c.DataLabel()
        kit.clear_log()
        with pytest.raises(TypeError, match="^can't build IChartDataPoint value from 'int'$"):
            c.DataLabel(3)
        assert not calls("ctor_000_DataLabel")
        label = c.DataLabel(None)
        assert type(label) is c.DataLabel
        made = calls("ctor_000_DataLabel", "WrpCs_DataLabe_C55C28D7")
        assert len(made) == 1 and made[0]["args"] in ("None", "ref:None")
        point = make("ChartDataPoint")
        kit.clear_log()
        by_position, by_keyword = c.DataLabel(point), c.DataLabel(parent_immediate=point)
        args = [m["args"] for m in calls("ctor_000_DataLabel")]
        assert len(args) == 2 and args[0] == args[1] != "None"
        # A second __init__ releases the handle held before (the live check).
        by_position.__init__(None)
        assert by_position != by_keyword
        del label, point, by_position, by_keyword

    @pytest.mark.parametrize("name, own", [("DataLabel", "WrpCs_DataLabe_C55C28D7"),
                                           ("IDataLabel", LAYOUTABLE),
                                           ("ChartTitle", "WrpCs_ChartTit_7F968DDF"),
                                           ("IChartTitle", LAYOUTABLE),
                                           ("ChartPlotArea", "WrpCs_ChartPlo_775FA717"),
                                           ("IChartPlotArea", LAYOUTABLE)])
    def test_layout_values_are_single_precision_on_the_host_that_declares_them(self, r, make, name, own):
        element = make(name)
        kit.clear_log()
        element.x = 2
        assert element.x == 2.0 and type(element.x) is float
        assert [c["class"].endswith(own) for c in calls("set_X") + calls("get_X")] == [True, True, True]
        element.width = 0.1
        assert element.width == 0.10000000149011612
        for value, text in [(True, "bool"), ("1", "str"), (None, "NoneType")]:
            with pytest.raises(TypeError, match=f"^can't build 'Single' from '{text}'$"):
                element.y = value
        with pytest.raises(AttributeError):
            element.right = 1.0
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del element.x
        assert element.y == 0.0
        del element

    def test_leader_lines_take_a_drawing_colour(self, r, make, gravia):
        for name in ("DataLabelCollection", "IDataLabelCollection"):
            labels = make(name)
            with pytest.raises(TypeError, match=r"^argument should be Color, not 'tuple'$"):
                labels.leader_lines_color = (1, 2, 3)
            labels.leader_lines_color = gravia.Color.from_argb(255, 10, 20, 30)
            first, second = labels.leader_lines_color, labels.leader_lines_color
            assert type(first) is gravia.Color and first is not second
            assert (first.r, first.g, first.b, first.a) == (10, 20, 30, 255) and first == second
            del labels, first, second

    @pytest.mark.parametrize("name", ["DataLabelCollection", "IDataLabelCollection"])
    def test_labels_are_reached_by_index_and_iteration_only(self, r, make, name):
        c = r.charts
        labels = make(name)
        assert list(labels) == [] and labels.count == 0
        first, second = c.DataLabel(None), make("IDataLabel")
        kit.set_elements(revuza_handle(labels), [revuza_handle(first), revuza_handle(second)])
        assert list(labels) == [first, second] and labels.count == 2
        assert type(labels[0]) is c.DataLabel and labels[0] == first and type(labels[1]) is c.IDataLabel
        assert second in labels and [x for x in labels] == [first, second]
        with pytest.raises(TypeError):
            len(labels)
        with pytest.raises(TypeError):
            labels[0:1]
        # No length slot: a negative index reaches the managed getter as it is.
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            labels[-1]
        assert calls("btp_SqGetItem")[0]["args"].split(", ")[1] == "-1"
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            labels[2 ** 32]
        assert not calls("btp_SqGetItem")
        assert labels.index_of(second) == 1 and labels.index_of(value=first) == 0
        assert labels.index_of(None) == -1 and labels.index_of(c.DataLabel(None)) == -1
        with pytest.raises(TypeError, match="^can't build IDataLabel value from 'int'$"):
            labels.index_of(1)
        del labels, first, second

    def test_a_label_shows_what_its_format_switches_on(self, r, make):
        kit.clear_faults()
        labels = make("DataLabelCollection")
        shown, plain = make("DataLabel"), make("DataLabel")
        kit.set_elements(revuza_handle(labels), [revuza_handle(shown), revuza_handle(plain)])
        assert not shown.is_visible and labels.count_of_visible_data_labels == 0 and not labels.is_visible
        shown.data_label_format.show_value = True
        assert shown.is_visible and not plain.is_visible and labels.count_of_visible_data_labels == 1
        labels.default_data_label_format.show_series_name = True
        assert labels.is_visible
        shown.hide()
        assert not shown.is_visible and shown.data_label_format.show_value is False
        plain.data_label_format.show_percentage = True
        assert labels.count_of_visible_data_labels == 1
        labels.hide()
        assert labels.count_of_visible_data_labels == 0 and not labels.is_visible and not labels[1].is_visible
        assert kit.faults() == []
        del labels, shown, plain

    def test_label_format_values_and_their_refusals(self, r, make):
        c = r.charts
        for name in ("DataLabelFormat", "IDataLabelFormat"):
            f = make(name)
            f.position = c.LegendDataLabelPosition.BEST_FIT
            f.number_format, f.separator = "0.0", None
            assert f.position is c.LegendDataLabelPosition.BEST_FIT and f.number_format == "0.0"
            assert f.separator is None
            for attribute, value, text in [("show_value", 1, "can't build bool from 'int'"),
                                           ("show_value", None, "can't build bool from 'NoneType'"),
                                           ("position", 0, "can't build LegendDataLabelPosition value from 'int'"),
                                           ("number_format", 1, "can't build String from 'int'")]:
                with pytest.raises(TypeError, match=f"^{text}$"):
                    setattr(f, attribute, value)
            with pytest.raises(AttributeError):
                f.format = None
            del f
        # The class inherits as_i_presentation_component from its base, the
        # interface takes it from the slide component.
        for name, owner in [("DataLabelFormat", "WrpCs_PVIObjec_40CEE1FE"), ("IDataLabelFormat", "WrpCs_ISlideCo_432D516C")]:
            f = make(name)
            kit.clear_log()
            assert f.as_i_presentation_component == f
            assert calls("get_AsIPresentationComponent")[0]["class"].endswith(owner)
            del f
        assert isinstance(make("DataLabelFormat"), r.PVIObject)


class TestTextFormats:
    @pytest.mark.parametrize("name", ["ChartTextFormat", "IChartTextFormat"])
    def test_a_text_format_hands_back_the_root_formats(self, r, make, name):
        c = r.charts
        text = make(name)
        assert type(text.paragraph_format) is r.ParagraphFormat
        assert type(text.text_block_format) is r.TextFrameFormat
        assert type(text.portion_format) is c.ChartPortionFormat
        assert text.paragraph_format == text.paragraph_format  # one object, kept
        # The root classes answer the chart interfaces' members under the same names.
        text.paragraph_format.alignment = r.TextAlignment.CENTER
        text.text_block_format.center_text = r.NullableBool.TRUE
        assert text.paragraph_format.alignment is r.TextAlignment.CENTER
        assert text.text_block_format.center_text is r.NullableBool.TRUE
        kit.clear_log()
        text.copy_to(None)
        text.copy_to(dest_text_frame=None)
        text.copy_from(source_text_frame=None)
        assert [c["args"].split(", ")[1] for c in calls("call_000_CopyTo") + calls("call_000_CopyFrom")] \
            in (["None"] * 3, ["ref:None"] * 3)
        with pytest.raises(TypeError):
            text.copy_to(source_text_frame=None)
        with pytest.raises(TypeError):
            text.copy_from(dest_text_frame=None)
        with pytest.raises(TypeError, match=f"^can't build ITextFrame value from 'velmor.revuza.charts.{name}'$"):
            text.copy_from(text)
        del text

    def test_block_and_paragraph_values_keep_their_widths(self, r, make):
        block, paragraph = make("IChartTextBlockFormat"), make("IChartParagraphFormat")
        for value in (True, 1):
            for target, attribute in [(block, "center_text"), (paragraph, "right_to_left")]:
                with pytest.raises(TypeError, match=f"^can't build NullableBool value from '{type(value).__name__}'$"):
                    setattr(target, attribute, value)
        block.margin_left, paragraph.margin_left = 0.1, 0.1
        assert block.margin_left == 0.1 and paragraph.margin_left == 0.10000000149011612
        block.rotation_angle = 2
        assert block.rotation_angle == 2.0
        with pytest.raises(TypeError, match="^can't build 'Single' from 'bool'$"):
            block.rotation_angle = False
        block.anchoring_type = r.TextAnchorType.BOTTOM
        assert block.anchoring_type is r.TextAnchorType.BOTTOM
        with pytest.raises(AttributeError):
            paragraph.tabs = None
        for wrapper in (block, paragraph):
            with pytest.raises(TypeError, match=rf"^cannot convert from  'int' to '{type(wrapper).__module__}\."):
                type(wrapper)._reinterpret_obj(1)
        del block, paragraph

    def test_a_chart_portion_format_answers_through_its_base(self, r, make):
        c = r.charts
        portion = make("ChartTextFormat").portion_format
        assert isinstance(portion, r.BasePortionFormat) and isinstance(portion, r.PVIObject)
        assert not isinstance(portion, c.IChartPortionFormat)
        kit.clear_log()
        portion.font_bold = r.NullableBool.TRUE
        portion.font_height = 12.5
        assert portion.font_bold is r.NullableBool.TRUE and portion.font_height == 12.5
        assert {x["class"] for x in calls("get_FontBold") + calls("set_FontHeight")} == \
            {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_BasePort_2DC1E9C9"}
        with pytest.raises(TypeError, match="^can't build NullableBool value from 'bool'$"):
            portion.font_bold = True
        assert type(portion.as_i_base_portion_format) is c.ChartPortionFormat
        kit.clear_log()
        assert portion.as_i_presentation_component == portion
        assert calls("get_AsIPresentationComponent")[0]["class"].endswith("WrpCs_PVIObjec_40CEE1FE")
        # The interface: the base portion format's host, and no slide rows.
        face = make("IChartPortionFormat")
        kit.clear_log()
        face.font_italic = r.NullableBool.FALSE
        assert calls("set_FontItalic")[0]["class"].endswith("WrpCs_IBasePor_C455B6D0")
        assert not hasattr(face, "slide") and not hasattr(face, "as_i_presentation_component")
        del portion, face


class TestElements:
    def test_views_and_members_each_type_has(self, r, make):
        c = r.charts
        assert make("ChartPlotArea").as_i_chart_component is not None
        assert make("ChartPlotArea").is_location_autocalculated is False
        for name, missing in [("ChartTitle", "as_i_chart_component"), ("IChartTitle", "as_i_chart_component"),
                              ("IChartPlotArea", "is_location_autocalculated")]:
            with pytest.raises(AttributeError):
                getattr(make(name), missing)
        for name in ("ChartLinesFormat", "ChartWall", "IChartLinesFormat", "IChartWall"):
            assert not [a for a in dir(getattr(c, name)) if a.startswith("as_i_")]
        for name in ("ChartTitle", "ChartWall", "Format", "DataTable", "DataLabelCollection", "IChartTitle"):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                getattr(c, name)()
        with pytest.raises(TypeError, match="^cannot convert from  'int' to 'velmor.revuza.charts.IChartWall'$"):
            c.IChartWall._reinterpret_obj(1)

    def test_element_values_and_their_refusals(self, r, make):
        c = r.charts
        wall, title, table = make("ChartWall"), make("ChartTitle"), make("DataTable")
        wall.picture_type, wall.thickness, title.overlay = c.PictureType.STRETCH, 4, True
        assert (wall.picture_type, wall.thickness, title.overlay) == (c.PictureType.STRETCH, 4, True)
        for target, attribute, value, text in [
                (wall, "picture_type", 1, "can't build PictureType value from 'int'"),
                (wall, "thickness", 2.0, "can't build 'Int32' from 'float'"),
                (title, "overlay", 1, "can't build bool from 'int'"),
                (table, "has_border_outline", 1, "can't build bool from 'int'"),
                (table, "has_border_outline", None, "can't build bool from 'NoneType'")]:
            with pytest.raises(TypeError, match=f"^{text}$"):
                setattr(target, attribute, value)
        with pytest.raises(OverflowError):
            wall.thickness = 2 ** 31
        for target, attribute in [(table, "format"), (table, "chart"), (wall, "format"), (title, "text_format")]:
            with pytest.raises(AttributeError):
                setattr(target, attribute, None)
        kit.clear_log()
        frame = title.add_text_frame_for_overriding(None)
        title.add_text_frame_for_overriding(text="override")
        assert [x["args"].split(", ")[1] for x in calls("call_000_AddTextFrameForOverriding")] == ["None", "'override'"]
        with pytest.raises(TypeError, match="^can't build String from 'int'$"):
            title.add_text_frame_for_overriding(1)
        # Formats come back as the chart format, on its root base.
        assert type(wall.format) is c.Format and isinstance(wall.format, r.PVIObject)
        assert not isinstance(wall.format, c.IFormat)
        with pytest.raises(AttributeError):
            wall.format.fill = None
        del wall, title, table, frame

    def test_a_title_through_its_interface_takes_the_shared_members(self, r, make):
        title = make("IChartTitle")
        kit.clear_log()
        title.add_text_frame_for_overriding("t")
        assert title.text_format is not None and title.chart is not None
        members = {x["member"]: x["class"] for x in kit.managed_calls()}
        assert members["call_000_AddTextFrameForOverriding"].endswith(OVERRIDABLE)
        assert members["get_TextFormat"].endswith("WrpCs_IFormatt_76A0AA4A")
        del title

    @pytest.mark.parametrize("name, chart, text", [
        ("DataTable", "WrpCs_DataTabl_75DF6F96", "WrpCs_DataTabl_75DF6F96"),
        ("IDataTable", "WrpCs_IChartCo_91652B47", "WrpCs_IFormatt_76A0AA4A"),
        ("DataLabelFormat", "WrpCs_DataLabe_26450033", "WrpCs_DataLabe_26450033"),
        ("IDataLabelFormat", "WrpCs_IChartCo_91652B47", "WrpCs_IFormatt_76A0AA4A"),
        ("DataLabelCollection", "WrpCs_DataLabe_ABF7F9C7", None),
        ("IDataLabelCollection", "WrpCs_IChartCo_91652B47", None)])
    def test_chart_and_text_format_come_from_the_declaring_host(self, r, make, name, chart, text):
        element = make(name)
        kit.clear_log()
        assert element.chart is not None
        assert calls("get_Chart")[0]["class"].endswith(chart)
        if text:
            assert type(element.text_format) is r.charts.ChartTextFormat
            assert calls("get_TextFormat")[0]["class"].endswith(text)
        del element

    def test_an_element_answers_the_chart_it_belongs_to(self, r, make, revuza_native):
        # The owner here is a label collection the stand-in also counts as a
        # chart: a label read through it belongs to it.
        h = kit.new_object(CHARTS + "DataLabelCollection", interfaces=[CHARTS + "IChart"])
        owner = revuza_native.fn_write_py_tpo(h, kit.type_key(CHARTS + "DataLabelCollection"))
        label = make("DataLabel")
        kit.set_elements(revuza_handle(owner), [revuza_handle(label)])
        assert owner[0].chart == owner and label.chart == owner
        # A label of no chart keeps the one its first read made.
        alone = make("DataLabel")
        assert alone.chart == alone.chart and alone.chart != owner
        del owner, label, alone

    def test_what_a_chart_keeps_survives_a_save(self, r, make, revuza_native, gravia):
        c = r.charts
        p = r.Presentation()
        s = p.revuza.add_empty_slide(None)
        title, area, wall, table = make("ChartTitle"), make("ChartPlotArea"), make("ChartWall"), make("DataTable")
        labels, label = make("DataLabelCollection"), c.DataLabel(None)
        # The slide's shapes carry the elements here (the chart's own getters
        # are another type's rows).
        kit.set_elements(revuza_handle(s.shapes), [revuza_handle(x) for x in (title, area, wall, table, labels)])
        kit.set_elements(revuza_handle(labels), [revuza_handle(label)])
        title.x, title.overlay = 12.5, True
        title.text_format.portion_format.font_bold = r.NullableBool.TRUE
        title.text_format.text_block_format.margin_top = 0.1
        area.layout_target_type = c.LayoutTargetType.INNER
        wall.thickness, wall.picture_type = 3, c.PictureType.STACK_SCALE
        table.has_border_outline = True
        labels.leader_lines_color = gravia.Color.from_argb(255, 1, 2, 3)
        labels.default_data_label_format.separator = ";"
        label.data_label_format.show_value = True
        label.y = 7.0
        assert title.format == title.format and label.data_label_format == labels[0].data_label_format
        back = reloaded(r, p)
        shapes = back.revuza[0].shapes
        title2, area2, wall2, table2, labels2 = (wrapped_as(revuza_native, shapes[i], name) for i, name in enumerate(
            ["ChartTitle", "ChartPlotArea", "ChartWall", "DataTable", "DataLabelCollection"]))
        assert (title2.x, title2.overlay) == (12.5, True)
        assert title2.text_format.portion_format.font_bold is r.NullableBool.TRUE
        assert title2.text_format.text_block_format.margin_top == 0.1
        assert area2.layout_target_type is c.LayoutTargetType.INNER
        assert (wall2.thickness, wall2.picture_type) == (3, c.PictureType.STACK_SCALE)
        assert table2.has_border_outline is True and table2.has_border_vertical is False
        assert labels2.leader_lines_color == gravia.Color.from_argb(255, 1, 2, 3)
        assert labels2.default_data_label_format.separator == ";" and labels2.count == 1
        label2 = labels2[0]
        assert type(label2) is c.DataLabel and label2 == list(labels2)[0] and label2.y == 7.0
        assert label2.is_visible and labels2.count_of_visible_data_labels == 1
        assert label2.data_label_format == labels2[0].data_label_format
        del p, s, title, area, wall, table, labels, label, back, shapes
        del title2, area2, wall2, table2, labels2, label2

    def test_a_charts_own_elements_survive_a_save(self, r, gravia):
        # The same values through the chart's and its series' own getters.
        c = r.charts
        p = r.Presentation()
        chart = p.revuza.add_empty_slide(None).shapes.add_chart(c.ChartType.CLUSTERED_COLUMN, 0, 0, 9, 9)
        series = chart.chart_data.series.add("s", c.ChartType.CLUSTERED_COLUMN)
        series.data_points.add_data_point_for_bar_series(1.0)
        chart.chart_title.x, chart.chart_title.overlay = 12.5, True
        chart.chart_title.text_format.portion_format.font_bold = r.NullableBool.TRUE
        chart.plot_area.layout_target_type = c.LayoutTargetType.INNER
        chart.back_wall.thickness = 3
        chart.chart_data_table.has_border_outline = True
        series.labels.leader_lines_color = gravia.Color.from_argb(255, 1, 2, 3)
        series.labels.default_data_label_format.separator = ";"
        series.labels[0].data_label_format.show_value = True
        back = reloaded(r, p).revuza[0].shapes[0]
        assert (back.chart_title.x, back.chart_title.overlay) == (12.5, True)
        assert back.chart_title.text_format.portion_format.font_bold is r.NullableBool.TRUE
        assert back.plot_area.layout_target_type is c.LayoutTargetType.INNER
        assert back.back_wall.thickness == 3 and back.side_wall.thickness != 3
        assert back.chart_data_table.has_border_outline is True
        labels = back.chart_data.series[0].labels
        assert labels.leader_lines_color == gravia.Color.from_argb(255, 1, 2, 3)
        assert labels.default_data_label_format.separator == ";" and labels.count_of_visible_data_labels == 1
        for element in (back.chart_title, back.plot_area, labels, labels[0]):
            assert element.chart == back, element
        del p, chart, series, back, labels


def test_the_title_and_label_gates_consult_their_listed_interfaces(revuza):
    code = """
import velmor.revuza as r
c = r.charts
out = {}
for name in ("ChartTitle", "IChartTitle", "DataLabel", "IDataLabel", "ChartPlotArea", "IChartPlotArea"):
    try:
        getattr(c, name)._type_of()
        out[name] = None
    except TypeError as error:
        out[name] = str(error.__cause__) if error.__cause__ else str(error)
print("RESULT:" + repr(out))
"""
    def result_of(missing):
        done = run(code, missing=["WrpInterop.Velmor.Revuza|" + INTEROP + m for m in missing])
        line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
        return eval(line[len("RESULT:"):])

    # The layout interface unbound: the title and label classes do not consult it.
    result = result_of(["ILayouta_0A172C8B|get_X"])
    assert result["ChartTitle"] is None and result["DataLabel"] is None
    for name in ("IChartTitle", "IDataLabel", "ChartPlotArea", "IChartPlotArea"):
        assert "'get_X' not found" in result[name], name
    # With the overridable text unbound as well, the title interface names it first.
    result = result_of(["ILayouta_0A172C8B|get_X", "IOverrid_844B16CA|call_000_AddTextFrameForOverriding"])
    for name in ("ChartTitle", "IChartTitle", "DataLabel", "IDataLabel"):
        assert "'call_000_AddTextFrameForOverriding' not found" in result[name], name
    assert "'get_X' not found" in result["ChartPlotArea"]
