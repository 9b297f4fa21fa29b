"""A chart on a slide: the class it arrives as and its Python bases, the
interface face with its repeated shape rows and the hosts that serve them,
the chart component's `chart`, the setters' refusals, and what a chart
keeps through a save and a load."""

import pytest

import velmor_standin as kit

from conftest import reloaded

CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_"
CHART = CHARTS + "Chart_BF031123"
ICHART = CHARTS + "IChart_BEFD2E74"
ICHART_COMPONENT = CHARTS + "IChartCo_91652B47"
ITEXT_CONTAINER = CHARTS + "IFormatt_76A0AA4A"
ISHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShape_E4915DEF"
SHAPES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeCol_7370CA72"


def calls(member):
    return [c["class"] for c in kit.managed_calls() if c["member"] == member]


@pytest.fixture
def chart(r):
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    yield p, shapes, shapes.add_chart(r.charts.ChartType.PIE, 0, 0, 9, 9)


@pytest.fixture
def face(r, chart, monkeypatch):
    """An IChart wrapper: a chart added as a runtime type the module does not register."""
    p, shapes, _ = chart
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPES}|call_000_AddChart=Velmor.Test.Unregistered")
    made = shapes.add_chart(r.charts.ChartType.PIE, 1, 2, 3, 4)
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    assert type(made) is r.charts.IChart
    yield made


class TestTheChartClass:
    def test_add_chart_gives_a_chart_shape_not_the_interface(self, r, chart):
        c = r.charts
        p, shapes, ch = chart
        assert type(ch) is c.Chart
        assert isinstance(ch, r.GraphicalObject) and isinstance(ch, r.Shape) and not isinstance(ch, c.IChart)
        assert type(shapes[0]) is c.Chart and shapes[0] == ch
        assert ch.type is c.ChartType.PIE  # the type it was added with
        for view in (ch.as_i_shape, ch.as_i_graphical_object, ch.as_i_themeable, ch.as_i_chart_component,
                     ch.as_i_formatted_text_container, ch.as_i_override_themeable, ch.as_i_slide_component):
            assert type(view) is c.Chart and view == ch
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            c.Chart()
        for interface in (c.IChart, c.IChartComponent):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                interface()

    def test_reinterpreting_through_an_interface_never_reaches_managed_code(self, r, chart):
        c = r.charts
        p, shapes, ch = chart
        for interface in (c.IChart, c.IChartComponent, c.IFormattedTextContainer, c.ILayoutable,
                          c.IOverridableText, c.IFormat, c.IActualLayout):
            kit.clear_log()
            with pytest.raises(TypeError) as raised:
                interface._reinterpret_obj(ch)
            assert raised.value.args[0] == ("cannot convert from  'velmor.revuza.charts.Chart' to "
                                            f"'velmor.revuza.charts.{interface.__name__}'")
            assert kit.managed_calls() == []

    def test_chart_of_a_chart_is_itself_through_the_component_host(self, r, chart):
        p, shapes, ch = chart
        kit.clear_log()
        again = ch.chart
        assert type(again) is r.charts.Chart and again == ch and again is not ch
        assert calls("get_Chart") == [ICHART_COMPONENT]
        kit.clear_log()
        ch.text_format, ch.as_i_chart_component, ch.validate_chart_layout()
        assert calls("get_TextFormat") == [CHART]
        assert calls("get_AsIChartComponent") == [ITEXT_CONTAINER]
        assert calls("call_000_ValidateChartLayout") == [CHART]

    def test_setters_refuse_other_kinds(self, r, chart):
        p, shapes, ch = chart
        cases = [("style", 3, TypeError, "can't build StyleType value from 'int'"),
                 ("type", 1, TypeError, "can't build ChartType value from 'int'"),
                 ("display_blanks_as", 0, TypeError, "can't build DisplayBlanksAsType value from 'int'"),
                 ("has_title", 1, TypeError, "can't build bool from 'int'"),
                 ("chart_data", None, AttributeError, None),
                 ("axes", None, AttributeError, None)]
        for name, value, error, text in cases:
            kit.clear_log()
            with pytest.raises(error) as raised:
                setattr(ch, name, value)
            if text:
                assert raised.value.args[0] == text
            assert not [c for c in kit.managed_calls() if c["member"].startswith("set_")]
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del ch.has_legend


class TestTheInterfaceFace:
    def test_rows_go_to_the_hosts_that_declare_them(self, r, face):
        c = r.charts
        assert not hasattr(face, "as_i_slide_component")
        cases = [(lambda: face.validate_chart_layout(), "call_000_ValidateChartLayout", ICHART),
                 (lambda: face.axes, "get_Axes", ICHART),
                 (lambda: face.as_i_graphical_object, "get_AsIGraphicalObject", ICHART),
                 (lambda: face.text_format, "get_TextFormat", ITEXT_CONTAINER),
                 (lambda: face.chart, "get_Chart", ICHART_COMPONENT),
                 (lambda: face.name, "get_Name", ISHAPE),
                 (lambda: face.get_thumbnail(), "call_000_GetThumbnail", ISHAPE),
                 (lambda: face.get_thumbnail(r.ShapeThumbnailBounds.SHAPE, 1, 2.5), "call_001_GetThumbnail",
                  ISHAPE)]
        for read, member, owner in cases:
            kit.clear_log()
            read()
            assert calls(member) == [owner], member
        face.has_legend = True
        face.style = c.StyleType(2)
        assert face.has_legend is True and face.style == c.StyleType(2)

    def test_the_repeated_shape_groups_try_their_overloads_in_order(self, r, face):
        with pytest.raises(TypeError) as raised:
            face.get_thumbnail(1)
        assert isinstance(raised.value.args[0], list) and len(raised.value.args[0]) == 2
        kit.clear_log()
        with pytest.raises(TypeError):
            face.write_as_svg(1)
        assert calls("call_000_WriteAsSvg") == [] and calls("call_001_WriteAsSvg") == []


class TestWhatAChartKeeps:
    def test_values_and_children_survive_a_save_and_a_load(self, r, chart):
        c = r.charts
        p, shapes, ch = chart
        ch.has_title = True
        ch.has_rounded_corners = True
        ch.style = c.StyleType(7)
        ch.display_blanks_as = c.DisplayBlanksAsType(1)
        ch.type = c.ChartType.DOUGHNUT
        assert ch.axes == ch.axes and ch.axes.vertical_axis == ch.axes.vertical_axis
        ch.axes.vertical_axis.max_value = 12.5
        loaded = reloaded(r, p)
        back = loaded.revuza[-1].shapes[0]
        assert type(back) is c.Chart
        assert (back.has_title, back.has_rounded_corners, back.style, back.display_blanks_as, back.type) == (
            True, True, c.StyleType(7), c.DisplayBlanksAsType(1), c.ChartType.DOUGHNUT)
        assert back.axes.vertical_axis.max_value == 12.5
        assert back.axes.vertical_axis.chart == back
        del loaded, back


GATES = """
import velmor.revuza as r
c = r.charts
shapes = r.Presentation().revuza.add_empty_slide(None).shapes
out = {}
for name, make in [("chart", lambda: type(shapes.add_chart(c.ChartType.PIE, 0, 0, 9, 9)).__name__),
                   ("Chart", lambda: c.Chart._type_of() and None), ("IChart", lambda: c.IChart._type_of() and None),
                   ("Axis", lambda: c.Axis._type_of() and None), ("IAxis", lambda: c.IAxis._type_of() and None),
                   ("reinterpret", lambda: c.IChart._reinterpret_obj(1))]:
    try:
        out[name] = make()
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
CHAINED = "one or more refereced type is not initialized"


@pytest.mark.parametrize("missing, closed", [
    # The interface's own host closes the class as well; the theme interface closes the interface only,
    # since the class's gate asks the interface's export, which reports the interface's own host.
    (CHARTS + "IChart_BEFD2E74|get_Axes", {"chart": True, "Chart": True, "IChart": False}),
    ("WrpNs_Velmor.WrpNs_Revuza.WrpNs_Theme.WrpCs_IOverrid_43B626EB|get_ThemeManager", {"IChart": True}),
    # The text container closes every type that consults it, the axis interface's export staying clear.
    (ITEXT_CONTAINER + "|get_TextFormat", {"chart": True, "Chart": True, "IChart": True, "Axis": True,
                                           "IAxis": True}),
    (CHART + "|get_Axes", {"chart": False, "Chart": False}),
])
def test_a_host_that_does_not_bind_closes_the_gates_that_consult_it(revuza, missing, closed):
    done = kit.run_python(GATES, missing=["WrpInterop.Velmor.Revuza|" + missing])
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    out = eval(line[len("RESULT:"):])
    assert out["reinterpret"][0] == "cannot convert from  'int' to 'velmor.revuza.charts.IChart'"
    member = missing.rsplit("|", 1)[1]
    for name in ("chart", "Chart", "IChart", "Axis", "IAxis"):
        if name not in closed:
            assert out[name] == ("Chart" if name == "chart" else None), (name, out)
        elif closed[name]:  # inherited: the chained error, the binding message as its cause
            assert out[name][0] == CHAINED and f"'{member}' not found" in out[name][1], (name, out)
        else:
            assert f"'{member}' not found" in out[name][0] and out[name][1] is None, (name, out)
