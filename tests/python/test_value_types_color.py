"""velmor.gravia.Color: construction, state, the managed questions, factories
and the named colours."""
import enum

import pytest

import velmor_standin as kit

GRAVIA = "WrpInterop.Velmor.Gravia"
COLOR = "WrpNs_System.WrpNs_Drawing.WrpCs_Color_ADFCB9C9"


@pytest.fixture(scope="module")
def g(gravia):
    return gravia


@pytest.fixture
def known_color(g, monkeypatch):
    """The KnownColor enumeration (a local one while the module has none)."""
    if not hasattr(g, "KnownColor"):
        monkeypatch.setattr(g, "KnownColor", enum.IntEnum(
            "KnownColor", {"ACTIVE_BORDER": 1, "TRANSPARENT": 27, "ALICE_BLUE": 28,
                           "YELLOW_GREEN": 167, "MENU_HIGHLIGHT": 174}), raising=False)
    return g.KnownColor


def components(c):
    return (c.a, c.r, c.g, c.b)


def test_construction_and_state(g):
    assert components(g.Color(1, 2, 3)) == (255, 1, 2, 3)
    assert components(g.Color(4, 1, 2, 3)) == (4, 1, 2, 3)
    empty, made = g.Color(), g.Color.empty()
    assert components(empty) == components(made) == (0, 0, 0, 0)
    assert empty == made and empty.is_empty and made.is_empty
    assert empty != g.Color(0, 0, 0, 0) and not g.Color(0, 0, 0, 0).is_empty
    assert g.Color(1, 2, 3) == g.Color(255, 1, 2, 3) != g.Color(1, 2, 4)
    with pytest.raises(TypeError):
        g.Color() < g.Color()


def test_state_is_carried_and_compared(g):
    named = g.Color.red
    plain = g.Color(255, 255, 0, 0)
    assert components(named) == components(plain) and named != plain
    assert named.is_named_color and not plain.is_named_color
    # Re-initialising keeps the state and rewrites the components.
    named.__init__(1, 2, 3)
    assert components(named) == (255, 1, 2, 3) and named.is_named_color and named.name == "Red"


@pytest.mark.parametrize("make, name, flags", [
    # flags: is_empty, is_known_color, is_named_color, is_system_color
    ("Color()", "0", (True, False, False, False)),
    ("Color(1, 2, 3)", "ff010203", (False, False, False, False)),
    ("Color.alice_blue", "AliceBlue", (False, True, True, False)),
    ("Color.from_name('activeborder')", "ActiveBorder", (False, True, True, True)),
    ("Color.from_argb(0x7f102030)", "7f102030", (False, False, False, False)),
])
def test_managed_flags_and_name(g, make, name, flags):
    c = eval(make, vars(g))
    assert c.name == name
    assert (c.is_empty, c.is_known_color, c.is_named_color, c.is_system_color) == flags


@pytest.mark.parametrize("make, argb, hsb", [
    ("Color(255, 0, 0)", -65536, (0.0, 1.0, 0.5)),
    ("Color.alice_blue", -984833, (208.0, 1.0, 0.97058827)),
    ("Color(0, 0, 0, 0)", 0, (0.0, 0.0, 0.0)),
    ("Color(127, 1, 2, 3)", 0x7F010203, (210.0, 0.5, 0.007843138)),
])
def test_argb_and_hsb(g, make, argb, hsb):
    c = eval(make, vars(g))
    assert c.to_argb() == argb
    assert (c.get_hue(), c.get_saturation(), c.get_brightness()) == pytest.approx(hsb)


@pytest.mark.parametrize("args, kwargs, member, expected", [
    ((0x01020304,), {}, "call_000_FromArgb", (1, 2, 3, 4)),
    ((-1,), {}, "call_000_FromArgb", (255, 255, 255, 255)),
    ((), {"argb": 0x10203040}, "call_000_FromArgb", (0x10, 0x20, 0x30, 0x40)),
    ((4, 1, 2, 3), {}, "call_001_FromArgb", (4, 1, 2, 3)),
    ((9, "red"), {}, "call_002_FromArgb", (9, 255, 0, 0)),
    ((), {"alpha": 9, "base_color": "red"}, "call_002_FromArgb", (9, 255, 0, 0)),
    ((1, 2, 3), {}, "call_003_FromArgb", (255, 1, 2, 3)),
    ((), {"red": 1, "green": 2, "blue": 3}, "call_003_FromArgb", (255, 1, 2, 3)),
])
def test_from_argb_trials(g, args, kwargs, member, expected):
    fix = lambda v: getattr(g.Color, v) if v == "red" else v
    args = tuple(fix(a) for a in args)
    kwargs = {k: fix(v) for k, v in kwargs.items()}
    kit.clear_log()
    c = g.Color.from_argb(*args, **kwargs)
    assert components(c) == expected and not c.is_named_color
    assert [x["member"] for x in kit.managed_calls() if x["member"].startswith("call_")] == [member]


@pytest.mark.parametrize("args", [(), (1, 2)])
def test_from_argb_without_a_matching_trial(g, args):
    with pytest.raises(TypeError) as raised:
        g.Color.from_argb(*args)
    assert isinstance(raised.value.args[0], list) and len(raised.value.args[0]) == 4


def test_from_argb_managed_error_stops_the_trial(g):
    kit.clear_log()
    with pytest.raises(RuntimeError) as raised:
        g.Color.from_argb(256, 0, 0, 0)
    assert str(raised.value) == (
        "Proxy error(System.ArgumentException): Value of '256' is not valid for 'alpha'. 'alpha' "
        "should be greater than or equal to 0 and less than or equal to 255.")
    assert [x["member"] for x in kit.managed_calls()] == ["call_001_FromArgb"]


def test_known_colors(g, known_color):
    assert g.Color.transparent.to_known_color() == 27
    assert g.Color.yellow_green.to_known_color() == 167
    assert g.Color(1, 2, 3).to_known_color() == 0
    assert isinstance(g.Color.alice_blue.to_known_color(), known_color)
    c = g.Color.from_known_color(known_color(28))
    assert c == g.Color.alice_blue and c.name == "AliceBlue"
    system = g.Color.from_known_color(color=known_color(174))
    assert system.is_system_color and system.name == "MenuHighlight"
    with pytest.raises(TypeError, match=r"^can't build KnownColor value from 'int'$"):
        g.Color.from_known_color(28)


def test_from_name(g):
    assert g.Color.from_name("AliceBlue") == g.Color.alice_blue
    assert g.Color.from_name(name="aliceblue") == g.Color.alice_blue
    kit.clear_log()
    assert g.Color.from_name(None) == g.Color(0, 0, 0, 0)
    assert kit.managed_calls()[-1]["args"] == "None, ptr"
    with pytest.raises(TypeError, match=r"^can't build String from 'int'$"):
        g.Color.from_name(5)


NAMED = [
    ("transparent", 0x00FFFFFF), ("alice_blue", 0xFFF0F8FF), ("antique_white", 0xFFFAEBD7),
    ("aqua", 0xFF00FFFF), ("aquamarine", 0xFF7FFFD4), ("azure", 0xFFF0FFFF),
    ("beige", 0xFFF5F5DC), ("bisque", 0xFFFFE4C4), ("black", 0xFF000000),
    ("blanched_almond", 0xFFFFEBCD), ("blue", 0xFF0000FF), ("blue_violet", 0xFF8A2BE2),
    ("brown", 0xFFA52A2A), ("burly_wood", 0xFFDEB887), ("cadet_blue", 0xFF5F9EA0),
    ("chartreuse", 0xFF7FFF00), ("chocolate", 0xFFD2691E), ("coral", 0xFFFF7F50),
    ("cornflower_blue", 0xFF6495ED), ("cornsilk", 0xFFFFF8DC), ("crimson", 0xFFDC143C),
    ("cyan", 0xFF00FFFF), ("dark_blue", 0xFF00008B), ("dark_cyan", 0xFF008B8B),
    ("dark_goldenrod", 0xFFB8860B), ("dark_gray", 0xFFA9A9A9), ("dark_green", 0xFF006400),
    ("dark_khaki", 0xFFBDB76B), ("dark_magenta", 0xFF8B008B), ("dark_olive_green", 0xFF556B2F),
    ("dark_orange", 0xFFFF8C00), ("dark_orchid", 0xFF9932CC), ("dark_red", 0xFF8B0000),
    ("dark_salmon", 0xFFE9967A), ("dark_sea_green", 0xFF8FBC8B), ("dark_slate_blue", 0xFF483D8B),
    ("dark_slate_gray", 0xFF2F4F4F), ("dark_turquoise", 0xFF00CED1), ("dark_violet", 0xFF9400D3),
    ("deep_pink", 0xFFFF1493), ("deep_sky_blue", 0xFF00BFFF), ("dim_gray", 0xFF696969),
    ("dodger_blue", 0xFF1E90FF), ("firebrick", 0xFFB22222), ("floral_white", 0xFFFFFAF0),
    ("forest_green", 0xFF228B22), ("fuchsia", 0xFFFF00FF), ("gainsboro", 0xFFDCDCDC),
    ("ghost_white", 0xFFF8F8FF), ("gold", 0xFFFFD700), ("goldenrod", 0xFFDAA520),
    ("gray", 0xFF808080), ("green", 0xFF008000), ("green_yellow", 0xFFADFF2F),
    ("honeydew", 0xFFF0FFF0), ("hot_pink", 0xFFFF69B4), ("indian_red", 0xFFCD5C5C),
    ("indigo", 0xFF4B0082), ("ivory", 0xFFFFFFF0), ("khaki", 0xFFF0E68C),
    ("lavender", 0xFFE6E6FA), ("lavender_blush", 0xFFFFF0F5), ("lawn_green", 0xFF7CFC00),
    ("lemon_chiffon", 0xFFFFFACD), ("light_blue", 0xFFADD8E6), ("light_coral", 0xFFF08080),
    ("light_cyan", 0xFFE0FFFF), ("light_goldenrod_yellow", 0xFFFAFAD2),
    ("light_green", 0xFF90EE90), ("light_gray", 0xFFD3D3D3), ("light_pink", 0xFFFFB6C1),
    ("light_salmon", 0xFFFFA07A), ("light_sea_green", 0xFF20B2AA),
    ("light_sky_blue", 0xFF87CEFA), ("light_slate_gray", 0xFF778899),
    ("light_steel_blue", 0xFFB0C4DE), ("light_yellow", 0xFFFFFFE0), ("lime", 0xFF00FF00),
    ("lime_green", 0xFF32CD32), ("linen", 0xFFFAF0E6), ("magenta", 0xFFFF00FF),
    ("maroon", 0xFF800000), ("medium_aquamarine", 0xFF66CDAA), ("medium_blue", 0xFF0000CD),
    ("medium_orchid", 0xFFBA55D3), ("medium_purple", 0xFF9370DB),
    ("medium_sea_green", 0xFF3CB371), ("medium_slate_blue", 0xFF7B68EE),
    ("medium_spring_green", 0xFF00FA9A), ("medium_turquoise", 0xFF48D1CC),
    ("medium_violet_red", 0xFFC71585), ("midnight_blue", 0xFF191970),
    ("mint_cream", 0xFFF5FFFA), ("misty_rose", 0xFFFFE4E1), ("moccasin", 0xFFFFE4B5),
    ("navajo_white", 0xFFFFDEAD), ("navy", 0xFF000080), ("old_lace", 0xFFFDF5E6),
    ("olive", 0xFF808000), ("olive_drab", 0xFF6B8E23), ("orange", 0xFFFFA500),
    ("orange_red", 0xFFFF4500), ("orchid", 0xFFDA70D6), ("pale_goldenrod", 0xFFEEE8AA),
    ("pale_green", 0xFF98FB98), ("pale_turquoise", 0xFFAFEEEE), ("pale_violet_red", 0xFFDB7093),
    ("papaya_whip", 0xFFFFEFD5), ("peach_puff", 0xFFFFDAB9), ("peru", 0xFFCD853F),
    ("pink", 0xFFFFC0CB), ("plum", 0xFFDDA0DD), ("powder_blue", 0xFFB0E0E6),
    ("purple", 0xFF800080), ("red", 0xFFFF0000), ("rosy_brown", 0xFFBC8F8F),
    ("royal_blue", 0xFF4169E1), ("saddle_brown", 0xFF8B4513), ("salmon", 0xFFFA8072),
    ("sandy_brown", 0xFFF4A460), ("sea_green", 0xFF2E8B57), ("sea_shell", 0xFFFFF5EE),
    ("sienna", 0xFFA0522D), ("silver", 0xFFC0C0C0), ("sky_blue", 0xFF87CEEB),
    ("slate_blue", 0xFF6A5ACD), ("slate_gray", 0xFF708090), ("snow", 0xFFFFFAFA),
    ("spring_green", 0xFF00FF7F), ("steel_blue", 0xFF4682B4), ("tan", 0xFFD2B48C),
    ("teal", 0xFF008080), ("thistle", 0xFFD8BFD8), ("tomato", 0xFFFF6347),
    ("turquoise", 0xFF40E0D0), ("violet", 0xFFEE82EE), ("wheat", 0xFFF5DEB3),
    ("white", 0xFFFFFFFF), ("white_smoke", 0xFFF5F5F5), ("yellow", 0xFFFFFF00),
    ("yellow_green", 0xFF9ACD32),
]


def test_the_141_named_colours(g):
    fields = [k for k, v in vars(g.Color).items() if type(v).__name__ == "_FieldDescrType"]
    assert fields == [name for name, _ in NAMED] and len(fields) == 141
    kit.clear_log()
    for name, argb in NAMED:
        c = getattr(g.Color, name)
        assert (c.to_argb() & 0xFFFFFFFF, c.is_named_color, c.is_known_color) == (argb, True, True)
        assert c.name.lower() == name.replace("_", "")
    getsa = [x["member"] for x in kit.managed_calls() if x["member"].startswith("getsa_")]
    assert getsa == ["getsa_" + "".join(p.title() for p in n.split("_")) for n, _ in NAMED]


def test_named_colours_are_new_read_only_values(g):
    a, b = g.Color.transparent, g.Color(1, 2, 3).transparent
    assert a is not b and a == b
    with pytest.raises(AttributeError):
        g.Color.red.r = 1
    with pytest.raises(AttributeError):
        g.Color.red.name = "x"
