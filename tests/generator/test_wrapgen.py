"""The type description loader and the generator's checks."""
import pathlib
import sys
import textwrap

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import wrapgen  # noqa: E402
from wrapgen import emit_product, emit_standin, resolve  # noqa: E402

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


PRODUCT = textwrap.dedent("""
    [product]
    package = "velmor"
    name = "gravia"
    namespace = "System.Drawing"
    enum_base = "IntEnum"
    header = "py_gravia.h"
    standin_header = "value_types.hpp"
    modules = ["root.toml", "text.toml"]
    hooks = {add_value_types = "hook"}
    value_types = [{name = "Color", record = "ShlColorObject", word = "color"}]
""")


def describe(tmp_path, root=ROOT, text=TEXT, product=PRODUCT, parts=None):
    (tmp_path / "product.toml").write_text(product)
    (tmp_path / "root.toml").write_text(root)
    (tmp_path / "text.toml").write_text(text)
    for name, body in (parts or {}).items():
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_text(body)
    return tmp_path


def load_modules(tmp_path, **files):
    return wrapgen.describe(describe(tmp_path, **files)).modules


def product_code(modules, stem="gravia_root.cpp"):
    return emit_product.emit(modules[0].product)[stem]


def standin_code(modules, stem="gravia_root.cpp"):
    return emit_standin.emit(modules[0].product)[stem]


def errors_of(tmp_path, **files):
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(describe(tmp_path, **files))
    return str(raised.value).splitlines()


def test_a_sound_description_loads_and_resolves(tmp_path):
    modules = load_modules(tmp_path)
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
    modules = load_modules(tmp_path)
    code = product_code(modules)
    for name in ("wrpPy_eypi_9BAFC424_FontStyle", "wrpPy_conv_py_to_clr_9BAFC424_FontStyle",
                 "wrpPy_tyds_54EB3078_SolidBrush", "wrpPy_bltp_318BC93D_Brush_is_not_valid",
                 "wrpPy_mlit_09723943_gravia", '"velmor.gravia._C_APIT_SolidBrush"',
                 "&wrpPy_tyds_318BC93D_Brush"):
        assert name in code
    # The gate of a derived class asks its base's export, then the protocol host.
    assert ("wrpPy_deps_54EB3078_SolidBrush[] = {wrpPy_bltp_318BC93D_Brush_is_not_valid, "
            "wrpPye_bltp_idisposable_is_not_valid}") in code
    stand_in = standin_code(modules)
    assert '"System.Drawing.FontStyle"' in stand_in and "enum_rows<kEnum_9BAFC424_FontStyle, int32_t>" in stand_in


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
    ("Firebrick", "firebrick"), ("ReleaseHdc", "release_hdc"), ("GetSlideById", "get_slide_by_id"),
    ("Rotation3D", "rotation_3d"), ("R1C1Formula", "r1c1_formula"), ("Value2", "value2"),
    ("XShear", "x_shear"), ("PptX", "ppt_x"), ("StyleSRotation", "style_s_rotation"),
    ("ShadowOffset2X", "shadow_offset_2x"), ("AsIDisposable", "as_i_disposable"),
])
def test_snake_case_rule(managed, python):
    assert resolve.snake_case(managed) == python


def test_members_load_in_bind_order(tmp_path):
    modules = load_modules(tmp_path, root=with_members())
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
    modules = load_modules(tmp_path, root=root)
    brushes = next(t for m in modules for t in m.types if t.name == "Brushes")
    assert brushes.bind_order() == ["getsa_Transparent", "getsa_AliceBlue", "btp_TypeOf"]
    assert [s.kind for s in brushes.statics] == ["Brush", "SolidBrush"]
    code = product_code(modules)
    assert "wrpPy_spvg_DFCD0DB7_Brushes_000_get_alice_blue" in code
    assert "int wrpPy_eypi_DFCD0DB7_Brushes()" in code


@pytest.mark.parametrize("extra, message", [
    ('ctors = ["color Colour"]', "type SolidBrush: constructor 0 parameter color: unknown kind 'Colour'"),
    ('ctors = ["color"]', "type SolidBrush constructor: bad parameter 'color' (expected 'keyword kind' or "
     "'keyword kind = Property')"),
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
    modules = load_modules(tmp_path, root=with_members())
    code = product_code(modules)
    for name in ('const char* const wrpPy_kwds_54EB3078_SolidBrush_ctor_000[] = {"color", nullptr};',
                 "wrpPy_tpsb_54EB3078_SolidBrush_tp_init",
                 "wrpPy_mtfn_54EB3078_SolidBrush_000_clone(PyObject* self, PyObject*)",
                 "wrpPy_pafn_54EB3078_SolidBrush_000_set_color",
                 "PyShSig<PyShForm::Ctor, PyShKVoid, PyShKValue<ShlColorObject, "
                 "fn_conv_py_color_to_clr_color_v1, fn_conv_clr_color_to_py_color>>"):
        assert name in code
    stand_in = standin_code(modules)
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
        modules = load_modules(tmp_path, root=root)
        code = product_code(modules)
        assert ("wrpPy_mthd_54EB3078_SolidBrush_clone = {&wrpPy_spec_54EB3078_SolidBrush, "
                "wrpPy_ovls_54EB3078_SolidBrush_clone, 1, false, &wrpPy_mthd_318BC93D_Brush_clone}") in code
    else:
        assert any(message in line for line in errors_of(tmp_path, root=root))


# Parts: the text module's type moved into a part file of its own.
TEXT_HEAD = TEXT.split("[[type]]")[0] + 'parts = ["text/collections.toml"]\n'
TEXT_PART = "[[type]]" + TEXT.split("[[type]]")[1]


def test_parts_follow_the_module_file_in_order(tmp_path):
    head = TEXT_HEAD.replace("types = 1", "types = 2").replace("capsules = 1", "capsules = 2")
    second = TEXT_PART.replace("FontCollection", "FontCollectionB").replace("618CEE6C", "618CEE6D") \
        .replace("WrpCs_FontColl_33333333", "WrpCs_FontColl_44444444")
    head = head.replace('parts = ["text/collections.toml"]', 'parts = ["text/collections.toml", "text/more.toml"]')
    modules = load_modules(tmp_path, text=head,
                           parts={"text/collections.toml": TEXT_PART, "text/more.toml": second})
    text = next(m for m in modules if m.short)
    assert [p.name for p in text.parts] == ["", "collections", "more"]
    assert [t.name for t in text.types] == ["FontCollection", "FontCollectionB"]
    files = emit_product.emit(modules[0].product)
    assert {"gravia_text.cpp", "gravia_text_collections.cpp", "gravia_text_more.cpp"} <= set(files)
    assert set(emit_standin.emit(modules[0].product)) == {
        "gravia_root.cpp", "gravia_text.cpp", "gravia_text_collections.cpp", "gravia_text_more.cpp"}
    # The builder lists the parts in order; each part's file holds its own slice.
    assert ("wrpPy_prts_3A1BBD3C[] = {&wrpPy_part_3A1BBD3C_own, &wrpPy_part_3A1BBD3C_collections, "
            "&wrpPy_part_3A1BBD3C_more}") in files["gravia_text.cpp"]
    assert "wrpPy_tyms_3A1BBD3C_more[]" in files["gravia_text_more.cpp"]
    assert "FontCollectionB" not in files["gravia_text_collections.cpp"]
    # The header declares what one file uses of another: here only the parts.
    decls = files["gravia_decls.h"]
    assert "extern const PyShModulePart wrpPy_part_3A1BBD3C_more;" in decls
    assert "wrpPy_tyds_618CEE6C_FontCollection" not in decls


def test_the_header_declares_cross_file_uses(tmp_path):
    # SolidBrush in a part of the root derives from Brush of the root's own file.
    root_head, solid = ROOT.rsplit("[[type]]", 1)
    root_head = root_head.replace('submodules = ["text"]', 'submodules = ["text"]\nparts = ["root/solid.toml"]')
    modules = load_modules(tmp_path, root=root_head, parts={"root/solid.toml": "[[type]]" + solid})
    decls = emit_product.emit(modules[0].product)["gravia_decls.h"]
    assert "bool wrpPy_bltp_318BC93D_Brush_is_not_valid(std::string& message);" in decls
    assert "extern PyTypeObject wrpPy_tyds_318BC93D_Brush;" in decls
    assert "SolidBrush" not in decls


@pytest.mark.parametrize("text, parts, message", [
    (TEXT_HEAD, {}, "text.toml: part file 'text/collections.toml' does not exist"),
    (TEXT_HEAD.replace("types = 1", "types = 2").replace("capsules = 1", "capsules = 2")
     .replace('parts = ["text/collections.toml"]', 'parts = ["text/collections.toml", "text/again.toml"]'),
     {"text/collections.toml": TEXT_PART, "text/again.toml": TEXT_PART.replace("618CEE6C", "618CEE6D")},
     "type FontCollection: type name FontCollection already used by"),
    (TEXT_HEAD, {"text/collections.toml": "[module]\nname = 'x'\n" + TEXT_PART},
     "unknown table 'module' (a part holds [[enum]] and [[type]])"),
    (TEXT_HEAD.replace('parts = ["text/collections.toml"]', 'parts = ["text/Bad-Name.toml"]'),
     {"text/Bad-Name.toml": TEXT_PART}, "the file name must be lower-case letters, digits, '_'"),
])
def test_part_errors(tmp_path, text, parts, message):
    lines = errors_of(tmp_path, text=text, parts=parts)
    assert any(message in line for line in lines), lines


def test_product_errors(tmp_path):
    product = PRODUCT.replace('"text.toml"]', '"text.toml", "missing.toml"]').replace(
        'enum_base = "IntEnum"', 'enum_base = "IntThing"')
    lines = errors_of(tmp_path, product=product)
    assert any("module file 'missing.toml' does not exist" in line for line in lines), lines
    assert any("enum_base must be one of IntEnum, IntFlag" in line for line in lines), lines


def test_enumeration_base_follows_the_product_unless_stated(tmp_path):
    assert "wrpPy_amml_9BAFC424_FontStyle, false, &wrpPy_mmap_9BAFC424_FontStyle," in product_code(load_modules(tmp_path))
    root = ROOT.replace('count = 2\n', 'count = 2\nbase = "IntFlag"\n', 1)
    assert "wrpPy_amml_9BAFC424_FontStyle, true, &wrpPy_mmap_9BAFC424_FontStyle," in product_code(load_modules(tmp_path, root=root))


def test_constructor_parameters_name_the_property_they_set(tmp_path):
    extra = ('ctors = ["color Color = Color", "c Color, width f32"]\n'
             'props = [{name = "Color", py = "color", kind = "Color"}]\n')
    modules = load_modules(tmp_path, root=with_members(extra))
    solid = next(t for m in modules for t in m.types if t.name == "SolidBrush")
    assert [(p.keyword, p.key) for p in solid.ctors[0].params] == [("color", "color")]
    assert [p.key for p in solid.ctors[1].params] == ["c", "width"]
    stand_in = standin_code(modules)
    # The stand-in stores the argument under the property's key.
    assert 'kKeywords_54EB3078_SolidBrush_0[] = {"color", nullptr}' in stand_in


@pytest.mark.parametrize("ctor, message", [
    ("color Color = Colour", "constructor 0 parameter color: initialises 'Colour', no property of SolidBrush"),
    ("width f32 = Color", "constructor 0 parameter width: kind f32 differs from property Color's Color"),
])
def test_constructor_property_errors(tmp_path, ctor, message):
    extra = f'ctors = ["{ctor}"]\nprops = [{{name = "Color", py = "color", kind = "Color"}}]\n'
    lines = errors_of(tmp_path, root=with_members(extra))
    assert any(message in line for line in lines), lines


# The generator's whole output for a small product (two classes, one in a
# part, an enumeration, a value type, a base group, a constructor parameter
# that sets a property). Regenerate after an intended change with
#   VELMOR_UPDATE_GOLDEN=1 python3 -m pytest tests/generator -k golden
GOLDEN = pathlib.Path(__file__).resolve().parent / "golden"


def golden_files():
    product = wrapgen.describe(GOLDEN / "description")
    files = {f"product/{name}": text for name, text in emit_product.emit(product).items()}
    files.update((f"standin/{name}", text) for name, text in emit_standin.emit(product).items())
    return files


def test_golden_output():
    import os
    files = golden_files()
    expected_dir = GOLDEN / "expected"
    if os.environ.get("VELMOR_UPDATE_GOLDEN"):
        for name, text in files.items():
            (expected_dir / name).parent.mkdir(parents=True, exist_ok=True)
            (expected_dir / name).write_text(text)
    expected = {str(p.relative_to(expected_dir)): p.read_text()
                for p in expected_dir.rglob("*") if p.is_file()}
    assert sorted(files) == sorted(expected)
    for name, text in files.items():
        assert text == expected[name], f"{name} differs from its golden copy"


@pytest.mark.parametrize("over, result, message", [
    ('"values f32[]"', "Shape[]", "method Extra result: unknown kind 'Shape[]'"),  # argument-only array
    ('"pens Pen[]"', "void", "method Extra overload 0 parameter pens: unknown kind 'Pen[]'"),  # no instantiation
    ('"name ref:str"', "void", "parameter name: unknown kind 'ref:str'"),  # holders carry scalars
    ('"data ref:bytes"', "void", "parameter data: unknown kind 'ref:bytes'"),
    ('"count ref:i32"', "ref:i32", "method Extra result: unknown kind 'ref:i32'"),
    ('"tag variant"', "variant", "method Extra result: unknown kind 'variant'"),
    ('"name inout:guid"', "void", "parameter name: unknown kind 'inout:guid'"),  # values, enumerations, strings and dates only
    ('"cap inout:LineCap"', "inout:LineCap", "method Extra result: unknown kind 'inout:LineCap'"),
])
def test_derived_kind_errors(tmp_path, over, result, message):
    import shutil
    shutil.copytree(GOLDEN / "description", tmp_path / "d")
    root = tmp_path / "d" / "root.toml"
    root.write_text(root.read_text().replace(
        '{name = "Move", py = "move", over = ["by Point", "dx i32, dy i32"]},',
        '{name = "Move", py = "move", over = ["by Point", "dx i32, dy i32"]},\n'
        f'           {{name = "Extra", py = "extra", result = "{result}", over = [{over}]}},'))
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(tmp_path / "d")
    assert message in str(raised.value), str(raised.value)


@pytest.mark.parametrize("extra, message", [
    ('items = {kind = "i32"}', "items: kind 'i32' is no class, struct or obj"),
    ('items = {kind = "Brush"}\nprotocol_methods = ["contains"]', "the collection protocol needs the _IColWrapper mark"),
    ('interfaces = ["_IColWrapper"]\nprotocol_methods = ["pop"]', "unknown protocol method 'pop'"),
    ('interfaces = ["_IColWrapper"]\nprotocol_props = ["size"]', "unknown protocol property 'size'"),
])
def test_item_protocol_errors(tmp_path, extra, message):
    root = ROOT.replace('base = "Brush"\ninterfaces = ["_IDisposableWrapper"]\n', 'base = "Brush"\n' + extra + "\n")
    lines = errors_of(tmp_path, root=root)
    assert any(message in line for line in lines), lines


def test_item_protocol_binds_and_slots(tmp_path):
    root = ROOT.replace('base = "Brush"\ninterfaces = ["_IDisposableWrapper"]\n',
                        'base = "Brush"\ninterfaces = ["_IColWrapper", "_IterableWrapper"]\n'
                        'items = {kind = "Brush"}\nprotocol_methods = ["contains", "count", "copy"]\n'
                        'protocol_props = ["length"]\n')
    modules = load_modules(tmp_path, root=root)
    solid = next(t for m in modules for t in m.types if t.name == "SolidBrush")
    assert solid.bind_order()[-7:-5] == ["btp_SqGetItem", "btp_SqGetItemNoCheck"]
    code = product_code(modules)
    assert ("VELMOR_CLASS_TYPE_SLOTS(\"velmor.gravia.SolidBrush\", wrpPy_spec_54EB3078_SolidBrush, "
            "wrpPy_tymd_54EB3078_SolidBrush, wrpPy_typd_54EB3078_SolidBrush, &wrpPy_tyds_318BC93D_Brush, false, "
            "wrapClrObject_tp_init_fault, &wrpPy_tysq_54EB3078_SolidBrush, &wrpPy_tymp_54EB3078_SolidBrush, "
            "wrpPye_bltp_iterable_iter)") in code
    assert '{"contains", wrpPye_bltp_icol_contains, METH_O, nullptr}' in code
    assert '{PySh_TEXT("length"), wrpPye_bltp_icol_length, nullptr, nullptr, nullptr}' in code
    assert "ItemsMember<kMember_54EB3078_SolidBrush_0, true>::get" in standin_code(modules)


@pytest.mark.parametrize("method, message", [
    ('{name = "Clone", py = "clone", result = "obj", mixed = true, over = ["", "static: c Color"]}',
     "mixed, but 'clone' is not in the type's mixed list"),
    ('{name = "Clone", py = "clone", result = "obj", mixed = true, over = ["c Color"]}',
     "a mixed method has static and instance overloads"),
    ('{name = "Clone", py = "clone", result = "obj", over = ["", "static: c Color"]}',
     "'static:' overloads need mixed = true"),
])
def test_mixed_method_errors(tmp_path, method, message):
    lines = errors_of(tmp_path, root=with_members(f"methods = [{method}]\n"))
    assert any(message in line for line in lines), lines


def test_a_broken_part_stays_an_input_and_fails_the_listing(tmp_path, capsys):
    from wrapgen import __main__ as cli
    describe(tmp_path, text=TEXT_HEAD, parts={"text/collections.toml": "[[type]\nname = "})
    assert cli.main(["--inputs", str(tmp_path)]) == 0
    listed = capsys.readouterr().out.split()
    assert str((tmp_path / "text" / "collections.toml").resolve()) in listed
    assert cli.main(["--outputs", str(tmp_path)]) == 1
    assert "collections.toml" in capsys.readouterr().err


def golden_copy(tmp_path, replace=(), product_replace=()):
    """A copy of the golden description with text replaced in root.toml and
    product.toml; the folder."""
    import shutil
    shutil.copytree(GOLDEN / "description", tmp_path / "d")
    for name, pairs in (("root.toml", replace), ("product.toml", product_replace)):
        path = tmp_path / "d" / name
        text = path.read_text()
        for old, new in pairs:
            assert old in text, old
            text = text.replace(old, new)
        path.write_text(text)
    return tmp_path / "d"


MOVE = '{name = "Move", py = "move", over = ["by Point", "dx i32, dy i32"]},'


def with_method(tmp_path, method):
    return golden_copy(tmp_path, [(MOVE, MOVE + "\n           " + method + ",")])


def test_array_and_slot_holders_pass_their_hidden_outputs_in_order(tmp_path):
    product = wrapgen.describe(with_method(
        tmp_path, '{name = "Take", py = "take", result = "i32", over = ["points inout:f32[], types inslot:bytes, start i32"]}'))
    code = "".join(emit_product.emit(product).values())
    # The array holder's output handle follows it; the byte-array holder's
    # object slot (two carriers back to it) and the pinned slot come last.
    assert ("PyShSig<PyShForm::Instance, PyShKInt32, PyShKArrayRefIn<wrpPygn_conv_py_to_clr_array_FCB07591>, "
            "PyShKArrayOutOf<&wrpPygn_tyds_FCB07591_ArrayWrapper>, PyShKBytesRefIn, PyShKInt32, PyShKSlotOf<2>, "
            "PyShKPinned>") in code
    standin = "".join(emit_standin.emit(product).values())
    assert "KArray<kArrayName_FCB07591, kArrayId_FCB07591>, KOutSlot, KBytes, KInt32, KOutSlot, KOutSlot>" in standin


@pytest.mark.parametrize("method, message", [
    ('{name = "Take", py = "take", over = ["types inslot:str"]}', "parameter types: unknown kind 'inslot:str'"),
    ('{name = "Take", py = "take", over = ["values inout:Shape[]"]}', "parameter values: unknown kind 'inout:Shape[]'"),
    ('{name = "Take", py = "take", result = "inslot:bytes"}', "method Take result: unknown kind 'inslot:bytes'"),
    ('{name = "Take", py = "take", over = ["' + ", ".join(f"p{i} inout:i32" for i in range(9)) + '"]}',
     "more than 16 managed arguments"),
])
def test_holder_kind_errors(tmp_path, method, message):
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(with_method(tmp_path, method))
    assert message in str(raised.value), str(raised.value)


def test_a_constructor_takes_no_slot_holder(tmp_path):
    folder = golden_copy(tmp_path, [('methods = [' + MOVE, 'ctors = ["data inslot:bytes"]\nmethods = [' + MOVE)])
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(folder)
    assert 'an "inslot:" holder is for methods only' in str(raised.value)


def test_a_property_setter_may_take_its_own_kind(tmp_path):
    folder = golden_copy(tmp_path, [('methods = [' + MOVE,
                                     'props = [{name = "Tag", py = "tag", kind = "obj", set = "variant"}]\nmethods = [' + MOVE)])
    code = "".join(emit_product.emit(wrapgen.describe(folder)).values())
    assert "PyShSig<PyShForm::Instance, PyShKObject>>(nullptr" in code
    assert "PyShSig<PyShForm::Instance, PyShKVoid, PyShKVariant>>(nullptr" in code
    folder = golden_copy(tmp_path / "ro", [('methods = [' + MOVE,
                                            'props = [{name = "Tag", py = "tag", kind = "obj", set = "variant", ro = true}]\n'
                                            'methods = [' + MOVE)])
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(folder)
    assert "a read-only property has no setter kind" in str(raised.value)


ENUM_HEAD = 'count = 2\nmembers = [["FLAT", 0], ["ROUND", 2]]'


@pytest.mark.parametrize("extra, members, message", [
    ('width = "i16"', '[["FLAT", 0], ["ROUND", 2]]', "width must be one of i32, i8, u8"),
    ('width = "u8"', '[["FLAT", 0], ["ROUND", 256]]', "member ROUND = 256 does not fit u8"),
    ('width = "i8"', '[["FLAT", -129], ["ROUND", 2]]', "member FLAT = -129 does not fit i8"),
    ('converters = "some"', '[["FLAT", 0], ["ROUND", 2]]', "converters must be one of both, in, out, none"),
    ('converters = "in"', '[["FLAT", 0], ["ROUND", 2]]', "a capsule exports both converters"),
])
def test_enumeration_width_and_converter_errors(tmp_path, extra, members, message):
    folder = golden_copy(tmp_path, [(ENUM_HEAD, f"count = 2\n{extra}\nmembers = {members}")])
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(folder)
    assert message in str(raised.value), str(raised.value)


SIDE = """
[[enum]]
name = "Side"
hash = "5E6F7A8B"
interop = "WrpNs_Sample.WrpCs_Side_33334444"
width = "i8"
converters = "out"
count = 2
members = [["NONE", -1], ["LEFT", 1]]
"""


def test_enumerations_without_capsules_have_only_their_converters(tmp_path):
    no_capsules = [('modules = ["root.toml"]', 'modules = ["root.toml"]\nenum_capsules = false')]
    counts = [("enums = 1", "enums = 2"), ("capsules = 3", "capsules = 2"), ("[[type]]", SIDE + "\n[[type]]", )]
    product = wrapgen.describe(golden_copy(tmp_path, counts, product_replace=no_capsules))
    code = "".join(emit_product.emit(product).values())
    assert "wrpPy_conv_clr_to_py_5E6F7A8B_Side(int32_t value) {" in code
    assert "wrpPy_conv_py_to_clr_5E6F7A8B_Side" not in code
    assert "wrpPy_caps_5E6F7A8B" not in code and "wrpPy_caps_1A2B3C4D" not in code
    assert "PyShEnumWidth::SByte" in code
    standin = "".join(emit_standin.emit(product).values())
    assert "enum_rows<kEnum_5E6F7A8B_Side, int8_t>()" in standin
    # No parameter takes an enumeration without argument converter.
    with_parameter = counts + [(MOVE, MOVE + '\n           {name = "Turn", py = "turn", over = ["side Side"]},')]
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(golden_copy(tmp_path / "p", with_parameter, product_replace=no_capsules))
    assert "parameter side: unknown kind 'Side'" in str(raised.value)


def test_a_module_below_a_sub_module(tmp_path):
    nested = TEXT.replace('name = "velmor.gravia.text"', 'name = "velmor.gravia.text.inner"').replace(
        'short = "text"', 'short = "inner"').replace('hash = "3A1BBD3C"', 'hash = "4B2CCE4D"').replace(
        'namespace = "Text"', 'namespace = "Text.Inner"').replace(
        "WrpNs_Text.WrpCs_FontColl_33333333", "WrpNs_Text.WrpNs_Inner.WrpCs_FontColl_33333333").replace(
        'hash = "618CEE6C"', 'hash = "729DFF7D"').replace('"FontCollection"', '"InnerCollection"').replace(
        "WrpCs_FontColl_33333333", "WrpCs_InnerCol_33333333")
    text = TEXT.replace('capsules = 1', 'capsules = 1\nsubmodules = ["inner"]')
    product = PRODUCT.replace('modules = ["root.toml", "text.toml"]', 'modules = ["root.toml", "text.toml", "text_inner.toml"]')
    folder = describe(tmp_path, text=text, product=product, parts={"text_inner.toml": nested})
    built = wrapgen.describe(folder)
    inner = next(m for m in built.modules if m.short == "inner")
    assert inner.parent_name == "velmor.gravia.text" and inner.file_word == "text_inner"
    files = emit_product.emit(built)
    assert 'const PyShSubModule wrpPy_subs_3A1BBD3C[] = {{"inner", wrpPy_mlit_4B2CCE4D_inner}};' in files["gravia_text.cpp"]
    assert "gravia_text_inner.cpp" in files
    # The parent must list it.
    (tmp_path / "unlisted").mkdir()
    folder = describe(tmp_path / "unlisted", product=product, parts={"text_inner.toml": nested})
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(folder)
    assert "submodules [] do not match the module files ['inner']" in str(raised.value)


def test_types_without_capsules(tmp_path):
    product = wrapgen.describe(golden_copy(tmp_path, [("capsules = 3", "capsules = 1")],
                                           product_replace=[('modules = ["root.toml"]',
                                                             'modules = ["root.toml"]\ntype_capsules = false')]))
    code = "".join(emit_product.emit(product).values())
    assert "wrpPy_caps_2B3C4D5E_Shape" not in code and "wrpPy_caps_1A2B3C4D_LineCap" in code


@pytest.mark.parametrize("ready, message", [
    ('["Brush", "_IDisposableWrapper"]', None),
    ('["FontCollection"]', "ready_first names 'FontCollection', neither a protocol type nor a class or "
                           "interface of another module"),
    ('["Bruhs"]', "ready_first names 'Bruhs'"),
    ('["Brush", "Brush"]', "ready_first lists a type twice"),
])
def test_ready_first_takes_types_of_other_modules(tmp_path, ready, message):
    text = TEXT.replace('ready_first = ["_IDisposableWrapper"]', f"ready_first = {ready}")
    if message is not None:
        assert any(message in line for line in errors_of(tmp_path, text=text))
        return
    built = wrapgen.describe(describe(tmp_path, text=text))
    code = emit_product.emit(built)["gravia_text.cpp"]
    # In the given order, the other module's type declared through the shared header.
    assert "PyTypeObject* const wrpPy_rdfs_3A1BBD3C[] = {&wrpPy_tyds_318BC93D_Brush, &wrpPye_tyds_idisposable};" in code
    assert "wrpPy_tyds_318BC93D_Brush" in emit_product.emit(built)["gravia_decls.h"]


def test_an_iterable_type_takes_the_generic_iteration_slot(tmp_path):
    product = PRODUCT.replace('modules = ["root.toml", "text.toml"]',
                              'modules = ["root.toml", "text.toml"]\ngeneric_iterables = ["0A0B0C0D"]')
    text = TEXT.replace('kind = "class"', 'kind = "class"\niterable = "0A0B0C0D"')
    built = wrapgen.describe(describe(tmp_path, text=text, product=product))
    code = emit_product.emit(built)["gravia_text.cpp"]
    assert 'extern "C" VELMOR_API PyObject* wrpPygn_bltp_0A0B0C0D_iterable_iter(PyObject* self);' in code
    assert "nullptr, nullptr, wrpPygn_bltp_0A0B0C0D_iterable_iter)" in code
    assert "wrpPygn_bltp_0A0B0C0D_iterable_is_not_valid}" in code  # the gate consults the enumerable host
    (tmp_path / "unknown").mkdir()
    wrong = TEXT.replace('kind = "class"', 'kind = "class"\niterable = "FFFFFFFF"')
    assert any("iterable 'FFFFFFFF' is not among the product's generic_iterables" in line
               for line in errors_of(tmp_path / "unknown", text=wrong))


# ---- the presentation template -------------------------------------------------

PRESENTATION = textwrap.dedent("""
    [product]
    package = "velmor"
    name = "sample"
    namespace = "Velmor.Sample"
    enum_base = "IntFlag"
    header = "py_sample.h"
    template = "presentation"
    modules = ["root.toml"]
""")

PRESENTATION_ROOT = textwrap.dedent("""
    [module]
    name = "velmor.sample"
    short = ""
    namespace = ""
    hash = "0000ABCD"
    ready_first = []
    enums = 0
    types = 6
    value_types = 0
    capsules = 6

    [[type]]
    name = "IComponent"
    hash = "11110001"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_ICompone_A0000001"
    kind = "interface"
    props = [{name = "Owner", py = "owner", kind = "IComponent", ro = true}]

    [[type]]
    name = "IThing"
    hash = "11110002"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_IThing_A0000002"
    kind = "interface"
    interfaces = ["IComponent"]
    gate = ["IComponent"]
    methods = [{name = "Move", py = "move", over = ["", "dx f32, dy f32"]}]
    props = [
      {name = "X", py = "x", kind = "f32"},
      {view = "IComponent", py = "as_i_component"},
      {py = "owner", from = "IComponent"},
    ]
    expect = {bind = 9}

    [[type]]
    name = "Thing"
    hash = "11110003"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_Thing_A0000003"
    kind = "class"
    interfaces = ["IThing", "IComponent"]
    methods = [{py = "move", from = "IThing"}]
    props = [{view = "IComponent", py = "as_i_component", from = "IThing"}, {py = "owner", from = "IThing"}]

    [[type]]
    name = "IThings"
    hash = "11110004"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_IThings_A0000004"
    kind = "interface"
    interfaces = ["_IterableWrapper", "_IColWrapper"]
    items = {kind = "IThing", layout = 2}

    [[type]]
    name = "Things"
    hash = "11110005"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_Things_A0000005"
    kind = "class"
    interfaces = ["IThings", "_IterableWrapper", "_IColWrapper"]
    items = {kind = "IThing", layout = 1}

    [[type]]
    name = "MoreThings"
    hash = "11110006"
    interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_MoreThin_A0000006"
    kind = "class"
    base = "Things"
    interfaces = ["IThings", "_IterableWrapper", "_IColWrapper"]
    items = {kind = "IThing", layout = 1, from = "Things"}
""")


def presentation(tmp_path, root=PRESENTATION_ROOT):
    (tmp_path / "product.toml").write_text(PRESENTATION)
    (tmp_path / "root.toml").write_text(root)
    return tmp_path


def test_presentation_rows_views_and_gates(tmp_path):
    product = wrapgen.describe(presentation(tmp_path))
    types = {t.name: t for t in product.types}
    # Rows from interfaces bind nothing; own views after the properties.
    assert types["IThing"].bind_order()[:5] == ["call_000_Move", "call_001_Move", "get_X", "set_X",
                                               "get_AsIComponent"]
    assert types["Thing"].bind_order() == ["btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs",
                                           "btp_IsAssignable"]
    # A row taken from an interface that takes it itself is its owner's.
    assert types["Thing"].props[1].origin.owner.name == "IComponent"
    # The gate: the types whose functions stand in the tables.
    from wrapgen import model
    assert model.gate_tokens(types["Thing"]) == ["IThing", "IComponent"]
    assert model.gate_tokens(types["Things"]) == ["icollection", "iterable"]
    code = emit_product.emit(product)["sample_root.cpp"]
    # Interface rows are exported functions that the implementers' tables name.
    assert '{"move", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(wrpPy_hgfn_11110002_IThing_000_move))' in code
    assert '{PySh_TEXT("owner"), wrpPy_phfn_11110001_IComponent_000_get_owner, nullptr, nullptr, nullptr}' in code
    assert '{PySh_TEXT("as_i_component"), wrpPy_phfn_11110002_IThing_000_get_as_i_component, nullptr' in code
    # An interface's export is its own host; a class's its whole gate.
    assert "return fn_class_own_is_not_valid(wrpPy_spec_11110002_IThing, message)" in code
    assert "return fn_class_is_not_valid(wrpPy_spec_11110003_Thing, message)" in code
    # Item access by layout: the shared functions are exported (blts) and the
    # sharing type binds no item member.
    assert "wrpPy_blts_11110005_Things_sq_item" in code and "wrpPy_bltp_11110004_IThings_sq_ssitem" in code
    assert "btp_SqGetItem" not in types["MoreThings"].bind_order()
    assert types["IThings"].item_members() == ["btp_SqGetItem", "btp_SqGetItemNoCheck", "btp_SqSetItem",
                                               "btp_SqSetItemNoChek", "btp_MpSetItemsSizable"]
    stand_in = emit_standin.emit(product)["sample_root.cpp"]
    assert '{"Velmor.Sample.IThing", "Velmor.Sample.Thing"}' in stand_in  # the default runtime type
    assert "ViewMember<" in stand_in and "ItemAccessMember<" in stand_in


GADGET = '''[[type]]
name = "Gadget"
hash = "11110007"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_Gadget_A0000007"
kind = "class"
interfaces = ["IThing", "IComponent"]

[[type]]
name = "Thing"'''


def test_presentation_gate_order_and_default_runtime_type(tmp_path):
    # Gate owners follow the type's interface set, not the order of its rows;
    # an interface's default runtime type is the class of its own name.
    root = PRESENTATION_ROOT.replace('interfaces = ["IThing", "IComponent"]\nmethods',
                                     'interfaces = ["IComponent", "IThing"]\nmethods')
    root = root.replace("types = 6", "types = 7").replace("capsules = 6", "capsules = 7")
    root = root.replace('[[type]]\nname = "Thing"', GADGET)
    product = wrapgen.describe(presentation(tmp_path, root))
    types = {t.name: t for t in product.types}
    from wrapgen import model
    assert model.gate_tokens(types["Thing"]) == ["IComponent", "IThing"]
    stand_in = emit_standin.emit(product)["sample_root.cpp"]
    code = emit_product.emit(product)["sample_root.cpp"]
    assert ("wrpPy_deps_11110003_Thing[] = {wrpPy_bltp_11110001_IComponent_is_not_valid, "
            "wrpPy_bltp_11110002_IThing_is_not_valid}") in code
    assert '{"Velmor.Sample.IThing", "Velmor.Sample.Thing"}' in stand_in
    assert '{"Velmor.Sample.IComponent", "Velmor.Sample.Gadget"}' in stand_in


def test_presentation_stated_gate_order_stands(tmp_path):
    # A gate stated with the members its rows give, in an order of its own,
    # is consulted in that order.
    root = PRESENTATION_ROOT.replace('interfaces = ["IThing", "IComponent"]\nmethods',
                                     'interfaces = ["IComponent", "IThing"]\ngate = ["IThing", "IComponent"]\nmethods')
    product = wrapgen.describe(presentation(tmp_path, root))
    from wrapgen import model
    thing = {t.name: t for t in product.types}["Thing"]
    assert model.gate_order(thing) == ["IThing", "IComponent"]
    code = emit_product.emit(product)["sample_root.cpp"]
    assert ("wrpPy_deps_11110003_Thing[] = {wrpPy_bltp_11110002_IThing_is_not_valid, "
            "wrpPy_bltp_11110001_IComponent_is_not_valid}") in code


BAG = '''

[[type]]
name = "Bag"
hash = "11110008"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_Bag_A0000008"
kind = "class"
interfaces = ["_IterableWrapper"]
gate = ["iterable"]
props = [{name = "Names", py = "names", kind = "ICollection", ro = true}]
'''


def test_presentation_iteration_only_and_collection_results(tmp_path):
    # A type that only iterates takes the non-generic iterator and consults
    # the enumerable protocol; a property may give a collection as the
    # protocol's view type.
    root = PRESENTATION_ROOT.replace("types = 6", "types = 7").replace("capsules = 6", "capsules = 7") + BAG
    product = wrapgen.describe(presentation(tmp_path, root))
    code = emit_product.emit(product)["sample_root.cpp"]
    assert "wrpPy_deps_11110008_Bag[] = {wrpPye_bltp_iterable_is_not_valid}" in code
    line = next(l for l in code.splitlines() if l.startswith("PyTypeObject wrpPy_tyds_11110008_Bag"))
    assert line.endswith("nullptr, nullptr, wrpPye_bltp_iterable_iter);")
    assert "PyShKCollectionView<&wrpPye_tyds_icol>" in code
    assert "KCollectionOut<kListName>" in emit_standin.emit(product)["sample_root.cpp"]


def test_presentation_stated_bind_order_stands(tmp_path):
    # A stated bind list that orders the same members otherwise (a view among
    # the property accessors) is the host's order; other members are an error.
    order = ('bind = ["call_000_Move", "call_001_Move", "get_AsIComponent", "get_X", "set_X", '
             '"btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable"]\n')
    root = PRESENTATION_ROOT.replace('gate = ["IComponent"]\nmethods', 'gate = ["IComponent"]\n' + order + 'methods')
    product = wrapgen.describe(presentation(tmp_path, root))
    thing = {t.name: t for t in product.types}["IThing"]
    assert thing.bind_order()[2] == "get_AsIComponent"
    assert '"get_AsIComponent", "get_X", "set_X"' in emit_product.emit(product)["sample_root.cpp"]
    with pytest.raises(wrapgen.DescriptionError, match="the stated bind list differs"):
        wrapgen.describe(presentation(tmp_path, root.replace('"get_AsIComponent", ', '"get_Y", ')))


THING_LIST = '''

[[type]]
name = "ThingList"
hash = "11110009"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_ThingLis_A0000009"
kind = "class"
iterable = "A0000002"
interfaces = ["_IterableWrapper"]
items = {kind = "IThing", layout = 6}
props = [{name = "Corners", py = "corners", kind = "PointF[]"}]
'''


def test_presentation_generic_list_gate_and_drawing_arrays(tmp_path):
    # A type whose slots are a generic list's consults that list's, its
    # collection's and its enumerable's hosts (declared where it uses them);
    # an array of a drawing type carries the drawing type's managed name.
    root = PRESENTATION_ROOT.replace("types = 6", "types = 7").replace("capsules = 6", "capsules = 7") + THING_LIST
    presentation(tmp_path, root)
    (tmp_path / "product.toml").write_text(PRESENTATION + 'generic_iterables = ["A0000002"]\n'
                                           'generic_ids = {PointF = "2A1D6ECF"}\ngeneric_arrays = ["2A1D6ECF"]\n')
    product = wrapgen.describe(tmp_path)
    code = emit_product.emit(product)["sample_root.cpp"]
    assert "bool wrpPygn_bltp_A0000002_ilist_is_not_valid(std::string& message);" in code
    assert ("wrpPy_deps_11110009_ThingList[] = {wrpPygn_bltp_A0000002_ilist_is_not_valid, "
            "wrpPygn_bltp_A0000002_icol_is_not_valid, wrpPygn_bltp_A0000002_iterable_is_not_valid}") in code
    assert 'kArrayName_2A1D6ECF[] = "System.Drawing.PointF[]"' in emit_standin.emit(product)["sample_root.cpp"]


@pytest.mark.parametrize("change, message", [
    (('gate = ["IComponent"]', 'gate = []'), "the stated gate [] differs from the one its rows give ['IComponent']"),
    (('{py = "owner", from = "IComponent"}', '{py = "owner", from = "IThing"}'), "the rows take each other"),
    (('{py = "owner", from = "IThing"}', '{py = "ownr", from = "IThing"}'), "IThing has no row 'ownr'"),
    (('methods = [{py = "move", from = "IThing"}]', 'methods = [{py = "move", from = "Things"}]'),
     "'Things' is no interface"),
    (('items = {kind = "IThing", layout = 1, from = "Things"}', 'items = {kind = "IThing", layout = 1, from = "MoreThings"}'),
     "items: 'MoreThings' has no item functions of its own"),
    (('items = {kind = "IThing", layout = 2}', 'items = {kind = "IThing", layout = 9}'), "items: layout 9"),
    (("expect = {bind = 9}", "expect = {bind = 10}"), "states 10 bind, the lists give 9"),
])
def test_presentation_errors(tmp_path, change, message):
    with pytest.raises(wrapgen.DescriptionError) as raised:
        wrapgen.describe(presentation(tmp_path, PRESENTATION_ROOT.replace(*change)))
    assert any(message in line for line in str(raised.value).splitlines()), str(raised.value)


def test_presentation_gate_of_a_generic_collection():
    # A layout 5 collection takes its slots from its element's generic
    # collection: that host comes before the generic enumerable's.
    from types import SimpleNamespace
    from wrapgen import model
    module = SimpleNamespace(product=SimpleNamespace(presentation=True))
    ops = model.Type(name="Ops", hash="11110010", interop="WrpCs_Ops_A0000010", kind="interface",
                     interfaces=["_IterableWrapper"], module=module, items="IThing", layout=5, iterable="E74219A4")
    assert model.gate_tokens(ops) == ["gncol:E74219A4", "gn:E74219A4"]
    ops.layout = 1  # a protocol collection consults the protocol host instead
    assert model.gate_tokens(ops) == ["gn:E74219A4", "icollection"]


WIDGETS = '''

[[type]]
name = "IWidget"
hash = "11110009"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_IWidget_A0000009"
kind = "interface"
interfaces = ["IThing"]
methods = [{name = "Move", py = "move", over = ["dx f64, dy f64, dz f64"], base_group = "IThing"}]

[[type]]
name = "Widget"
hash = "1111000A"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_Widget_A000000A"
kind = "class"
methods = [{name = "Spin", py = "spin", over = ["", "turns i32", "turns i32, fast bool"]}]

[[type]]
name = "BigWidget"
hash = "1111000B"
interop = "WrpNs_Velmor.WrpNs_Sample.WrpCs_BigWidge_A000000B"
kind = "class"
base = "Widget"
methods = [{name = "Spin", py = "spin", over = ["speed f64"], base_group = "Widget", base_from = 0, base_count = 1}]
'''


def test_presentation_groups_continued_by_an_interface_or_by_some_base_overloads(tmp_path):
    # An interface's group may go on with the whole group of an interface of
    # its set (whose owner its gate then consults); a class's group with a
    # stated number of its base's overloads.
    root = PRESENTATION_ROOT.replace("types = 6", "types = 9").replace("capsules = 6", "capsules = 9") + WIDGETS
    product = wrapgen.describe(presentation(tmp_path, root))
    from wrapgen import model
    types = {t.name: t for t in product.types}
    assert model.gate_tokens(types["IWidget"]) == ["IThing"]
    code = emit_product.emit(product)["sample_root.cpp"]
    assert ("const PyShMethodSpec wrpPy_mthd_11110009_IWidget_move = {&wrpPy_spec_11110009_IWidget, "
            "wrpPy_ovls_11110009_IWidget_move, 1, false, &wrpPy_mthd_11110002_IThing_move};") in code
    assert "wrpPy_hgfn_11110009_IWidget_000_move" in code
    assert ("const PyShMethodSpec wrpPy_htgn_1111000A_Widget_000_spin = {&wrpPy_spec_1111000A_Widget, "
            "wrpPy_ovls_1111000A_Widget_spin + 0, 1, false, nullptr};") in code
    assert "&wrpPy_htgn_1111000A_Widget_000_spin}" in code
    for change, message in [(("base_count = 1", "base_count = 4"), "base_from 0 does not select"),
                            (("base_from = 0, base_count = 1", "base_count = 1"), "base_count without base_from"),
                            (('base_group = "IThing"', 'base_group = "IComponent"'), "is no method of a base type")]:
        with pytest.raises(wrapgen.DescriptionError) as raised:
            wrapgen.describe(presentation(tmp_path, root.replace(*change)))
        assert message in str(raised.value), str(raised.value)
