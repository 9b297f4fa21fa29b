"""The type description loader and the generator's checks."""
import pathlib
import sys
import textwrap

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

from wrapgen import emit_product, emit_standin, load  # noqa: E402

ROOT = textwrap.dedent("""
    [module]
    name = "velmor.gravia"
    short = ""
    namespace = ""
    hash = "09723943"
    ready_first = ["_IDisposableWrapper"]
    enums = 1
    types = 2
    value_types = 0
    capsules = 3
    submodules = ["text"]

    [[enum]]
    name = "FontStyle"
    hash = "9BAFC424"
    interop = "WrpNs_System.WrpNs_Drawing.WrpCs_FontStyl_B4F15DAA"
    count = 2
    members = [["REGULAR", 0], ["BOLD", 1]]

    [[type]]
    name = "Brush"
    hash = "318BC93D"
    interop = "WrpNs_System.WrpNs_Drawing.WrpCs_Brush_11111111"
    kind = "class"
    interfaces = ["_IDisposableWrapper"]

    [[type]]
    name = "SolidBrush"
    hash = "54EB3078"
    interop = "WrpNs_System.WrpNs_Drawing.WrpCs_SolidBru_22222222"
    kind = "class"
    base = "Brush"
    interfaces = ["_IDisposableWrapper"]
""")

TEXT = textwrap.dedent("""
    [module]
    name = "velmor.gravia.text"
    short = "text"
    namespace = "Text"
    hash = "3A1BBD3C"
    ready_first = ["_IDisposableWrapper"]
    enums = 0
    types = 1
    value_types = 0
    capsules = 1

    [[type]]
    name = "FontCollection"
    hash = "618CEE6C"
    interop = "WrpNs_System.WrpNs_Drawing.WrpNs_Text.WrpCs_FontColl_33333333"
    kind = "class"
""")


def describe(tmp_path, root=ROOT, text=TEXT):
    (tmp_path / "root.toml").write_text(root)
    (tmp_path / "text.toml").write_text(text)
    return tmp_path


def errors_of(tmp_path, **files):
    with pytest.raises(load.DescriptionError) as raised:
        load.load(describe(tmp_path, **files))
    return str(raised.value).splitlines()


def test_a_sound_description_loads_and_resolves(tmp_path):
    modules = load.load(describe(tmp_path))
    root = next(m for m in modules if not m.short)
    brush, solid = root.types
    assert solid.base_type is brush and solid.dotted == "velmor.gravia.SolidBrush"
    assert solid.map_key == "System.Drawing.SolidBrush"
    text = next(m for m in modules if m.short)
    assert text.types[0].map_key == "System.Drawing.Text.FontCollection"


@pytest.mark.parametrize("change, message", [
    (("WrpCs_SolidBru_22222222", "WrpCs_SolidBrus_22222222"),
     "type SolidBrush: interop class 'WrpNs_System.WrpNs_Drawing.WrpCs_SolidBrus_22222222' should be "
     "'WrpNs_System.WrpNs_Drawing.WrpCs_SolidBru_22222222'"),
    (("WrpNs_System.WrpNs_Drawing.WrpCs_Brush_11111111", "WrpNs_System.WrpCs_Brush_11111111"),
     "type Brush: interop class 'WrpNs_System.WrpCs_Brush_11111111' should be "
     "'WrpNs_System.WrpNs_Drawing.WrpCs_Brush_11111111'"),
    (("WrpCs_Brush_11111111", "WrpCs_Brush_1111"),
     "type Brush: interop class 'WrpNs_System.WrpNs_Drawing.WrpCs_Brush_1111' does not end in"),
    (('hash = "54EB3078"', 'hash = "318BC93D"'), "type SolidBrush: duplicate HASH 318BC93D"),
    (('base = "Brush"', 'base = "Bruhs"'), "type SolidBrush: unknown base type 'Bruhs'"),
    (('interfaces = ["_IDisposableWrapper"]\n\n[[type]]', 'interfaces = ["IMissing"]\n\n[[type]]'),
     "type Brush: unknown interface 'IMissing'"),
    (("count = 2", "count = 3"), "enum FontStyle: states 3 members, lists 2"),
    (("capsules = 3", "capsules = 4"), "states 4 capsules, the lists give 3"),
    (("enums = 1", "enums = 2"), "states 2 enumerations, the lists give 1"),
    (('["BOLD", 1]', '["Bold", 1]'), "enum FontStyle: member name 'Bold' is not UPPER_SNAKE"),
    (('kind = "class"\ninterfaces', 'kind = "klass"\ninterfaces'), "type Brush: unknown kind 'klass'"),
    (('count = 2', 'count = 2\ncolor = "red"'), "enum FontStyle: unknown key 'color'"),
])
def test_errors_name_the_file_and_the_type(tmp_path, change, message):
    old, new = change
    assert old in ROOT
    lines = errors_of(tmp_path, root=ROOT.replace(old, new, 1))
    assert any(line.startswith(str(tmp_path / "root.toml")) and message in line for line in lines), lines


def test_every_error_is_reported_at_once(tmp_path):
    root = ROOT.replace("count = 2", "count = 5").replace('base = "Brush"', 'base = "Nope"')
    lines = errors_of(tmp_path, root=root)
    assert len(lines) == 2


def test_submodules_must_match_the_files(tmp_path):
    lines = errors_of(tmp_path, root=ROOT.replace('submodules = ["text"]', 'submodules = []'))
    assert any("submodules [] do not match the module files ['text']" in line for line in lines)


def test_emitted_names(tmp_path):
    modules = load.load(describe(tmp_path))
    types = {t.name: t for m in modules for t in m.types}
    root = next(m for m in modules if not m.short)
    code = emit_product.emit_module(root, modules, types, {"add": "hook"})
    for name in ("wrpPy_eypi_9BAFC424_FontStyle", "wrpPy_conv_py_to_clr_9BAFC424_FontStyle",
                 "wrpPy_tyds_54EB3078_SolidBrush", "wrpPy_bltp_318BC93D_Brush_is_not_valid",
                 "wrpPy_mlit_09723943_gravia", '"velmor.gravia._C_APIT_SolidBrush"',
                 "&wrpPy_tyds_318BC93D_Brush"):
        assert name in code
    # The gate of a derived class asks its base's export, then the protocol host.
    assert ("wrpPy_deps_54EB3078_SolidBrush[] = {wrpPy_bltp_318BC93D_Brush_is_not_valid, "
            "wrpPye_bltp_idisposable_is_not_valid}") in code
    stand_in = emit_standin.emit_module(root)
    assert '"System.Drawing.FontStyle"' in stand_in and "enum_rows<kEnum_9BAFC424_FontStyle>" in stand_in


# Members: the SolidBrush of ROOT with its constructor, method and property.
MEMBERS = """
expect = {bind = 9}
ctors = ["color Color"]
methods = [{name = "Clone", py = "clone", result = "obj"}]
props = [{name = "Color", py = "color", kind = "Color"}]
"""


def with_members(extra=MEMBERS, where='base = "Brush"\n'):
    assert where in ROOT
    return ROOT.replace(where, where + textwrap.dedent(extra).lstrip("\n"), 1)


@pytest.mark.parametrize("managed, python", [
    ("LightGoldenrodYellow", "light_goldenrod_yellow"), ("ToWin32", "to_win32"), ("DpiX", "dpi_x"),
    ("Firebrick", "firebrick"), ("ReleaseHdc", "release_hdc"),
])
def test_snake_case_rule(managed, python):
    assert load.snake_case(managed) == python


def test_members_load_in_bind_order(tmp_path):
    modules = load.load(describe(tmp_path, root=with_members()))
    solid = next(t for m in modules for t in m.types if t.name == "SolidBrush")
    assert solid.bind_order() == [
        "ctor_000_SolidBrush", "call_000_Clone", "get_Color", "set_Color", "btp_TypeOf",
        "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable"]
    assert [(p.keyword, p.kind) for p in solid.ctors[0].params] == [("color", "Color")]


def test_static_class_binds_getters_then_type_of(tmp_path):
    root = ROOT.replace("types = 2", "types = 3").replace("capsules = 3", "capsules = 3") + textwrap.dedent("""
        [[type]]
        name = "Brushes"
        hash = "DFCD0DB7"
        interop = "WrpNs_System.WrpNs_Drawing.WrpCs_Brushes_30B03D40"
        kind = "static_class"
        static_fields = 2
        static_kind = "Brush"
        expect = {bind = 3}
        statics = [["transparent", "Transparent"], ["alice_blue", "AliceBlue", "SolidBrush"]]
    """)
    modules = load.load(describe(tmp_path, root=root))
    brushes = next(t for m in modules for t in m.types if t.name == "Brushes")
    assert brushes.bind_order() == ["getsa_Transparent", "getsa_AliceBlue", "btp_TypeOf"]
    assert [s.kind for s in brushes.statics] == ["Brush", "SolidBrush"]
    types = {t.name: t for m in modules for t in m.types}
    code = emit_product.emit_module(next(m for m in modules if not m.short), modules, types, {"add": "h"})
    assert "wrpPy_spvg_DFCD0DB7_Brushes_000_get_alice_blue" in code
    assert "int wrpPy_eypi_DFCD0DB7_Brushes()" in code


@pytest.mark.parametrize("extra, message", [
    ('ctors = ["color Colour"]', "type SolidBrush: constructor 0 parameter color: unknown kind 'Colour'"),
    ('ctors = ["color"]', "type SolidBrush constructor: bad parameter 'color' (expected 'keyword kind')"),
    ('ctors = ["c Color, c Color"]', "type SolidBrush: constructor 0: keyword c listed twice"),
    ('methods = [{name = "Clone", py = "clone", result = "thing"}]',
     "type SolidBrush: method Clone result: unknown kind 'thing'"),
    ('methods = [{name = "Clone", py = "clone", returns = "obj"}]',
     "type SolidBrush method Clone: unknown key 'returns'"),
    ('props = [{name = "Color", kind = "Color"}]', "type SolidBrush property Color: missing key 'py'"),
    ('props = [{name = "Color", py = "color", kind = "void"}]',
     "type SolidBrush: property Color: unknown kind 'void'"),
    ('props = [{name = "Color", py = "clone", kind = "Color"}]\n'
     'methods = [{name = "Clone", py = "clone", result = "obj"}]',
     "type SolidBrush: Python name clone used by Clone, Color"),
    ('expect = {bind = 8}\nctors = ["color Color"]', "type SolidBrush: states 8 bind, the lists give 6"),
    ('expect = {binds = 8}', "type SolidBrush expect: unknown key 'binds'"),
    ('statics = [["red", "Red", "Brush"]]', "type SolidBrush: states 0 static fields, lists 1"),
    ('statics = [["red", "Red"]]', "type SolidBrush: static member red has no kind (and no static_kind)"),
    ('methods = [{name = "ToWin32", py = "to_win_32"}]',
     "type SolidBrush: Python name 'to_win_32' of ToWin32 is not its snake-case form 'to_win32'"),
    ('static_fields = 1\nstatics = [["lightgray", "LightGray", "Brush"]]',
     "type SolidBrush: Python name 'lightgray' of LightGray is not its snake-case form 'light_gray'"),
])
def test_member_errors(tmp_path, extra, message):
    lines = errors_of(tmp_path, root=with_members(extra + "\n"))
    assert any(message in line for line in lines), lines


def test_emitted_members(tmp_path):
    modules = load.load(describe(tmp_path, root=with_members()))
    types = {t.name: t for m in modules for t in m.types}
    root = next(m for m in modules if not m.short)
    code = emit_product.emit_module(root, modules, types, {"add": "hook"})
    for name in ('const char* const wrpPy_kwds_54EB3078_SolidBrush_ctor_000[] = {"color", nullptr};',
                 "wrpPy_tpsb_54EB3078_SolidBrush_tp_init",
                 "wrpPy_mtfn_54EB3078_SolidBrush_000_clone(PyObject* self, PyObject*)",
                 "wrpPy_pafn_54EB3078_SolidBrush_000_set_color",
                 "PyShSig<PyShForm::Ctor, PyShKVoid, PyShKValue<ShlColorObject, "
                 "fn_conv_py_color_to_clr_color_v1, fn_conv_clr_color_to_py_color>>"):
        assert name in code
    stand_in = emit_standin.emit_module(root, modules)
    assert '"ctor_000_SolidBrush"' in stand_in and "CtorMember<" in stand_in
    assert '{"System.Drawing.SolidBrush", "System.IDisposable,System.Drawing.Brush"}' in stand_in


@pytest.mark.parametrize("group, message", [
    ('base_group = "Brush"', None),
    ('base_group = "FontStyle"', "method Clone: base group 'FontStyle.clone' is no method of a base type"),
    ('base_group = "Brush", static = true', "method Clone: base group differs in being static"),
])
def test_base_groups(tmp_path, group, message):
    root = with_members('methods = [{name = "Clone", py = "clone", result = "obj", %s}]\n' % group)
    root = root.replace('kind = "class"\ninterfaces', 'kind = "class"\n'
                        'methods = [{name = "Clone", py = "clone", result = "obj"}]\ninterfaces', 1)
    if message is None:
        modules = load.load(describe(tmp_path, root=root))
        types = {t.name: t for m in modules for t in m.types}
        code = emit_product.emit_module(modules[0] if not modules[0].short else modules[1], modules,
                                        types, {"add": "h"})
        assert ("wrpPy_mthd_54EB3078_SolidBrush_clone = {&wrpPy_spec_54EB3078_SolidBrush, "
                "wrpPy_ovls_54EB3078_SolidBrush_clone, 1, false, &wrpPy_mthd_318BC93D_Brush_clone}") in code
    else:
        assert any(message in line for line in errors_of(tmp_path, root=root))
