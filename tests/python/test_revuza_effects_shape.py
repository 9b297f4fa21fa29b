"""Shape effects in use: the effect factory and the glow, soft edge, inner,
outer and preset shadows and the reflection it makes, each effect's values
on the effect, its interface and its effective view, the value conversions
of their properties, a shape's effect format taking them and answering
their views, the gates the effect classes consult, and an effect format
kept through a save and a load."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run
from test_revuza_effects import (ASM, CHAINED, IOPERATION, MESSAGE, NS, TENTH,  # noqa: F401 (as_type: a fixture)
                                 as_type, calls, properties)

EFFECT_FACTORY = NS + "WrpCs_EffectFa_73F56D6C"
IOUTER = NS + "WrpCs_IOuterSh_4EC43F33"
IINNER = NS + "WrpCs_IInnerSh_790A162C"
IGLOW = NS + "WrpCs_IGlow_C2F84FDC"
EFFECT_FORMAT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_EffectFo_16C65711"
THREE_TENTHS = 0.30000001192092896

NAMES = ["Glow", "SoftEdge", "InnerShadow", "OuterShadow", "PresetShadow", "Reflection"]
MAKERS = {name: "create_" + w for name, w in zip(NAMES, ["glow", "soft_edge", "inner_shadow", "outer_shadow",
                                                            "preset_shadow", "reflection"])}

# The value rows of each effect, in property-table order: (name, kind) with
# kind one of "f32", "f64", "bool" or an enumeration's name.
SHADOW = [("blur_radius", "f64"), ("direction", "f32"), ("distance", "f64")]
OUTER_MORE = [("rectangle_align", "RectangleAlignment"), ("skew_horizontal", "f64"), ("skew_vertical", "f64"),
              ("rotate_shadow_with_shape", "bool"), ("scale_horizontal", "f64"), ("scale_vertical", "f64")]
VALUES = {
    "Glow": [("radius", "f64")],
    "SoftEdge": [("radius", "f64")],
    "InnerShadow": SHADOW,
    "OuterShadow": SHADOW + OUTER_MORE,
    "PresetShadow": [("direction", "f32"), ("distance", "f64"), ("preset", "PresetShadowType")],
    "Reflection": [("start_pos_alpha", "f32"), ("end_pos_alpha", "f32"), ("fade_direction", "f32"),
                   ("start_reflection_opacity", "f32"), ("end_reflection_opacity", "f32")]
    + SHADOW + OUTER_MORE,
}
COLOUR = {"Glow": "color", "InnerShadow": "shadow_color", "OuterShadow": "shadow_color",
          "PresetShadow": "shadow_color"}


def sample(r, kind):
    """A value of the row's kind that is no default, and what it reads back as."""
    return {"f32": (0.1, TENTH), "f64": (0.1, 0.1), "bool": (True, True),
            "RectangleAlignment": (r.RectangleAlignment.CENTER, r.RectangleAlignment.CENTER),
            "PresetShadowType": (r.PresetShadowType.FRONT_BOTTOM_SHADOW, r.PresetShadowType.FRONT_BOTTOM_SHADOW)}[kind]


def effect_format(r):
    p = r.Presentation()
    return p, p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4).effect_format


class TestFactory:
    def test_each_create_member_makes_its_effect(self, r, as_type):
        """Through the class and through the interface the results arrive
        as the classes of their runtime types."""
        factory = r.effects.EffectFactory()
        ifactory = r.effects.IEffectFactory._cast_to(factory).value
        assert type(factory) is r.effects.EffectFactory and type(ifactory) is r.effects.IEffectFactory
        for source, cls in ((factory, EFFECT_FACTORY), (ifactory, NS + "WrpCs_IEffectF_2A77130B")):
            kit.clear_log()
            made = [getattr(source, MAKERS[name])() for name in NAMES]
            assert [type(x).__name__ for x in made] == NAMES
            assert [m for m, _ in calls(cls)] == ["call_000_Create" + n for n in NAMES]
            operations = source.image_transform_operation_factory
            assert type(operations) is r.effects.ImageTransformOperationFactory
            with pytest.raises(AttributeError):
                source.image_transform_operation_factory = operations
        del factory, ifactory, made, operations

    def test_construction(self, r):
        kit.clear_log()
        for args, kwargs in (((1,), {}), ((), {"x": 1})):
            with pytest.raises(TypeError, match="^function takes at most 0 (keyword )?arguments"):
                r.effects.EffectFactory(*args, **kwargs)
        assert not [m for m, _ in calls(EFFECT_FACTORY)]
        for t in [r.effects.IEffectFactory] + [getattr(r.effects, p + n) for n in NAMES for p in ("", "I")] + \
                [getattr(r.effects, f"I{n}EffectiveData") for n in NAMES]:
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                t()
        factory = r.effects.EffectFactory()
        handles = kit.live_handles()
        factory.__init__()  # releases the factory it held
        assert kit.live_handles() == handles
        assert [m for m, _ in calls(EFFECT_FACTORY)].count("ctor_000_EffectFactory") == 2
        del factory


class TestTypes:
    def test_the_shape_effects_have_no_base(self, r):
        e = r.effects
        for name in NAMES:
            cls, ifc = getattr(e, name), getattr(e, "I" + name)
            assert cls.__bases__ == (object,) and not issubclass(cls, (e.ImageTransformOperation, ifc))
            for attr in ("slide", "presentation"):
                assert not hasattr(cls, attr) and not hasattr(ifc, attr)
            marks = cls.__dict__["_implicit_interfaces"]
            assert marks == {ifc, e.IImageTransformOperation} == cls.__dict__["_additional_interfaces"]
            assert ifc.__dict__["_implicit_interfaces"] == {e.IImageTransformOperation}
        assert e.EffectFactory.__dict__["_implicit_interfaces"] == {e.IEffectFactory}
        assert "_implicit_interfaces" not in e.IEffectFactory.__dict__
        assert not hasattr(e.Reflection, "shadow_color")

    def test_the_rows_stand_where_they_are_declared(self, r):
        e = r.effects
        for name in NAMES:
            own = [a for a, _ in VALUES[name]]
            if name in COLOUR:  # the colour stands after the radius, or after the distance
                own.insert(own.index("radius" if name == "Glow" else "distance") + 1, COLOUR[name])
            for t in (getattr(e, name), getattr(e, "I" + name)):
                assert properties(t) == own + ["as_i_image_transform_operation"], t
            assert properties(getattr(e, f"I{name}EffectiveData")) == own + ["as_i_effect_effective_data"]
        assert properties(e.PresetShadow)[:4] == ["direction", "distance", "shadow_color", "preset"]
        assert not hasattr(e.PresetShadow, "blur_radius") and not hasattr(e.IPresetShadowEffectiveData, "blur_radius")
        assert not hasattr(e.InnerShadow, "rectangle_align") and not hasattr(e.OuterShadow, "preset")
        assert properties(e.EffectFactory) == properties(e.IEffectFactory) == ["image_transform_operation_factory"]


class TestValues:
    @pytest.mark.parametrize("name", NAMES)
    def test_values_on_the_effect_its_interface_and_its_view(self, r, as_type, name):
        """Each row set through the class or the interface reads back at its
        width, and the effective view holds the values in force."""
        effect = getattr(r.effects.EffectFactory(), MAKERS[name])()
        iface = as_type(revuza_handle(effect), getattr(r.effects, "I" + name))
        for i, (attr, kind) in enumerate(VALUES[name]):
            value, back = sample(r, kind)
            setattr(effect if i % 2 else iface, attr, value)
            assert getattr(effect, attr) == back and getattr(iface, attr) == back, attr
            assert type(getattr(effect, attr)) is type(back)
        for source in (effect, iface):
            view = source.get_effective()
            assert type(view) is getattr(r.effects, f"I{name}EffectiveData")
            assert {a: getattr(view, a) for a, _ in VALUES[name]} == \
                {a: sample(r, k)[1] for a, k in VALUES[name]}
        del effect, iface, view, source

    def test_value_conversions(self, r):
        f = r.effects.EffectFactory()
        outer, preset, reflection, glow = f.create_outer_shadow(), f.create_preset_shadow(), f.create_reflection(), \
            f.create_glow()
        kit.clear_log()
        for target, attr, value, message in [
            (outer, "rectangle_align", 4, "can't build RectangleAlignment value from 'int'"),
            (reflection, "rectangle_align", r.PresetShadowType.TOP_LEFT_DROP_SHADOW,
             "can't build RectangleAlignment value from 'PresetShadowType'"),
            (preset, "preset", 0, "can't build PresetShadowType value from 'int'"),
            (outer, "rotate_shadow_with_shape", 1, "can't build bool from 'int'"),
            (reflection, "rotate_shadow_with_shape", None, "can't build bool from 'NoneType'"),
            (outer, "direction", True, "can't build 'Single' from 'bool'"),
            (reflection, "fade_direction", "1", "can't build 'Single' from 'str'"),
            (glow, "radius", True, "can't build 'Double' from 'bool'"),
            (outer, "distance", "1", "can't build 'Double' from 'str'"),
        ]:
            with pytest.raises(TypeError, match=f"^{message}$"):
                setattr(target, attr, value)
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del outer.distance
        assert not [m for m, _ in calls() if m.startswith("set_")]
        outer.rectangle_align = r.RectangleAlignment.CENTER
        preset.preset = r.PresetShadowType.TOP_LEFT_DROP_SHADOW
        outer.direction, outer.distance, glow.radius = 0.1, 0.1, 2
        reflection.start_reflection_opacity, reflection.skew_vertical = 0.3, 0.3
        assert [(m, float(a.split(", ")[-1])) for m, a in calls() if m.startswith("set_")] == [
            ("set_RectangleAlign", 4), ("set_Preset", 0), ("set_Direction", TENTH), ("set_Distance", 0.1),
            ("set_Radius", 2.0), ("set_StartReflectionOpacity", THREE_TENTHS), ("set_SkewVertical", 0.3)]
        assert (outer.direction, outer.distance, glow.radius) == (TENTH, 0.1, 2.0)
        assert (reflection.start_reflection_opacity, reflection.skew_vertical) == (THREE_TENTHS, 0.3)
        assert outer.rectangle_align is r.RectangleAlignment.CENTER
        # A managed -1 reads as the member, on the effect and on its view.
        kit.set_property(revuza_handle(outer), "rectangle_align", -1)
        assert outer.rectangle_align is r.RectangleAlignment.NOT_DEFINED
        assert outer.get_effective().rectangle_align is r.RectangleAlignment.NOT_DEFINED
        del f, outer, preset, reflection, glow

    def test_read_only_rows(self, r):
        f = r.effects.EffectFactory()
        targets = []
        for name in NAMES:
            effect = getattr(f, MAKERS[name])()
            view = effect.get_effective()
            targets += [(effect, "as_i_image_transform_operation"), (view, "as_i_effect_effective_data")]
            targets += [(view, a) for a, _ in VALUES[name]]
            if name in COLOUR:
                targets += [(effect, COLOUR[name]), (view, COLOUR[name])]
        kit.clear_log()
        for target, attr in targets:
            with pytest.raises(AttributeError):
                setattr(target, attr, getattr(target, attr))
        assert not [m for m, _ in calls() if m.startswith("set_")]
        del f, effect, view, targets, target

    def test_colours_are_formats_on_the_effect_and_drawing_colours_on_the_view(self, r, gravia):
        f = r.effects.EffectFactory()
        for name, attr in COLOUR.items():
            effect = getattr(f, MAKERS[name])()
            fmt = getattr(effect, attr)
            assert r.IColorFormat in type(fmt).__dict__["_implicit_interfaces"] and getattr(effect, attr) == fmt
            fmt.color = gravia.Color.from_argb(1, 2, 3, 4)
            view = effect.get_effective()
            first, second = getattr(view, attr), getattr(view, attr)
            assert type(first) is gravia.Color and first is not second
            assert (first.a, first.r, first.g, first.b) == (1, 2, 3, 4)
            fmt.color = gravia.Color.from_argb(9, 9, 9, 9)  # the view is a copy
            assert getattr(view, attr).a == 1 and getattr(effect.get_effective(), attr).a == 9
        del f, effect, fmt, view, first, second

    def test_the_operation_view_calls_the_interface_host(self, r, as_type):
        f = r.effects.EffectFactory()
        glow, outer = f.create_glow(), f.create_outer_shadow()
        iouter = as_type(revuza_handle(outer), r.effects.IOuterShadow)
        kit.clear_log()
        assert type(glow.as_i_image_transform_operation) is r.effects.Glow
        assert type(outer.as_i_image_transform_operation) is r.effects.OuterShadow
        assert iouter.as_i_image_transform_operation == outer
        assert [c["class"] for c in kit.managed_calls() if c["member"] == "get_AsIImageTransformOperation"] == \
            [IGLOW, IOUTER, IOUTER]
        assert type(outer.get_effective().as_i_effect_effective_data) is r.effects.IOuterShadowEffectiveData
        del f, glow, outer, iouter

    def test_null_results(self, r, monkeypatch):
        f = r.effects.EffectFactory()
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{EFFECT_FACTORY}|call_000_CreateGlow=<null>;"
                           f"{EFFECT_FACTORY}|call_000_CreateReflection=Velmor.Revuza.Unlisted;"
                           f"{NS}WrpCs_SoftEdge_B53BC1E3|call_000_GetEffective=<null>")
        assert f.create_glow() is None
        assert type(f.create_reflection()) is r.effects.IReflection
        assert f.create_soft_edge().get_effective() is None
        del f


class TestEffectFormat:
    def test_the_setters_take_the_effects(self, r):
        """An effect passes by its interface marks with no managed check;
        another effect is asked about and refused; None is a null reference."""
        p, ef = effect_format(r)
        f = r.effects.EffectFactory()
        glow, outer, soft = f.create_glow(), f.create_outer_shadow(), f.create_soft_edge()
        kit.clear_log()
        ef.glow_effect = glow
        ef.outer_shadow_effect = outer
        ef.soft_edge_effect = soft
        assert not [m for m, _ in calls() if m == "btp_IsAssignable"]
        assert [m for m, _ in calls(EFFECT_FORMAT)] == ["set_GlowEffect", "set_OuterShadowEffect",
                                                         "set_SoftEdgeEffect"]
        assert ef.glow_effect == glow and type(ef.outer_shadow_effect) is r.effects.OuterShadow
        kit.clear_log()
        with pytest.raises(TypeError, match="^can't build IInnerShadow value from 'velmor.revuza.effects.OuterShadow'$"):
            ef.inner_shadow_effect = outer
        with pytest.raises(TypeError, match="^can't build IReflection value from 'int'$"):
            ef.reflection_effect = 5
        assert [m for m, _ in calls(IINNER)] == ["btp_IsAssignable"]
        assert not [m for m, _ in calls(EFFECT_FORMAT)]
        ef.glow_effect = None
        assert calls(EFFECT_FORMAT)[-1][1].endswith("ref:None") and ef.glow_effect is None
        del p, ef, f, glow, outer, soft

    def test_the_effective_format_holds_the_effects_views(self, r, gravia):
        p, ef = effect_format(r)
        f = r.effects.EffectFactory()
        glow, reflection = f.create_glow(), f.create_reflection()
        glow.radius = 4
        glow.color.color = gravia.Color.from_argb(255, 1, 2, 3)
        reflection.fade_direction = 0.1
        ef.glow_effect, ef.reflection_effect = glow, reflection
        ef.inner_shadow_effect.distance = 7  # an effect the format made itself
        effective = ef.get_effective()
        assert type(effective) is r.IEffectFormatEffectiveData or \
            r.IEffectFormatEffectiveData in type(effective).__dict__["_implicit_interfaces"]
        view = effective.glow_effect
        assert type(view) is r.effects.IGlowEffectiveData and view.radius == 4.0 and view.color.b == 3
        assert effective.reflection_effect.fade_direction == TENTH
        assert effective.inner_shadow_effect.distance == 7.0
        del p, ef, f, glow, reflection, effective, view

    def test_the_effects_survive_a_save(self, r, gravia):
        p, ef = effect_format(r)
        f = r.effects.EffectFactory()
        glow, outer, reflection = f.create_glow(), f.create_outer_shadow(), f.create_reflection()
        glow.radius = 2.5
        glow.color.color = gravia.Color.from_argb(5, 6, 7, 8)
        outer.direction, outer.rectangle_align, outer.rotate_shadow_with_shape = 0.1, r.RectangleAlignment.BOTTOM, True
        reflection.start_pos_alpha, reflection.scale_vertical = 0.3, 0.75
        ef.glow_effect, ef.outer_shadow_effect, ef.reflection_effect = glow, outer, reflection
        back = reloaded(r, p).revuza[0].shapes[0].effect_format
        assert type(back.glow_effect) is r.effects.Glow and back.glow_effect.radius == 2.5
        assert back.glow_effect.get_effective().color.to_argb() == gravia.Color.from_argb(5, 6, 7, 8).to_argb()
        shadow = back.outer_shadow_effect
        assert (shadow.direction, shadow.rectangle_align, shadow.rotate_shadow_with_shape) == \
            (TENTH, r.RectangleAlignment.BOTTOM, True)
        assert (back.reflection_effect.start_pos_alpha, back.reflection_effect.scale_vertical) == (THREE_TENTHS, 0.75)
        assert back.get_effective().reflection_effect.scale_vertical == 0.75
        del p, ef, f, glow, outer, reflection, back, shadow


GATE_SCRIPT = """
import gc
import velmor.revuza as r, velmor_standin as kit
factory = r.effects.EffectFactory()
gc.collect()
before = kit.live_handles()
for name in ("glow", "soft_edge", "inner_shadow", "outer_shadow", "preset_shadow", "reflection"):
    try:
        print(type(getattr(factory, "create_" + name)()).__name__)
    except TypeError as e:
        print(repr(str(e)), repr(str(e.__cause__)) if e.__cause__ is not None else None)
for t in (r.effects.OuterShadow, r.effects.IOuterShadow):
    try:
        t._type_of()
        print("type of", t.__name__)
    except TypeError as e:
        print("type of", t.__name__, "refused")
gc.collect()
print(kit.live_handles() - before)
"""


class TestGates:
    def test_the_operation_interface_closes_no_gate(self):
        out = run(GATE_SCRIPT, missing=[(ASM, IOPERATION, "btp_IsAssignable")])
        assert out.returncode == 0, out.stderr
        assert out.stdout.splitlines() == NAMES + ["type of OuterShadow", "type of IOuterShadow", "0"]

    def test_an_effect_fails_with_its_own_interface(self):
        out = run(GATE_SCRIPT, missing=[(ASM, IOUTER, "get_ScaleVertical")])
        assert out.returncode == 0, out.stderr
        text = MESSAGE.format(cls=IOUTER, member="get_ScaleVertical")
        assert out.stdout.splitlines() == ["Glow", "SoftEdge", "InnerShadow", f"{CHAINED} {text!r}", "PresetShadow",
                                           "Reflection", "type of OuterShadow refused",
                                           "type of IOuterShadow refused", "0"]

    def test_the_factory_does_not_consult_its_interface(self):
        code = ("import velmor.revuza as r\nf = r.effects.EffectFactory()\nprint(type(f.create_glow()).__name__)\n"
                "try:\n    r.effects.IEffectFactory._cast_to(f)\nexcept TypeError as e:\n    print(e)\n")
        missing = NS + "WrpCs_IEffectF_2A77130B"
        out = run(code, missing=[(ASM, missing, "call_000_CreateGlow")])
        assert out.returncode == 0, out.stderr
        assert out.stdout.splitlines() == ["Glow", MESSAGE.format(cls=missing, member="call_000_CreateGlow")]
