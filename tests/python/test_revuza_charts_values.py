"""Chart values and error bars: the exception classes' two trials, the chart
type characterizer's keywords and helpers, the value classes on their Python
base with their own `data`, the interfaces' views and the members they take
from their bases, what the stand-in keeps of a value, error-bar formats and
custom values, the data-source object made by a call, and what survives a
save and a load."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run

CHARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."
VALUE_TYPES = ["BaseChartValue", "DoubleChartValue", "StringChartValue", "StringOrDoubleChartValue",
               "IBaseChartValue", "IDoubleChartValue", "ISingleCellChartValue", "IMultipleCellChartValue",
               "IStringChartValue", "IStringOrDoubleChartValue"]
EXCEPTIONS = ["AxesCompositionNotCombinableException", "CannotCombine2DAnd3DChartsException"]
CHART_TYPE_PREDICATES = [
    "is_bar_3d_chart", "is_2d_chart", "is_3d_chart", "is_chart_type_column", "is_chart_type_line",
    "is_chart_type_pie", "is_chart_type_bar", "is_chart_type_area", "is_chart_type_scatter",
    "is_chart_type_stock", "is_chart_type_surface", "is_chart_type_doughnut", "is_chart_type_bubble",
    "is_chart_type_radar"]
SERIES_TYPE_PREDICATES = [
    "is_series_uses_x_value_coordinate", "is_series_uses_y_value_coordinate",
    "is_series_uses_value_coordinate", "is_series_uses_bubble_size_coordinate", "has_series_trend_lines",
    "is_error_bars_x_allowed", "is_error_bars_y_allowed"]


def calls(member, cls_part=""):
    return [c for c in kit.managed_calls() if c["member"] == member and cls_part in c["class"]]


def members(prefix):
    return [c["member"] for c in kit.managed_calls() if c["member"].startswith(prefix)]


@pytest.fixture
def c(r):
    return r.charts


class TestExceptionClasses:
    @pytest.mark.parametrize("name", EXCEPTIONS)
    def test_the_two_trials(self, r, name):
        cls = getattr(r.charts, name)
        ctor0, ctor1 = f"ctor_000_{name}", f"ctor_001_{name}"
        for args, kwargs, member, logged in [((), {}, ctor0, ""), (("no",), {}, ctor1, "'no'"),
                                             ((), {"message": "kw"}, ctor1, "'kw'"),
                                             ((None,), {}, ctor1, "None")]:
            kit.clear_log()
            e = cls(*args, **kwargs)
            assert type(e) is cls and not isinstance(e, BaseException)
            made = [c for c in kit.managed_calls() if c["member"].startswith("ctor_")]
            assert [c["member"] for c in made] == [member]
            assert made[0]["args"] == logged
        for args, kwargs in [((5,), {}), (("a", "b"), {}), ((), {"text": "x"})]:
            kit.clear_log()
            with pytest.raises(TypeError) as raised:
                cls(*args, **kwargs)
            texts = raised.value.args[0]
            assert isinstance(texts, list) and len(texts) == 2 and all(isinstance(t, str) for t in texts)
            assert members("ctor_") == []
        with pytest.raises(TypeError) as raised:
            cls(5)
        assert raised.value.args[0][1].endswith("can't build String from 'int'")
        with pytest.raises(TypeError, match="exceptions must derive from BaseException"):
            raise cls()
        del e


class TestChartTypeCharacterizer:
    def test_keywords_and_values(self, r, c):
        ch, pie = c.ChartTypeCharacterizer, c.ChartType.PIE
        for names, keyword, other in [(CHART_TYPE_PREDICATES, "chart_type", "series_type"),
                                      (SERIES_TYPE_PREDICATES, "series_type", "chart_type")]:
            for name in names:
                predicate = getattr(ch, name)
                kit.clear_log()
                assert predicate(pie) is predicate(**{keyword: pie})
                assert [c["args"] for c in kit.managed_calls() if c["member"].startswith("call_")] == ["26"] * 2
                with pytest.raises(TypeError):
                    predicate(**{other: pie})
                with pytest.raises(TypeError, match="^can't build ChartType value from 'int'$"):
                    predicate(26)
                with pytest.raises(TypeError):
                    predicate()
                with pytest.raises(TypeError):
                    predicate(pie, pie)

    @pytest.mark.parametrize("chart_type, true", [
        ("PIE", {"is_2d_chart", "is_chart_type_pie", "is_series_uses_value_coordinate"}),
        ("CLUSTERED_BAR_3D", {"is_bar_3d_chart", "is_3d_chart", "is_chart_type_bar",
                              "is_series_uses_value_coordinate"}),
        ("CLUSTERED_COLUMN", {"is_2d_chart", "is_chart_type_column", "is_series_uses_value_coordinate",
                              "has_series_trend_lines", "is_error_bars_y_allowed"}),
        ("BUBBLE", {"is_2d_chart", "is_chart_type_bubble", "is_series_uses_x_value_coordinate",
                    "is_series_uses_y_value_coordinate", "is_series_uses_bubble_size_coordinate",
                    "has_series_trend_lines", "is_error_bars_x_allowed", "is_error_bars_y_allowed"}),
        ("SCATTER_WITH_MARKERS", {"is_2d_chart", "is_chart_type_scatter", "is_series_uses_x_value_coordinate",
                                  "is_series_uses_y_value_coordinate", "has_series_trend_lines",
                                  "is_error_bars_x_allowed", "is_error_bars_y_allowed"}),
        ("SURFACE_3D", {"is_3d_chart", "is_chart_type_surface", "is_series_uses_value_coordinate"}),
    ])
    def test_the_stand_in_answers_by_family(self, r, c, chart_type, true):
        ch, value = c.ChartTypeCharacterizer, getattr(c.ChartType, chart_type)
        answers = {name for name in CHART_TYPE_PREDICATES + SERIES_TYPE_PREDICATES if getattr(ch, name)(value)}
        assert answers == true

    def test_a_static_class_with_the_helpers_of_one(self, r, c):
        ch = c.ChartTypeCharacterizer
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            ch()
        p = r.Presentation()
        kit.clear_log()
        for arg in (None, 1, p):
            assert ch._is_assignable(arg) is False
            for helper in (ch._cast_to, ch._cast_as):
                assert (helper(arg).status, helper(arg).value) == (0, None)
            with pytest.raises(TypeError, match=r"^cannot convert from  '.*' to "
                                                r"'velmor.revuza.charts.ChartTypeCharacterizer'$"):
                ch._reinterpret_obj(arg)
        assert members("btp_") == []
        assert type(ch._type_of()).__name__ == "Type"
        own = {k for k in vars(ch) if not k.startswith("__")}
        assert own == set(CHART_TYPE_PREDICATES + SERIES_TYPE_PREDICATES) | {
            "get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable",
            "_velmor_clr_host", "_velmor_clr_castable_obj"}
        del p


class TestChartValues:
    @pytest.mark.parametrize("name", VALUE_TYPES)
    def test_no_constructor(self, r, c, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(c, name)()

    def test_the_classes_on_their_base(self, c):
        for name in ("DoubleChartValue", "StringChartValue", "StringOrDoubleChartValue"):
            cls = getattr(c, name)
            assert cls.__base__ is c.BaseChartValue
            assert "data" in vars(cls) and "data_source_type" not in vars(cls)
        assert not hasattr(c.StringChartValue, "to_string") and hasattr(c.IStringChartValue, "to_string")
        assert not hasattr(c.StringChartValue, "as_i_string_chart_value")
        assert c.StringOrDoubleChartValue._implicit_interfaces == {
            c.IBaseChartValue, c.IStringOrDoubleChartValue, c.ISingleCellChartValue}

    def test_hosts_of_inherited_own_and_shared_members(self, r, c, revuza_object):
        value = revuza_object("Velmor.Revuza.Charts.StringOrDoubleChartValue")
        assert type(value) is c.StringOrDoubleChartValue
        kit.clear_log()
        value.data_source_type = c.DataSourceType.WORKSHEET
        value.data = 1.5
        value.as_i_single_cell_chart_value
        value.as_i_base_chart_value
        hosts = [(c_["member"], c_["class"][len(CHARTS):]) for c_ in kit.managed_calls()
                 if c_["member"][:4] in ("get_", "set_")]
        assert hosts == [("set_DataSourceType", "WrpCs_BaseChar_D1DAD2B4"),
                         ("set_Data", "WrpCs_StringOr_E9192EBD"),
                         ("get_AsISingleCellChartValue", "WrpCs_IStringO_D085DD0C"),
                         ("get_AsIBaseChartValue", "WrpCs_ISingleC_21BA023B")]
        interface = value.as_i_single_cell_chart_value
        assert type(interface) is c.StringOrDoubleChartValue and interface == value
        for view in ("as_i_single_cell_chart_value", "as_i_base_chart_value"):
            with pytest.raises(AttributeError):
                setattr(value, view, None)
        del value, interface

    def test_what_a_value_keeps(self, r, c, revuza_object):
        value = revuza_object("Velmor.Revuza.Charts.StringOrDoubleChartValue")
        DST = c.DataSourceType
        assert value.data is None and value.to_double() == 0.0
        value.as_literal_double = 2
        assert value.as_literal_double == 2.0 and isinstance(value.as_literal_double, float)
        assert value.data == 2.0 and value.data_source_type is DST.DOUBLE_LITERALS and value.to_double() == 2.0
        value.as_literal_string = "12.5"
        assert value.as_literal_string == "12.5" and value.data == "12.5"
        assert value.data_source_type is DST.STRING_LITERALS and value.to_double() == 12.5
        value.as_literal_string = "twelve"
        with pytest.raises(RuntimeError, match="System.FormatException"):
            value.to_double()
        for data in (True, 7, "text", None):
            value.data = data
            assert value.data == data and type(value.data) is type(data)
        value.data = b"ab"
        assert value.data == b"ab"
        value.as_literal_string = None
        assert value.as_literal_string is None and value.data is None
        del value

    def test_refused_values(self, r, c, revuza_object):
        value = revuza_object("Velmor.Revuza.Charts.DoubleChartValue")
        value.as_literal_double = 4.0
        kit.clear_log()
        for attr, bad, text in [("as_literal_double", True, "can't build 'Double' from 'bool'"),
                                ("as_literal_double", "3", "can't build 'Double' from 'str'"),
                                ("data_source_type", 0, "can't build DataSourceType value from 'int'"),
                                ("data", {}, "unknown variant type"), ("data", {1}, "unknown variant type"),
                                ("as_cell", 3, "can't build IChartDataCell value from 'int'")]:
            with pytest.raises(TypeError) as raised:
                setattr(value, attr, bad)
            if text:
                assert str(raised.value) == text
        with pytest.raises(TypeError):
            value.to_double(1)
        for attr in ("data", "data_source_type", "as_literal_double", "as_cell"):
            with pytest.raises(TypeError, match="^cannot delete attribute$"):
                delattr(value, attr)
        assert members("set_") == [] and value.as_literal_double == 4.0
        value.as_cell = None
        assert value.as_cell is None
        del value

    def test_interfaces_take_their_bases_members(self, r, c):
        shared = {
            "ISingleCellChartValue": ["as_cell", "as_i_base_chart_value", "data_source_type", "data"],
            "IMultipleCellChartValue": ["as_cells", "as_i_base_chart_value", "data_source_type", "data"],
            "IDoubleChartValue": ["to_double", "as_literal_double", "as_i_single_cell_chart_value", "as_cell",
                                  "as_i_base_chart_value", "data_source_type", "data"],
            "IStringChartValue": ["to_string", "set_from_one_cell", "get_cells_address_in_workbook",
                                  "as_literal_string", "as_i_multiple_cell_chart_value", "as_cells",
                                  "as_i_base_chart_value", "data_source_type", "data"],
        }
        for name, attrs in shared.items():
            cls = getattr(c, name)
            assert all(attr in vars(cls) for attr in attrs), name
            with pytest.raises(TypeError, match=rf"^cannot convert from  'int' to 'velmor.revuza.charts.{name}'$"):
                cls._reinterpret_obj(1)

    def test_a_string_value_through_its_interface(self, r, c, revuza_object):
        value = revuza_object("Velmor.Revuza.Charts.StringChartValue")
        as_interface = revuza_object("Velmor.Revuza.Charts.IStringChartValue")
        assert type(as_interface) is c.IStringChartValue
        value.as_literal_string = "Series 1"
        assert value.data == "Series 1" and value.data_source_type is c.DataSourceType.STRING_LITERALS
        kit.clear_log()
        assert as_interface.to_string() == ""
        as_interface.as_literal_string = "Series 2"
        assert as_interface.to_string() == "Series 2" and as_interface.data == "Series 2"
        assert calls("call_000_ToString")[0]["class"].endswith("WrpCs_IStringC_B8EC8D9A")
        assert calls("get_Data")[0]["class"].endswith("WrpCs_IBaseCha_581F8AC3")
        with pytest.raises(TypeError):
            value.set_from_one_cell()
        assert value.set_from_one_cell(None) is None and value.set_from_one_cell(cell=None) is None
        del value, as_interface


class TestErrorBars:
    def test_custom_values_are_kept_double_values(self, r, c, revuza_object):
        custom = revuza_object("Velmor.Revuza.Charts.ErrorBarsCustomValues")
        kit.clear_log()
        values = [custom.x_minus, custom.y_minus, custom.x_plus, custom.y_plus]
        assert members("get_") == ["get_XMinus", "get_YMinus", "get_XPlus", "get_YPlus"]
        assert all(type(v) is c.DoubleChartValue for v in values)
        assert len({kit.handle_id(revuza_handle(v)) for v in values}) == 4
        assert custom.x_minus == values[0] and custom.y_plus == values[3]
        values[0].as_literal_double = 1.25
        assert custom.x_minus.to_double() == 1.25 and custom.x_plus.to_double() == 0.0
        for attr in ("x_minus", "y_minus", "x_plus", "y_plus"):
            with pytest.raises(AttributeError):
                setattr(custom, attr, None)
        del custom, values

    def test_data_source_types_are_made_by_a_call(self, r, c):
        before = kit.live_handles()
        sources = c.DataSourceTypeForErrorBarsCustomValues()
        assert kit.live_handles() == before + 1 and kit.object_info(revuza_handle(sources))["handles"] == 1
        for args, kwargs in [((None,), {}), ((), {"x": 1})]:
            with pytest.raises(TypeError):
                c.DataSourceTypeForErrorBarsCustomValues(*args, **kwargs)
        DST = c.DataSourceType
        names = ["x_minus", "x_plus", "y_minus", "y_plus"]
        kit.clear_log()
        for name, value in zip(names, [DST.DOUBLE_LITERALS, DST.WORKSHEET, DST.STRING_LITERALS, DST.DOUBLE_LITERALS]):
            setattr(sources, f"data_source_type_for_{name}_values", value)
        assert members("set_") == ["set_DataSourceTypeForXMinusValues", "set_DataSourceTypeForXPlusValues",
                                   "set_DataSourceTypeForYMinusValues", "set_DataSourceTypeForYPlusValues"]
        assert [getattr(sources, f"data_source_type_for_{n}_values") for n in names] == [
            DST.DOUBLE_LITERALS, DST.WORKSHEET, DST.STRING_LITERALS, DST.DOUBLE_LITERALS]
        with pytest.raises(TypeError, match="^can't build DataSourceType value from 'int'$"):
            sources.data_source_type_for_x_plus_values = 1
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            c.IDataSourceTypeForErrorBarsCustomValues()
        del sources
        assert kit.live_handles() == before

    def test_format_members_and_their_refusals(self, r, c, revuza_object):
        bars = revuza_object("Velmor.Revuza.Charts.ErrorBarsFormat")
        kit.clear_log()
        for attr, bad, text in [("type", 1, "can't build ErrorBarType value from 'int'"),
                                ("value_type", c.ErrorBarType.PLUS, "can't build ErrorBarValueType value from "
                                                                   "'ErrorBarType'"),
                                ("has_end_cap", 1, "can't build bool from 'int'"),
                                ("is_visible", None, "can't build bool from 'NoneType'"),
                                ("value", "5", "can't build 'Single' from 'str'"),
                                ("format", 3, "can't build IFormat value from 'int'")]:
            with pytest.raises(TypeError) as raised:
                setattr(bars, attr, bad)
            assert str(raised.value) == text
        assert members("set_") == []
        bars.type, bars.value_type = c.ErrorBarType.MINUS, c.ErrorBarValueType.PERCENTAGE
        bars.has_end_cap, bars.is_visible, bars.value = True, False, 0.1
        assert (bars.type, bars.value_type) == (c.ErrorBarType.MINUS, c.ErrorBarValueType.PERCENTAGE)
        assert type(bars.type) is c.ErrorBarType and (bars.has_end_cap, bars.is_visible) == (True, False)
        assert bars.value == 0.10000000149011612
        bars.value = 5
        assert bars.value == 5.0
        kit.clear_log()
        bars.format = None
        assert calls("set_Format")[0]["args"].split(", ")[1] in ("None", "ref:None")
        with pytest.raises(AttributeError):
            bars.chart = None
        kit.clear_log()
        bars.as_i_chart_component, bars.as_i_slide_component, bars.slide, bars.presentation
        hosts = [(c_["member"], c_["class"][len(CHARTS):] if c_["class"].startswith(CHARTS) else c_["class"])
                 for c_ in kit.managed_calls() if c_["member"].startswith("get_")]
        assert [h[0] for h in hosts] == ["get_AsIChartComponent", "get_AsISlideComponent", "get_Slide",
                                         "get_Presentation"]
        assert hosts[0][1] == "WrpCs_IErrorBa_532BDDC4" and hosts[1][1] == "WrpCs_IChartCo_91652B47"
        del bars

    def test_one_object_per_entity(self, r, c, revuza_object):
        bars = revuza_object("Velmor.Revuza.Charts.ErrorBarsFormat")
        bars.format = None
        assert bars.format is None
        other = revuza_object("Velmor.Revuza.Charts.ErrorBarsFormat")
        first, second = other.format, other.format
        assert type(first) is c.Format and first == second and hash(first) == hash(second)
        assert other.as_i_chart_component == other and type(other.as_i_chart_component) is c.ErrorBarsFormat
        interface = revuza_object("Velmor.Revuza.Charts.IErrorBarsFormat")
        assert type(interface) is c.IErrorBarsFormat
        kit.clear_log()
        interface.type = c.ErrorBarType.BOTH
        interface.chart
        assert [(c_["member"], c_["class"][len(CHARTS):]) for c_ in kit.managed_calls()
                if c_["member"] in ("set_Type", "get_Chart")] == [
            ("set_Type", "WrpCs_IErrorBa_532BDDC4"), ("get_Chart", "WrpCs_IChartCo_91652B47")]
        del bars, other, first, second, interface


class TestSaveAndLoad:
    def test_error_bars_and_their_values_survive(self, r, c):
        """The error bars stand among the slide's shapes here, as the stand-in kit can place them; a
        program reaches them through a chart series."""
        p = r.Presentation()
        s = p.revuza.add_empty_slide(None)
        chart = s.shapes.add_chart(c.ChartType.CLUSTERED_COLUMN, 1, 2, 3, 4)
        handle = kit.new_object("Velmor.Revuza.Charts.ErrorBarsFormat")
        custom_handle = kit.new_object("Velmor.Revuza.Charts.ErrorBarsCustomValues")
        kit.set_elements(revuza_handle(s.shapes), [revuza_handle(chart), handle, custom_handle])
        kit.free_handle(handle)
        kit.free_handle(custom_handle)
        bars = c.ErrorBarsFormat._cast_to(s.shapes[1]).value
        custom = c.ErrorBarsCustomValues._cast_to(s.shapes[2]).value
        assert type(bars) is c.ErrorBarsFormat and bars.slide == s and bars.presentation == p
        bars.type, bars.value_type, bars.value = c.ErrorBarType.PLUS, c.ErrorBarValueType.FIXED, 2.5
        bars.has_end_cap, bars.is_visible = True, True
        custom.x_minus.as_literal_double = 1.5
        custom.y_plus.data = "7"
        custom.y_minus.data = "text"
        q = reloaded(r, p)
        shapes = q.revuza[0].shapes
        bars2 = c.ErrorBarsFormat._cast_to(shapes[1]).value
        custom2 = c.ErrorBarsCustomValues._cast_to(shapes[2]).value
        assert (bars2.type, bars2.value_type, bars2.value) == (c.ErrorBarType.PLUS, c.ErrorBarValueType.FIXED, 2.5)
        assert (bars2.has_end_cap, bars2.is_visible) == (True, True) and bars2 != bars
        assert custom2.x_minus.to_double() == 1.5 and custom2.x_minus.as_literal_double == 1.5
        assert custom2.x_minus.data_source_type is c.DataSourceType.DOUBLE_LITERALS
        assert custom2.y_plus.data == "7" and custom2.y_plus.to_double() == 7.0
        assert custom2.y_minus.data == "text" and custom2.x_plus.data is None
        assert custom2.x_minus == custom2.x_minus and custom2.x_minus != custom2.y_minus
        del p, s, chart, bars, custom, q, shapes, bars2, custom2


GATE_CODE = """
import ctypes
import velmor.revuza as r
import velmor_standin as kit
c = r.charts
library = ctypes.PyDLL(r.__file__)
library.fn_write_py_tpo.restype = ctypes.py_object
library.fn_write_py_tpo.argtypes = [ctypes.c_void_p, ctypes.c_int64]

def wrapped(name):
    key = "Velmor.Revuza.Charts." + name
    return type(library.fn_write_py_tpo(kit.new_object(key), kit.type_key(key))).__name__

def outcome(make):
    try:
        return make()
    except TypeError as error:
        return [str(error), str(error.__cause__) if error.__cause__ else None]

out = {name: outcome(lambda: wrapped(name)) for name in
       ("ErrorBarsFormat", "ErrorBarsCustomValues", "DoubleChartValue", "StringChartValue")}
ch = c.ChartTypeCharacterizer
out["predicate"] = outcome(lambda: ch.is_chart_type_pie(c.ChartType.PIE))
out["helpers"] = (ch._is_assignable(1), ch._cast_to(1).status)
print("RESULT:" + repr(out))
"""


@pytest.mark.parametrize("cls, member, closed, chained", [
    ("WrpCs_IErrorBa_532BDDC4", "get_AsIChartComponent", {"ErrorBarsFormat"}, True),
    ("WrpCs_IErrorBa_63527D49", "get_XMinus", set(), None),
    ("WrpCs_ISingleC_21BA023B", "get_AsCell", {"DoubleChartValue"}, True),
    ("WrpCs_BaseChar_D1DAD2B4", "get_Data", {"DoubleChartValue", "StringChartValue"}, True),
    ("WrpCs_ChartTyp_0AC75B78", "call_000_IsChartTypeRadar", {"predicate"}, False),
])
def test_gates_close_the_types_that_consult_a_failed_host(revuza, cls, member, closed, chained):
    done = run(GATE_CODE, missing=[f"WrpInterop.Velmor.Revuza|{CHARTS}{cls}|{member}"])
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    result = eval(line[len("RESULT:"):])
    assert result.pop("helpers") == (False, 0)
    opened = {"ErrorBarsFormat": "ErrorBarsFormat", "ErrorBarsCustomValues": "ErrorBarsCustomValues",
              "DoubleChartValue": "DoubleChartValue", "StringChartValue": "StringChartValue", "predicate": True}
    for name, answer in result.items():
        if name not in closed:
            assert answer == opened[name], name
            continue
        text, cause = answer
        if chained:
            assert text == "one or more refereced type is not initialized" and f"'{member}' not found" in cause
        else:
            assert f"'{member}' not found" in text and cls in text
