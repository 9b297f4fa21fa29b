"""Themes in use: the theme managers of slides, layouts, notes and masters
and their Python bases, master and override themes with their schemes, the
colours a scheme hands out as colour formats and its effective view as
drawing colours, the read-only style collections of a format scheme, the
argument converters of the theme interfaces, the gates the managers consult,
and a master theme kept through a save and a load."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run

ASM = "WrpInterop.Velmor.Revuza"
NS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Theme."
ITHEME = NS + "WrpCs_ITheme_75BEE98D"
THEME = NS + "WrpCs_Theme_04ECDD53"
MASTER_THEME = NS + "WrpCs_MasterTh_5056162D"
IOVERRIDE_MANAGER = NS + "WrpCs_IOverrid_AA8948C0"
COLOURS = ["dark1", "light1", "dark2", "light2", "accent1", "accent2", "accent3", "accent4", "accent5",
           "accent6", "hyperlink", "followed_hyperlink"]


def owners(r):
    """A new presentation and its first slide's slide, layout, notes slide and master."""
    p = r.Presentation()
    slide = p.revuza.add_empty_slide(None)
    notes = slide.notes_slide_manager.add_notes_slide()
    return p, {"slide": slide, "layout": slide.layout_slide, "notes": notes,
               "master": slide.layout_slide.master_slide}


def classes():
    """The theme interop classes called since the log was cleared."""
    return [c["class"] for c in kit.managed_calls() if c["class"].startswith(NS)]


@pytest.fixture
def as_type(revuza_native):
    """as_type(wrapper, python_type): a new wrapper of a new alias of the wrapper's handle, exactly of that type."""
    made = []

    def wrap(wrapper, python_type):
        made.append(revuza_native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_alias(revuza_handle(wrapper)), python_type))
        return made[-1]

    yield wrap
    made.clear()


class TestManagers:
    def test_each_owner_has_the_manager_of_its_kind(self, r):
        p, of = owners(r)
        t = r.theme
        kinds = {"slide": t.SlideThemeManager, "layout": t.LayoutSlideThemeManager,
                 "notes": t.NotesSlideThemeManager, "master": t.MasterThemeManager}
        for word, owner in of.items():
            manager = owner.theme_manager
            assert type(manager) is kinds[word], word
            assert manager == owner.theme_manager  # one manager per owner
            assert isinstance(manager, t.BaseThemeManager)
            assert isinstance(manager, t.BaseOverrideThemeManager) is (word != "master")
            assert type(manager.as_i_theme_manager) is kinds[word]
        assert type(of["slide"].as_i_override_themeable.theme_manager) is t.SlideThemeManager
        assert of["slide"].as_i_override_themeable.theme_manager == of["slide"].theme_manager
        # the three override managers hold only their view; the rest is their base's
        for cls in (t.SlideThemeManager, t.LayoutSlideThemeManager, t.NotesSlideThemeManager, t.ChartThemeManager):
            assert [n for n, v in vars(cls).items() if type(v).__name__ == "getset_descriptor"] == \
                ["as_i_theme_manager"]
        assert t.SlideThemeManager.__mro__[1:3] == (t.BaseOverrideThemeManager, t.BaseThemeManager)
        del p, of, manager, owner

    def test_the_override_flag_is_settable_on_a_master_manager_only(self, r):
        p, of = owners(r)
        master = of["master"].theme_manager
        with pytest.raises(TypeError, match=r"^can't build bool from 'int'$"):
            master.is_override_theme_enabled = 1
        assert master.is_override_theme_enabled is False
        master.is_override_theme_enabled = True
        assert of["master"].theme_manager.is_override_theme_enabled is True
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del master.is_override_theme_enabled
        slide = of["slide"].theme_manager
        assert slide.is_override_theme_enabled is False
        with pytest.raises(AttributeError):
            slide.is_override_theme_enabled = True
        del p, of, master, slide

    def test_manager_arguments_are_refused_before_any_call(self, r):
        p, of = owners(r)
        slide, master = of["slide"].theme_manager, of["master"].theme_manager
        scheme = p.master_theme.color_scheme
        kit.clear_log()
        cases = [
            (lambda: slide.apply_color_scheme(1), "can't build IExtraColorScheme value from 'int'"),
            (lambda: master.apply_color_scheme(scheme=1), "can't build IExtraColorScheme value from 'int'"),
            (lambda: setattr(slide, "override_theme", "x"), "can't build IOverrideTheme value from 'str'"),
            (lambda: setattr(master, "override_theme", "x"), "can't build IMasterTheme value from 'str'"),
            (lambda: setattr(master, "override_theme", scheme),
             "can't build IMasterTheme value from 'velmor.revuza.theme.ColorScheme'"),
        ]
        for call, message in cases:
            with pytest.raises(TypeError, match=f"^{message}$"):
                call()
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith(("set_", "call_"))] == []
        with pytest.raises(TypeError):
            slide.apply_color_scheme()
        slide.apply_color_scheme(None)
        del p, of, slide, master, scheme, cases

    def test_override_themes_are_kept_by_their_manager(self, r):
        p, of = owners(r)
        manager = of["slide"].theme_manager
        theme = manager.override_theme
        assert type(theme) is r.theme.OverrideTheme and isinstance(theme, r.theme.Theme)
        assert theme == manager.override_theme and theme.is_empty is False
        manager.override_theme = None
        assert manager.override_theme is None
        manager.override_theme = theme
        assert manager.override_theme == theme
        master = of["master"].theme_manager
        master.override_theme = p.master_theme  # a MasterTheme passes through its interface set
        assert master.override_theme == p.master_theme
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del manager.override_theme
        del p, of, manager, theme, master


class TestThemes:
    def test_a_master_theme_and_its_views(self, r):
        p = r.Presentation()
        theme = p.master_theme
        t = r.theme
        assert type(theme) is t.MasterTheme and theme == p.master_theme
        assert type(theme.as_i_theme) is t.MasterTheme and theme.as_i_theme == theme
        assert type(theme.color_scheme) is t.ColorScheme
        assert type(theme.font_scheme) is t.FontScheme and type(theme.format_scheme) is t.FormatScheme
        assert type(theme.extra_color_schemes) is t.ExtraColorSchemeCollection and list(theme.extra_color_schemes) == []
        theme.name = "Office"
        assert theme.name == "Office"
        with pytest.raises(TypeError, match=r"^can't build String from 'int'$"):
            theme.name = 1
        theme.name = None
        assert theme.name is None
        del p, theme

    def test_inherited_members_work_through_the_theme_host(self, r):
        p = r.Presentation()
        theme = p.master_theme
        kit.clear_log()
        assert type(theme.get_effective()) is r.theme.IThemeEffectiveData
        theme.presentation
        assert classes() == [THEME, THEME]
        kit.clear_log()
        theme.color_scheme, theme.as_i_presentation_component
        assert classes() == [MASTER_THEME, ITHEME]
        assert "get_effective" not in vars(r.theme.MasterTheme) and "get_effective" in vars(r.theme.Theme)
        del p, theme

    @pytest.mark.parametrize("name", ["init_color_scheme_from", "init_font_scheme_from", "init_format_scheme_from"])
    def test_override_scheme_arguments(self, r, name, as_type):
        p, of = owners(r)
        theme = of["slide"].theme_manager.override_theme
        kind = {"init_color_scheme_from": "IColorScheme", "init_font_scheme_from": "IFontScheme",
                "init_format_scheme_from": "IFormatScheme"}[name]
        with pytest.raises(TypeError, match=rf"^can't build {kind} value from 'int'$"):
            getattr(theme, name)(1)
        scheme = getattr(p.master_theme, name[5:-5])
        getattr(theme, name)(scheme)
        getattr(theme.as_i_theme, "get_effective")()
        iface = as_type(theme, r.theme.IOverrideTheme)
        getattr(iface, name)(None)
        getattr(iface, name)(scheme)
        with pytest.raises(TypeError, match=rf"^can't build {kind} value from 'str'$"):
            getattr(iface, name)("x")
        del p, of, theme, scheme, iface


class TestColours:
    def test_schemes_give_colour_formats_and_effective_data_drawing_colours(self, r, gravia):
        p = r.Presentation()
        scheme = p.master_theme.color_scheme
        for name in COLOURS:
            fmt = getattr(scheme, name)
            assert r.IColorFormat in type(fmt)._implicit_interfaces, name
        scheme.accent1.color = gravia.Color.from_argb(255, 1, 2, 3)
        assert scheme.accent1.color.to_argb() == gravia.Color.from_argb(255, 1, 2, 3).to_argb()
        with pytest.raises(AttributeError):
            scheme.accent1 = None
        effective = p.master_theme.get_effective()
        view = effective.get_color_scheme(gravia.Color.red)
        assert type(view) is r.theme.IColorSchemeEffectiveData
        assert all(type(getattr(view, name)) is gravia.Color for name in COLOURS)
        assert view.accent1 is not view.accent1  # a new value per read
        assert view.accent1.to_argb() == gravia.Color.from_argb(255, 1, 2, 3).to_argb()
        assert view.accent2.to_argb() == 0  # a colour the theme never set
        scheme.accent1.color = gravia.Color.from_argb(255, 9, 9, 9)  # the view holds the colours of its making
        assert view.accent1.to_argb() == gravia.Color.from_argb(255, 1, 2, 3).to_argb()
        assert effective.get_color_scheme(gravia.Color.red).accent1.to_argb() == \
            gravia.Color.from_argb(255, 9, 9, 9).to_argb()
        with pytest.raises(TypeError, match=r"^argument should be Color, not 'NoneType'$"):
            effective.get_color_scheme(None)
        data = effective.format_scheme
        assert type(data) is r.theme.IFormatSchemeEffectiveData
        for method in ("get_fill_styles", "get_line_styles", "get_effect_styles", "get_background_fill_styles"):
            with pytest.raises(TypeError, match=r"^argument should be Color, not 'NoneType'$"):
                getattr(data, method)(None)
            assert list(getattr(data, method)(style_color=gravia.Color.red)) == []
        assert type(data.get_effect_styles(gravia.Color.red)) is r.theme.IEffectStyleCollectionEffectiveData
        assert type(effective.font_scheme) is r.theme.IFontSchemeEffectiveData
        del p, scheme, fmt, effective, view, data


class TestCollections:
    def test_a_format_scheme_holds_three_styles_of_each_kind(self, r):
        p = r.Presentation()
        scheme = p.master_theme.format_scheme
        t = r.theme
        kinds = {"fill_styles": (t.FillFormatCollection, r.FillFormat),
                 "line_styles": (t.LineFormatCollection, r.LineFormat),
                 "effect_styles": (t.EffectStyleCollection, t.EffectStyle),
                 "background_fill_styles": (t.FillFormatCollection, r.FillFormat)}
        for name, (collection, item) in kinds.items():
            c = getattr(scheme, name)
            assert type(c) is collection and len(c) == 3 and c.length == 3, name
            assert [type(x) for x in c] == [item] * 3
            assert c == getattr(scheme, name) and c[0] == c[0] and c[0] is not c[0]
        assert scheme.fill_styles != scheme.background_fill_styles
        assert type(scheme.as_i_slide_component) is t.FormatScheme
        del p, scheme, c

    def test_the_line_style_subscript(self, r):
        p = r.Presentation()
        styles = p.master_theme.format_scheme.line_styles
        items = list(styles)
        assert styles[-1] == items[2] and styles[True] == items[1] and styles[-3] == items[0]
        for key in (3, -4, 2 ** 40, -2 ** 40):
            with pytest.raises(IndexError, match="^list index out of range$"):
                styles[key]
        for key, want in ((slice(1, 3), items[1:]), (slice(None, None, -1), items[::-1]), (slice(0, 3, 2), items[::2]),
                          (slice(1, 1), []), (slice(5, 9), [])):
            got = styles[key]
            assert type(got) is list and got == want
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            styles[::0]
        for key, word in (("a", "str"), (1.0, "float")):
            with pytest.raises(TypeError, match=f"^list indices must be integers or slices, not {word}$"):
                styles[key]
        assert list(reversed(styles)) == items[::-1]
        assert items[0] in styles and styles.contains(items[1]) and styles.count(items[2]) == 1
        assert styles.copy() == items and styles * 1 == items and styles * 0 == [] and styles + [1] == items + [1]
        c = styles
        c += [None]
        assert type(c) is list and c == items + [None] and len(styles) == 3
        with pytest.raises(TypeError):
            del styles[0]
        with pytest.raises(TypeError):
            styles[0] = items[0]
        assert type(styles.as_i_collection) is r.theme.LineFormatCollection and styles.as_i_collection == styles
        assert type(styles.as_i_enumerable) is r.theme.LineFormatCollection
        for attr in ("append", "remove", "clear", "insert"):
            assert not hasattr(styles, attr)
        del p, styles, items, got, c

    def test_interface_collections_and_their_views(self, r, as_type):
        p = r.Presentation()
        scheme = as_type(p.master_theme.format_scheme, r.theme.IFormatScheme)
        fills = scheme.fill_styles
        assert type(fills) is r.theme.FillFormatCollection and len(fills) == 3
        lines = as_type(scheme.line_styles, r.theme.ILineFormatCollection)
        assert type(lines) is r.theme.ILineFormatCollection and len(lines) == 3
        assert lines[-1] == scheme.line_styles[2] and type(lines[0]) is r.LineFormat
        assert type(lines.as_i_collection) is r.theme.LineFormatCollection and lines.as_i_collection == lines
        with pytest.raises(IndexError, match="^list index out of range$"):
            lines[3]
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            lines["a"]
        assert type(scheme.as_i_slide_component) is r.theme.FormatScheme
        del p, scheme, fills, lines


class TestPersistence:
    def test_a_master_theme_and_an_override_theme_survive_a_save(self, r, gravia):
        p, of = owners(r)
        p.master_theme.name = "Velmor Office"
        p.master_theme.color_scheme.accent1.color = gravia.Color.from_argb(255, 10, 20, 30)
        manager = of["slide"].theme_manager
        manager.override_theme.color_scheme.accent2.color = gravia.Color.from_argb(255, 40, 50, 60)
        of["master"].theme_manager.is_override_theme_enabled = True
        back = reloaded(r, p)
        assert back.master_theme.name == "Velmor Office"
        assert back.master_theme.color_scheme.accent1.color.to_argb() == gravia.Color.from_argb(255, 10, 20, 30).to_argb()
        slide = back.revuza[0]
        assert type(slide.theme_manager) is r.theme.SlideThemeManager
        accent2 = slide.theme_manager.override_theme.color_scheme.accent2.color
        assert accent2.to_argb() == gravia.Color.from_argb(255, 40, 50, 60).to_argb()
        assert slide.layout_slide.master_slide.theme_manager.is_override_theme_enabled is True
        assert len(back.master_theme.format_scheme.line_styles) == 3
        del p, of, manager, back, slide, accent2


GATE_SCRIPT = """
import velmor.revuza as r
t = r.theme
for cls in (t.BaseThemeManager, t.MasterThemeManager, t.BaseOverrideThemeManager, t.SlideThemeManager,
            t.ChartThemeManager):
    try:
        cls._type_of()
        print(cls.__name__, "ok")
    except TypeError as e:
        print(cls.__name__, repr(str(e)), repr(str(e.__cause__)) if e.__cause__ is not None else None)
p = r.Presentation()
slide = p.revuza.add_empty_slide(None)
print(type(slide.layout_slide.master_slide.theme_manager).__name__)
try:
    slide.theme_manager
except TypeError as e:
    print("theme_manager", repr(str(e)))
"""
MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")
CHAINED = "'one or more refereced type is not initialized'"


class TestGates:
    def test_override_managers_need_the_override_manager_interface(self):
        out = run(GATE_SCRIPT, missing=[(ASM, IOVERRIDE_MANAGER, "get_AsIThemeManager")])
        assert out.returncode == 0, out.stderr
        text = repr(MESSAGE.format(cls=IOVERRIDE_MANAGER, member="get_AsIThemeManager"))
        assert out.stdout.splitlines() == [
            "BaseThemeManager ok",
            "MasterThemeManager ok",
            f"BaseOverrideThemeManager {CHAINED} {text}",
            f"SlideThemeManager {CHAINED} {text}",
            f"ChartThemeManager {CHAINED} {text}",
            "MasterThemeManager",
            f"theme_manager {CHAINED}",
        ]
