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
