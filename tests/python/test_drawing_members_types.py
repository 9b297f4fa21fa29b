"""Members of the smaller drawing types: CharacterRange (a managed value held
by handle), IDeviceContext results, nested font converters, the no-argument
constructors, buffered graphics and the token types."""
import ctypes

import pytest

import velmor_standin as kit
from native_calls import capsule_table

CHARACTER_RANGE = "WrpNs_System.WrpNs_Drawing.WrpCs_Characte_C678D6A4"
BUFFERED = "WrpNs_System.WrpNs_Drawing.WrpCs_Buffered_04F62F70"




class VariantArg(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("payload", ctypes.c_uint64)]


class ObjectOutArg(ctypes.Structure):
    _fields_ = [("handle", ctypes.c_void_p), ("type_key", ctypes.c_int64)]


def calls_of(cls):
    return [c for c in kit.managed_calls() if c["class"] == cls]


class TestCharacterRange:
    @pytest.mark.parametrize("args, member, logged", [
        ((3, 4), "ctor_000_CharacterRange", "3, 4"),
        ((), "ctor_001_CharacterRange", ""),
    ])
    def test_constructor_trial(self, gravia, live, args, member, logged):
        kit.clear_log()
        value = gravia.CharacterRange(*args)
        assert [(c["member"], c["args"]) for c in calls_of(CHARACTER_RANGE)] == [(member, logged)]
        assert value.first == (args[0] if args else 0)

    def test_no_constructor_lists_both_messages(self, gravia, live):
        with pytest.raises(TypeError) as raised:
            gravia.CharacterRange(1.5, 2)
        assert raised.value.args == ([
            "can't build 'Int32' from 'float'", "function takes at most 0 arguments (2 given)"],)

    def test_properties_and_value_equality(self, gravia, live):
        value = gravia.CharacterRange(first=1, length=2)
        value.length = 9
        assert (value.first, value.length) == (1, 9)
        assert gravia.CharacterRange(5, 6) == gravia.CharacterRange(5, 6)
        with pytest.raises(TypeError) as raised:
            value.first = "x"
        assert str(raised.value) == "can't build 'Int32' from 'str'"

    def test_passes_as_value_type_handle(self, gravia, live):
        value = gravia.CharacterRange(1, 2)
        convert = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(VariantArg))(
            capsule_table(gravia._C_APIT_CharacterRange)[0])
        arg = VariantArg()
        assert convert(value, ctypes.byref(arg)) == 1
        assert arg.kind == 1 and kit.handle_state(arg.payload) == 1
        with pytest.raises(TypeError) as raised:
            convert(None, ctypes.byref(arg))
        assert str(raised.value) == "can't build CharacterRange value from 'NoneType'"

    def test_second_init_releases_the_value(self, gravia, live):
        value = gravia.CharacterRange(1, 2)
        before = kit.live_handles()
        value.__init__(7, 8)
        assert kit.live_handles() == before and value.first == 7


def test_interface_result_arrives_by_runtime_type(gravia, live):
    build = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.POINTER(ObjectOutArg))(
        capsule_table(gravia._C_APIT_IDeviceContext)[1])
    for runtime, expected in (("System.Drawing.Graphics", gravia.Graphics),
                              ("System.Drawing.IDeviceContext", gravia.IDeviceContext),
                              ("Velmor.Test.Unregistered", gravia.IDeviceContext)):
        handle = kit.new_object(runtime)
        arg = ObjectOutArg(handle, kit.type_key(runtime))
        assert type(build(ctypes.byref(arg))) is expected


def test_release_hdc_is_a_method_of_the_interface(gravia, live):
    empty = gravia.IDeviceContext.__new__(gravia.IDeviceContext)
    with pytest.raises(RuntimeError):
        empty.release_hdc()


class TestNestedTypes:
    def test_font_name_converter_is_an_attribute_of_its_outer_type(self, gravia, live):
        nested = gravia.FontConverter.FontNameConverter
        assert nested.__qualname__ == "FontNameConverter"
        assert nested.__module__ == "velmor.gravia.FontConverter"
        assert hasattr(gravia, "_C_APIT_FontConverter+FontNameConverter")
        assert str(nested()) == "System.Drawing.FontConverter+FontNameConverter"

    def test_only_the_disposable_one_is_a_context_manager(self, gravia, live):
        with gravia.FontConverter.FontNameConverter() as converter:
            assert type(converter) is gravia.FontConverter.FontNameConverter
        assert not hasattr(gravia.FontConverter.FontUnitConverter, "__enter__")


@pytest.mark.parametrize("name", ["IconConverter", "ImageConverter", "ImageFormatConverter",
                                  "BitmapSuffixInSameAssemblyAttribute",
                                  "BitmapSuffixInSatelliteAssemblyAttribute", "FontConverter",
                                  "BufferedGraphicsContext"])
def test_no_argument_constructors(gravia, live, name):
    t = getattr(gravia, name)
    kit.clear_log()
    value = t()
    assert [c["member"] for c in kit.managed_calls()] == [f"ctor_000_{name}"]
    assert str(value) == f"System.Drawing.{name}"
    with pytest.raises(TypeError) as raised:
        t(1)
    assert str(raised.value) == "function takes at most 0 arguments (1 given)"


@pytest.mark.parametrize("module, name", [("drawing2d", "GraphicsContainer"), ("drawing2d", "GraphicsState"),
                                          ("", "BufferedGraphics"), ("", "Graphics")])
def test_types_without_constructor(gravia, module, name):
    t = getattr(getattr(gravia, module) if module else gravia, name)
    with pytest.raises(TypeError) as raised:
        t()
    assert str(raised.value) == "type has no available constructor"


class TestBufferedGraphics:
    def test_allocate_render_and_graphics(self, gravia, live):
        with gravia.BufferedGraphicsContext() as context:
            buffer = context.allocate(None, g_rect(gravia))
            assert type(buffer) is gravia.BufferedGraphics
            target = buffer.graphics
            assert type(target) is gravia.Graphics
            kit.clear_log()
            buffer.render()
            buffer.render(target)
            buffer.render(target=None)
            assert [c["member"] for c in calls_of(BUFFERED)] == [
                "call_000_Render", "call_001_Render", "call_001_Render"]
            with pytest.raises(TypeError) as raised:
                buffer.render(1)
            assert raised.value.args == (["function takes at most 0 arguments (1 given)",
                                          "can't build Graphics value from 'int'"],)
            with pytest.raises(AttributeError):
                buffer.graphics = None
            context.maximum_buffer = gravia.Size(3, 4)
            assert (context.maximum_buffer.width, context.maximum_buffer.height) == (3, 4)
            with pytest.raises(TypeError) as raised:
                context.maximum_buffer = gravia.Point(1, 2)
            assert str(raised.value) == "argument should be Size, not 'velmor.gravia.Point'"
            del buffer, target

    def test_allocate_refuses_a_point(self, gravia, live):
        with pytest.raises(TypeError) as raised:
            gravia.BufferedGraphicsContext().allocate(None, gravia.Point(1, 2))
        assert str(raised.value) == "argument should be Rectangle, not 'velmor.gravia.Point'"


def g_rect(gravia):
    return gravia.Rectangle(0, 0, 4, 4)
