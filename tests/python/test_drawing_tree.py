"""The module tree of velmor.gravia: sub-modules, types, marks, enumerations
and capsules, checked against the type description and the contract."""
import ctypes
import enum
import importlib
import sys

import pytest

import description_data
import levels
import velmor_standin as kit
from native_calls import capsule_name, capsule_table
from startup import load_error, start

MODULES = description_data.modules()
SUBMODULES = ["text", "drawing2d", "design", "printing", "imaging"]
ENUMS = [(name, e) for name, data in MODULES.items() for e in data.get("enum", [])]
TYPES = [(name, t) for name, data in MODULES.items() for t in data.get("type", [])
         if t["kind"] != "value_type"]
STATIC_CLASSES = ["Brushes", "Pens", "SystemFonts", "SystemPens", "SystemBrushes",
                  "BufferedGraphicsManager", "SystemIcons", "ColorTranslator", "SystemColors"]


@pytest.fixture(scope="module")
def modules(gravia):
    return {name: importlib.import_module(name) for name in MODULES}


def test_sub_modules_in_order_and_importable(gravia, modules):
    for short in SUBMODULES:
        module = getattr(gravia, short)
        assert module is sys.modules[f"velmor.gravia.{short}"] is modules[f"velmor.gravia.{short}"]
        assert module.__name__ == f"velmor.gravia.{short}"
    from velmor.gravia.drawing2d import CombineMode  # noqa: F401


def test_root_module_counts(gravia):
    names = vars(gravia)
    types = [n for n, v in names.items() if isinstance(v, type) and v.__module__ == "velmor.gravia"
             and not n.startswith("_")]
    enums = [n for n in types if issubclass(names[n], int)]
    capsules = [n for n in names if n.startswith("_C_APIT")]
    assert len(enums) == 11
    assert len(types) - len(enums) == 40
    assert len(capsules) == 51
    assert [n for n in names if n in SUBMODULES] == SUBMODULES


@pytest.mark.parametrize("module_name, enum", ENUMS, ids=[e["name"] for _, e in ENUMS])
def test_enumeration_members_and_capsule(modules, module_name, enum):
    module = modules[module_name]
    t = getattr(module, enum["name"])
    assert t.__module__ == module_name and t.__name__ == enum["name"]
    assert list((n, m.value) for n, m in t.__members__.items()) == [tuple(m) for m in enum["members"]]
    assert len(t.__members__) == enum["count"]
    assert t.__dict__["_velmor_clr_castable_obj"] is Ellipsis
    assert "_velmor_clr_host" not in t.__dict__
    capsule = getattr(module, "_C_APIT_" + enum["name"])
    assert capsule_name(capsule) == f"{module_name}._C_APIT_{enum['name']}"


@pytest.mark.parametrize("module_name, entry", TYPES, ids=[t["name"] for _, t in TYPES])
def test_types_marks_bases_and_capsules(modules, module_name, entry):
    module = modules[module_name]
    if "nested_in" in entry:
        outer = getattr(module, entry["nested_in"])
        t = outer.__dict__[entry["name"]]
        assert not hasattr(module, entry["name"])
        assert t.__qualname__ == entry["name"] and t.__module__ == f"{module_name}.{entry['nested_in']}"
        attribute = f"_C_APIT_{entry['nested_in']}+{entry['name']}"
    else:
        t = getattr(module, entry["name"])
        assert t.__module__ == module_name
        attribute = f"_C_APIT_{entry['name']}"
    assert t.__dict__["_velmor_clr_host"] is (Ellipsis if entry["kind"] == "struct" else None)
    assert t.__dict__["_velmor_clr_castable_obj"] is None
    interfaces = entry.get("interfaces", [])
    if interfaces:
        names = {i.__name__ for i in t.__dict__["_additional_interfaces"]}
        assert names == set(interfaces)
        assert t.__dict__["_implicit_interfaces"] == t.__dict__["_additional_interfaces"]
    else:
        assert "_additional_interfaces" not in t.__dict__
    if "base" in entry:
        assert t.__base__.__name__ == entry["base"]
    else:
        assert t.__base__ is object
    if entry["kind"] == "static_class":
        assert not hasattr(module, attribute)
    else:
        assert capsule_name(getattr(module, attribute)) == f"{module_name}.{attribute}"
    with pytest.raises(TypeError):
        class Sub(t):
            pass


def test_contract_examples(gravia, modules):
    d2 = modules["velmor.gravia.drawing2d"]
    imaging = modules["velmor.gravia.imaging"]
    for brush in (d2.HatchBrush, d2.LinearGradientBrush, d2.PathGradientBrush, gravia.SolidBrush,
                  gravia.TextureBrush):
        assert issubclass(brush, gravia.Brush)
    assert issubclass(imaging.Metafile, gravia.Image) and issubclass(gravia.Bitmap, gravia.Image)
    printing = modules["velmor.gravia.printing"]
    assert printing.PrinterSettings.PaperSizeCollection.__name__ == "PaperSizeCollection"
    assert not hasattr(printing, "PaperSizeCollection")
    assert hasattr(printing, "_C_APIT_PrinterSettings+PaperSizeCollection")
    from velmor.gravia._wrpgen import _interop
    design = modules["velmor.gravia.design"]
    assert issubclass(design.CategoryNameCollection, _interop._RoColBaseWrapper)
    assert gravia.Graphics.__dict__["_additional_interfaces"] == {gravia.IDeviceContext,
                                                                 _interop._IDisposableWrapper}
    assert not hasattr(gravia, "_C_APIT_Brushes") and not hasattr(gravia, "_C_APIT_SystemColors")
    assert hasattr(gravia, "_C_APIT_StringFormat")
    assert not hasattr(gravia, "_C_APIT_GraphicsPath")
    assert capsule_name(d2._C_APIT_GraphicsPath) == "velmor.gravia.drawing2d._C_APIT_GraphicsPath"
    assert capsule_name(getattr(gravia, "_C_APIT_FontConverter+FontNameConverter")) == (
        "velmor.gravia._C_APIT_FontConverter+FontNameConverter")


class TestEnumerationConverters:
    @pytest.fixture(scope="class")
    def font_style(self, gravia):
        table = capsule_table(gravia._C_APIT_FontStyle)
        to_clr = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(ctypes.c_int32))(table[0])
        to_py = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int32)(table[1])
        return to_clr, to_py

    def test_entry_0_takes_only_members(self, gravia, font_style):
        to_clr, _ = font_style
        value = ctypes.c_int32(-7)
        assert to_clr(gravia.FontStyle.BOLD, ctypes.byref(value)) == 1 and value.value == 1
        for wrong, name in ((1, "int"), (gravia.GraphicsUnit.PIXEL, "GraphicsUnit"), (None, "NoneType")):
            value = ctypes.c_int32(-7)
            with pytest.raises(TypeError) as raised:
                to_clr(wrong, ctypes.byref(value))
            assert str(raised.value) == f"can't build FontStyle value from '{name}'"
            assert value.value == -7

    def test_entry_1_gives_the_member(self, gravia, font_style):
        _, to_py = font_style
        assert to_py(2) is gravia.FontStyle.ITALIC
        # A value no member has (bold italic, or anything else) comes back as
        # the plain int, unchanged.
        for value in (3, 1000, -1):
            result = to_py(value)
            assert type(result) is int and result == value


class TestEnumerationHelpers:
    def test_helpers(self, gravia, standin):
        import velmor.quenda as quenda

        style = gravia.FontStyle
        assert style.BOLD._cast_from(5).status == 0
        managed = style._type_of()
        assert type(managed) is quenda.Type
        assert kit.object_info(managed.handle)["properties"]["name"] == "System.Drawing.FontStyle"
        boxed = style.ITALIC._as_uni_enum()
        assert type(boxed) is quenda.Enum
        assert kit.object_info(boxed.handle)["properties"]["enum_value"] == 2
        member_type = style.BOLD.get_type()  # keeps its handle alive
        assert kit.object_info(member_type.handle)["properties"]["name"] == "System.Drawing.FontStyle"
        box = kit.object_wrapper(kit.new_object("System.Drawing.FontStyle", enum_value=4))
        result = style._cast_to(box)
        assert (result.status, result.value) == (1, style.UNDERLINE)
        assert style._cast_as(box).value is style.UNDERLINE
        assert style._is_assignable(box) is True and style._is_assignable(None) is False
        assert style._cast_to(7).status == 0
        with pytest.raises(TypeError, match=r"^_reinterpret_obj\(\) expects a .Net Object argument, got a int object$"):
            style._reinterpret_obj(3)


class TestClassHelpers:
    def test_no_constructor_yet(self, gravia):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            gravia.Brush()

    def test_casts_through_the_stand_in(self, gravia, standin):
        solid = kit.object_wrapper(kit.new_object("System.Drawing.SolidBrush",
                                                  interfaces="System.Drawing.Brush,System.IDisposable"))
        result = gravia.Brush._cast_to(solid)
        assert result.status == 1 and type(result.value) is gravia.Brush
        assert gravia.SolidBrush._is_assignable(solid) is True
        assert gravia.Pen._is_assignable(solid) is False
        with pytest.raises(RuntimeError, match="InvalidCastException"):
            gravia.Pen._cast_to(solid)
        assert gravia.Pen._cast_as(solid).value is None
        with pytest.raises(TypeError, match=r"^cannot convert from  'int' to 'velmor.gravia.IDeviceContext'$"):
            gravia.IDeviceContext._reinterpret_obj(1)


@levels.needs_quick_builder
def test_a_failing_enumeration_builder_stops_the_build():
    report = start(before="""
        import enum
        real = enum._simple_enum
        def simple(etype, **kw):
            make = real(etype, **kw)
            def build(cls):
                if cls.__name__ == "PaperKind":
                    raise ValueError("no paper")
                return make(cls)
            return build
        enum._simple_enum = simple
    """)
    assert not report["ok"]
    assert report["error"] == load_error(-1006)
    assert report["chain"][:2] == [
        ["ImportError", "Type initialization internal error (-1013) <velmor.gravia.printing.PaperKind>"],
        ["ValueError", "no paper"],
    ]
    assert not any(m.startswith("velmor.gravia") for m in report["modules"])


def test_enumerations_without_the_quick_builder():
    """An interpreter whose `enum` has no quick builder gets the same
    enumerations from the functional form, and its failures stop the build
    the same way."""
    report = start(before="""
        import enum
        if hasattr(enum, "_simple_enum"):
            del enum._simple_enum
    """, after="""
        import velmor.gravia as g
        result["style"] = [repr(g.FontStyle.BOLD), g.FontStyle.__module__, g.FontStyle.__doc__,
                           list(g.FontStyle.__members__)[:2]]
    """)
    assert report["ok"], report
    # The documentation is the functional form's own: none from 3.11 on.
    documentation = levels.functional(enum.IntEnum, "FontStyle", [("REGULAR", 0)]).__doc__
    assert report["style"] == ["<FontStyle.BOLD: 1>", "velmor.gravia", documentation, ["REGULAR", "BOLD"]]
    failing = start(before="""
        import enum
        if hasattr(enum, "_simple_enum"):
            del enum._simple_enum
        real = enum.IntEnum
        def failing(name, members, **kw):
            if name == "PaperKind":
                raise ValueError("no paper")
            return real(name, members, **kw)
        enum.IntEnum = failing
    """)
    assert failing["chain"][:2] == [
        ["ImportError", "Type initialization internal error (-1013) <velmor.gravia.printing.PaperKind>"],
        ["ValueError", "no paper"],
    ]


def test_quick_and_functional_enumerations_agree(gravia):
    g = gravia
    for e in (g.FontStyle, g.printing.PaperKind):
        functional = enum.IntEnum(e.__name__, [(n, m.value) for n, m in e.__members__.items()])
        assert list(functional.__members__) == list(e.__members__)
        assert [m.value for m in functional] == [m.value for m in e] and e.__doc__ == functional.__doc__
        assert type(e) is type(functional) and e.__mro__[1:] == functional.__mro__[1:]
