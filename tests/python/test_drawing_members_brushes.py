"""Members of the drawing wrapper types on the brushes: constructors and the
overload trial, methods, properties, disposables, bases, re-initialisation,
and a Brush host that cannot bind (subprocess)."""
import ctypes
import textwrap

import pytest

import velmor_standin as kit
from startup import calls, start

GRAVIA = "WrpInterop.Velmor.Gravia"
SOLID = "WrpNs_System.WrpNs_Drawing.WrpCs_SolidBru_43898902"
BRUSH = "WrpNs_System.WrpNs_Drawing.WrpCs_Brush_2E8C6935"
HATCH = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_HatchBru_888F80B8"





def capsule_entry(capsule, index):
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.argtypes = [ctypes.py_object]
    get_name.restype = ctypes.c_char_p
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    get_pointer.restype = ctypes.c_void_p
    return (ctypes.c_void_p * 2).from_address(get_pointer(capsule, get_name(capsule)))[index]


def last_call(cls, member=None):
    found = [c for c in kit.managed_calls() if c["class"] == cls
             and (member is None or c["member"] == member)]
    return found[-1] if found else None


def same_color(a, b):
    return (a.a, a.r, a.g, a.b) == (b.a, b.r, b.g, b.b)


class TestSolidBrush:
    def test_color_round_trips(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        assert brush.color == gravia.Color.red
        assert last_call(SOLID, "ctor_000_SolidBrush") is not None
        brush.color = gravia.Color.blue
        assert same_color(brush.color, gravia.Color.blue)
        assert last_call(SOLID)["member"] == "get_Color"

    def test_keyword_form(self, gravia, live):
        assert gravia.SolidBrush(color=gravia.Color.green).color == gravia.Color.green

    @pytest.mark.parametrize("args, kwargs, message", [
        ((None,), {}, "argument should be Color, not 'NoneType'"),
        ((1,), {}, "argument should be Color, not 'int'"),
        ((), {}, "function missing required argument 'color' (pos 1)"),
        ((), {"colour": None}, "function missing required argument 'color' (pos 1)"),
    ])
    def test_one_constructor_raises_its_own_error(self, gravia, live, args, kwargs, message):
        with pytest.raises(TypeError) as raised:
            gravia.SolidBrush(*args, **kwargs)
        assert raised.value.args == (message,)

    def test_is_a_brush_and_passes_the_brush_converter(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        assert isinstance(brush, gravia.Brush) and issubclass(gravia.SolidBrush, gravia.Brush)
        convert = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(ctypes.c_void_p))(
            capsule_entry(gravia._C_APIT_Brush, 0))
        handle = ctypes.c_void_p()
        kit.clear_log()
        assert convert(brush, ctypes.byref(handle)) == 1 and handle.value is not None
        assert kit.managed_calls() == []  # taken by its type alone
        pen = gravia.Pens.red
        kit.clear_log()
        with pytest.raises(TypeError) as raised:
            convert(pen, ctypes.byref(handle))
        assert str(raised.value) == "can't build Brush value from 'velmor.gravia.Pen'"
        assert [c["member"] for c in kit.managed_calls()] == ["btp_IsAssignable"]
        del pen

    def test_property_assignment_converts_first(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        with pytest.raises(TypeError) as raised:
            brush.color = 3
        assert str(raised.value) == "argument should be Color, not 'int'"
        assert brush.color == gravia.Color.red

    def test_deleting_a_property_is_refused(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        kit.clear_log()
        with pytest.raises(TypeError) as raised:
            del brush.color
        assert str(raised.value) == "cannot delete attribute"
        assert kit.managed_calls() == []

    def test_clone_is_built_by_the_managed_side(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        copy = brush.clone()
        assert type(copy) is gravia.SolidBrush and copy is not brush
        assert copy.color == gravia.Color.red

    def test_with_disposes_once_and_keeps_the_handle(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        kit.clear_log()
        with brush as entered:
            assert entered is brush
        assert [c["member"] for c in kit.managed_calls()] == ["Dispose"]
        assert brush.color == gravia.Color.red  # the handle is still held

    def test_second_init_releases_the_first_handle(self, gravia, live):
        brush = gravia.SolidBrush(gravia.Color.red)
        before = kit.live_handles()
        brush.__init__(gravia.Color.blue)
        assert kit.live_handles() == before
        assert same_color(brush.color, gravia.Color.blue)

    def test_null_handle_object_raises_managed_error(self, gravia, live):
        empty = gravia.SolidBrush.__new__(gravia.SolidBrush)
        with pytest.raises(RuntimeError) as raised:
            empty.color
        assert "NullReferenceException" in str(raised.value)


class TestBrush:
    def test_no_constructor(self, gravia, live):
        with pytest.raises(TypeError) as raised:
            gravia.Brush()
        assert str(raised.value) == "type has no available constructor"

    def test_new_gives_a_null_handle_and_clone_refuses(self, gravia, live):
        brush = gravia.Brush.__new__(gravia.Brush)
        with pytest.raises(RuntimeError):
            brush.clone()

    @pytest.mark.parametrize("name, rows", [
        ("Brush", ["__enter__", "__exit__", "clone"]),
        ("SolidBrush", ["__enter__", "__exit__", "clone"]),
        ("SystemBrushes", ["from_system_color"]),
        ("ColorTranslator", ["to_win32", "to_ole", "from_ole", "from_win32", "from_html", "to_html"]),
    ])
    def test_method_rows_in_order(self, gravia, name, rows):
        helpers = ["get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                   "_is_assignable"]
        listed = [n for n in vars(getattr(gravia, name)) if n in rows + helpers]
        assert listed == rows + helpers


class TestHatchBrush:
    @pytest.mark.parametrize("extra, member", [
        ((), "ctor_000_HatchBrush"),
        (("blue",), "ctor_001_HatchBrush"),
    ])
    def test_each_form_reaches_its_constructor(self, gravia, d2, live, extra, member):
        colors = [getattr(gravia.Color, n) for n in extra]
        brush = d2.HatchBrush(d2.HatchStyle.CROSS, gravia.Color.red, *colors)
        call = last_call(HATCH)
        assert call["member"] == member
        assert call["args"].startswith(f"{int(d2.HatchStyle.CROSS)}, ")
        assert isinstance(brush, gravia.Brush)
        assert len(call["args"].split("}, {")) == 1 + len(extra)

    def test_keyword_forms(self, gravia, d2, live):
        d2.HatchBrush(hatchstyle=d2.HatchStyle.CROSS, fore_color=gravia.Color.red,
                      back_color=gravia.Color.blue)
        assert last_call(HATCH)["member"] == "ctor_001_HatchBrush"

    @pytest.mark.parametrize("args, kwargs, messages", [
        ((), {"hatch_style": "x", "fore_color": None},
         ["function missing required argument 'hatchstyle' (pos 1)",
          "function missing required argument 'hatchstyle' (pos 1)"]),
        ((1, None), {},
         ["can't build HatchStyle value from 'int'", "can't build HatchStyle value from 'int'"]),
        (("CROSS", "red", "blue", "green"), {},
         ["function takes at most 2 arguments (4 given)",
          "function takes at most 3 arguments (4 given)"]),
    ])
    def test_no_overload_lists_every_message_in_order(self, gravia, d2, live, args, kwargs, messages):
        args = tuple(getattr(d2.HatchStyle, a) if a == "CROSS" else
                     getattr(gravia.Color, a) if a in ("red", "blue", "green") else a for a in args)
        kit.clear_log()
        with pytest.raises(TypeError) as raised:
            d2.HatchBrush(*args, **kwargs)
        assert raised.value.args == (messages,)
        assert [c for c in kit.managed_calls() if c["class"] == HATCH] == []

    def test_wrong_color_in_second_overload(self, gravia, d2, live):
        with pytest.raises(TypeError) as raised:
            d2.HatchBrush(d2.HatchStyle.CROSS, gravia.Color.red, 5)
        assert raised.value.args == ([
            "function takes at most 2 arguments (3 given)",
            "argument should be Color, not 'int'"],)

    def test_managed_error_of_the_chosen_overload_stands(self, gravia, d2, live):
        kit.set_throw(GRAVIA, HATCH, "ctor_000_HatchBrush", "System.ArgumentException", "bad style")
        try:
            kit.clear_log()
            with pytest.raises(RuntimeError) as raised:
                d2.HatchBrush(d2.HatchStyle.CROSS, gravia.Color.red)
        finally:
            kit.clear_throw()
        assert str(raised.value) == "Proxy error(System.ArgumentException): bad style"
        assert [c["member"] for c in kit.managed_calls() if c["class"] == HATCH] == ["ctor_000_HatchBrush"]

    def test_read_only_properties(self, gravia, d2, live):
        brush = d2.HatchBrush(d2.HatchStyle.CROSS, gravia.Color.red, gravia.Color.blue)
        assert isinstance(brush.hatch_style, d2.HatchStyle)
        assert isinstance(brush.background_color, gravia.Color)
        for name in ("hatch_style", "foreground_color", "background_color"):
            with pytest.raises(AttributeError):
                setattr(brush, name, None)


BRUSH_HOST_MISSING = """
    import velmor.gravia as g
    try:
        g.SolidBrush(g.Color.red)
        result["raised"] = None
    except TypeError as e:
        result["raised"] = [str(e), type(e.__cause__).__name__, str(e.__cause__)]
"""


def test_missing_brush_member_chains_the_solid_brush_gate():
    report = start(after=textwrap.dedent(BRUSH_HOST_MISSING),
                   missing=[(GRAVIA, BRUSH, "btp_ReInterpretObj")])
    assert report["ok"], report
    binding = (f"While initializing the host for the '{BRUSH} (Assembly={GRAVIA})' type, an error "
               "occurred - Method 'btp_ReInterpretObj' not found (error=-2146233069)")
    assert report["raised"] == ["one or more refereced type is not initialized", "TypeError", binding]
    asked = [c["member"] for c in calls(report, "coreclr_wrap_create_delegate") if c["class"] == BRUSH]
    assert asked == ["call_000_Clone", "btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj"]
    bound = [c["member"] for c in calls(report, "coreclr_wrap_create_delegate")
             if c["class"] == BRUSH and c["result"] == 0]
    assert bound == ["call_000_Clone", "btp_TypeOf", "btp_CastTo"]
