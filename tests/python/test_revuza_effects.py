"""Image effects in use: a picture's image transform operations made by the
collection's add members and by the operation factory, each effect's values
on the effect and on its effective view, the value conversions of their
properties, the changeable and the read-only operation collections, the
gates that the effects and the collection consult, and operations kept
through a save and a load."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run

ASM = "WrpInterop.Velmor.Revuza"
NS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Effects."
OPERATIONS = NS + "WrpCs_ImageTra_80ED29F1"
FACTORY = NS + "WrpCs_ImageTra_A20607A4"
IBLUR = NS + "WrpCs_IBlur_A06915EB"
IOPERATION = NS + "WrpCs_IImageTr_E74219A4"
GENERIC_COLLECTION = "Velmor.WrpGen.Generic.SiApiCntCollection_E74219A4"
PROTOCOL_COLLECTION = "Velmor.WrpGen.Interop.SiApiCntCollection"
TENTH = 0.10000000149011612  # 0.1 as a managed Single, widened


def operations_of(r):
    """A new presentation and the operation collection of a picture on its first slide."""
    p = r.Presentation()
    frame = p.revuza.add_empty_slide(None).shapes.add_picture_frame(r.ShapeType.RECTANGLE, 1, 2, 3, 4, None)
    return p, frame.picture_format.picture.image_transform


def calls(cls=None):
    return [(c["member"], c["args"]) for c in kit.managed_calls() if cls is None or c["class"] == cls]


@pytest.fixture
def as_type(revuza_native):
    """as_type(handle, python_type): a new wrapper of a new alias of `handle`, exactly of that type."""
    made = []

    def wrap(handle, python_type):
        made.append(revuza_native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_alias(handle), python_type))
        return made[-1]

    yield wrap
    made.clear()


# kind word, arguments, the values the effective view reads back, the values the effect itself reads
KINDS = [
    ("alpha_bi_level", (0.1,), {"threshold": TENTH}, {"threshold": TENTH}),
    ("alpha_ceiling", (), {}, {}),
    ("alpha_floor", (), {}, {}),
    ("alpha_inverse", (), {}, {}),
    ("alpha_modulate", (), {}, {}),
    ("alpha_modulate_fixed", (2,), {"amount": 2.0}, {"amount": 2.0}),
    ("alpha_replace", (0.1,), {"alpha": TENTH}, {}),
    ("bi_level", (0.5,), {"threshold": 0.5}, {}),
    ("blur", (2.5, True), {"radius": 2.5, "grow": True}, {"radius": 2.5, "grow": True}),
    ("color_change", (), {"use_alpha": False}, {}),
    ("color_replace", (), {}, {}),
    ("duotone", (), {}, {}),
    ("fill_overlay", (), {"blend": 0}, {"blend": 0}),
    ("gray_scale", (), {}, {}),
    ("hsl", (0.1, 0.5, 0.25), {"hue": TENTH, "saturation": 0.5, "luminance": 0.25}, {}),
    ("luminance", (0.5, 0.25), {"brightness": 0.5, "contrast": 0.25}, {}),
    ("tint", (0.25, 0.1), {"hue": 0.25, "amount": TENTH}, {}),
]


def properties(t):
    """The type's own property table, in order."""
    return [n for n, v in t.__dict__.items() if type(v).__name__ == "getset_descriptor"]


def class_name(word):
    return "HSL" if word == "hsl" else "".join(part.capitalize() for part in word.split("_"))


class TestMaking:
    @pytest.mark.parametrize("word, args, view_values, own_values", KINDS, ids=[k[0] for k in KINDS])
    def test_each_add_member_appends_its_effect(self, r, as_type, word, args, view_values, own_values):
        """Through the class and through the interface alike, the effect
        arrives as its class, holds its arguments where its own getters and
        its effective view read them, and joins the collection."""
        p, ops = operations_of(r)
        iops = as_type(revuza_handle(ops), r.effects.IImageTransformOperationCollection)
        name = class_name(word)
        cls = getattr(r.effects, name)
        made = [getattr(ops, f"add_{word}_effect")(*args), getattr(iops, f"add_{word}_effect")(*args)]
        assert [type(x) for x in made] == [cls, cls] and isinstance(made[0], r.effects.ImageTransformOperation)
        assert len(ops) == 2 and list(ops) == made and len(iops) == 2
        # The effect through its class and through its interface.
        for effect in made + [as_type(revuza_handle(made[0]), getattr(r.effects, f"I{name}"))]:
            view = effect.get_effective()
            assert type(view) is getattr(r.effects, f"I{name}EffectiveData")
            assert {k: getattr(view, k) for k in view_values} == view_values
            assert {k: getattr(effect, k) for k in own_values} == own_values
        del p, ops, iops, made, effect, view

    @pytest.mark.parametrize("word, args, view_values, own_values", KINDS, ids=[k[0] for k in KINDS])
    def test_each_create_member_makes_an_unattached_effect(self, r, as_type, word, args, view_values, own_values):
        factory = r.effects.ImageTransformOperationFactory()
        ifactory = as_type(revuza_handle(factory), r.effects.IImageTransformOperationFactory)
        create = "create_alph_ceiling" if word == "alpha_ceiling" else f"create_{word}"
        name = class_name(word)
        for source in (factory, ifactory):
            effect = getattr(source, create)(*args)
            assert type(effect) is getattr(r.effects, name)
            view = effect.get_effective()
            assert {k: getattr(view, k) for k in view_values} == view_values
        del factory, ifactory, effect, view

    def test_the_ceiling_factory_member_is_spelt_alph(self, r):
        assert hasattr(r.effects.ImageTransformOperationFactory, "create_alph_ceiling")
        for t in (r.effects.ImageTransformOperationFactory, r.effects.IImageTransformOperationFactory):
            assert not [n for n in dir(t) if "ceiling" in n and n != "create_alph_ceiling"]

    def test_arguments_by_keyword_and_required(self, r):
        p, ops = operations_of(r)
        blur = ops.add_blur_effect(radius=2, grow=True)
        assert type(blur) is r.effects.Blur and blur.radius == 2.0 and type(blur.radius) is float
        assert blur.grow is True
        assert ops.add_hsl_effect(saturation=0.5, luminance=0.25, hue=1).get_effective().hue == 1.0
        kit.clear_log()
        for call in (lambda: ops.add_hsl_effect(1, 2), lambda: ops.add_blur_effect(2),
                     lambda: r.effects.ImageTransformOperationFactory().create_blur(2)):
            with pytest.raises(TypeError, match="missing required argument"):
                call()
        assert not [m for m, _ in calls() if m.startswith(("call_000_Add", "call_000_Create"))]
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            ops.add_blur_effect(2, 1)
        assert len(ops) == 2
        del p, ops, blur

    def test_constructors(self, r):
        assert type(r.effects.ImageTransformOperationFactory()) is r.effects.ImageTransformOperationFactory
        assert len(r.effects.ImageTransformOCollectionEffectiveData()) == 0
        factory = r.effects.ImageTransformOperationFactory()
        handles = kit.live_handles()
        factory.__init__()  # releases the factory it held
        assert kit.live_handles() == handles
        del factory
        for t in (r.effects.ImageTransformOperationFactory, r.effects.ImageTransformOCollectionEffectiveData):
            with pytest.raises(TypeError):
                t(1)
            with pytest.raises(TypeError):
                t(x=1)
        for name in ("IImageTransformOperationFactory", "ImageTransformOperation", "IImageTransformOperation",
                     "IEffectEffectiveData", "Blur", "IBlur", "IBlurEffectiveData", "AlphaBiLevel",
                     "ImageTransformOperationCollection", "IImageTransformOCollectionEffectiveData"):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                getattr(r.effects, name)()


class TestValues:
    def test_value_conversions(self, r):
        p, ops = operations_of(r)
        bi, fixed = ops.add_alpha_bi_level_effect(0.5), ops.add_alpha_modulate_fixed_effect(1)
        blur, overlay = ops.add_blur_effect(1, False), ops.add_fill_overlay_effect()
        for target, attr, value, message in [
            (bi, "threshold", True, "can't build 'Single' from 'bool'"),
            (blur, "radius", True, "can't build 'Double' from 'bool'"),
            (blur, "grow", 1, "can't build bool from 'int'"),
            (overlay, "blend", 2, "can't build FillBlendMode value from 'int'"),
        ]:
            with pytest.raises(TypeError, match=f"^{message}$"):
                setattr(target, attr, value)
        for attr in ("radius", "grow"):
            with pytest.raises(TypeError, match="^cannot delete attribute$"):
                delattr(blur, attr)
        assert bi.threshold == 0.5 and blur.radius == 1.0 and blur.grow is False
        bi.threshold = 0.1
        fixed.amount = 2
        blur.radius = 3
        blur.grow = True
        overlay.blend = r.FillBlendMode.MULTIPLY
        assert (bi.threshold, fixed.amount, blur.radius, blur.grow) == (TENTH, 2.0, 3.0, True)
        assert overlay.blend is r.FillBlendMode.MULTIPLY and overlay.get_effective().blend is r.FillBlendMode.MULTIPLY
        assert bi.get_effective().threshold == TENTH and blur.get_effective().radius == 3.0
        del p, ops, bi, fixed, blur, overlay

    def test_value_members_stand_where_they_are_declared(self, r):
        e = r.effects
        for t, absent in [(e.AlphaReplace, "alpha"), (e.IAlphaReplace, "alpha"), (e.BiLevel, "threshold"),
                          (e.IBiLevel, "threshold"), (e.HSL, "hue"), (e.IHSL, "hue"), (e.Tint, "amount"),
                          (e.Luminance, "brightness"), (e.AlphaCeiling, "threshold")]:
            assert not hasattr(t, absent), (t, absent)
        assert properties(e.IGrayScaleEffectiveData) == ["as_i_effect_effective_data"]
        assert properties(e.GrayScale) == ["slide", "presentation", "as_i_image_transform_operation"]
        # The class declares fill_format before blend, its interface and view the other way.
        assert properties(e.FillOverlay)[:2] == ["fill_format", "blend"]
        assert properties(e.IFillOverlay) == ["blend", "fill_format", "as_i_image_transform_operation"]
        assert properties(e.IFillOverlayEffectiveData) == ["blend", "fill_format", "as_i_effect_effective_data"]
        assert properties(e.ImageTransformOperationCollection) == ["length", "slide", "presentation",
                                                                   "as_i_enumerable"]

    @pytest.mark.parametrize("make, attr", [
        (lambda ops: ops.add_alpha_bi_level_effect(0.5).get_effective(), "threshold"),
        (lambda ops: ops.add_alpha_modulate_fixed_effect(1).get_effective(), "amount"),
        (lambda ops: ops.add_alpha_replace_effect(1).get_effective(), "alpha"),
        (lambda ops: ops.add_color_change_effect(), "from_color"),
        (lambda ops: ops.add_color_change_effect().get_effective(), "use_alpha"),
        (lambda ops: ops.add_duotone_effect(), "color1"),
        (lambda ops: ops.add_fill_overlay_effect(), "fill_format"),
        (lambda ops: ops.add_fill_overlay_effect().get_effective(), "blend"),
        (lambda ops: ops.add_blur_effect(1, True).get_effective(), "grow"),
        (lambda ops: ops.add_tint_effect(1, 2).get_effective(), "hue"),
    ])
    def test_read_only_values(self, r, make, attr):
        p, ops = operations_of(r)
        target = make(ops)
        kit.clear_log()
        with pytest.raises(AttributeError):
            setattr(target, attr, getattr(target, attr))
        assert not [m for m, _ in calls() if m.startswith("set_")]
        del p, ops, target

    def test_colours_are_formats_on_the_effect_and_drawing_colours_on_the_view(self, r, gravia):
        p, ops = operations_of(r)
        change, duotone = ops.add_color_change_effect(), ops.add_duotone_effect()
        fmt = change.from_color
        assert r.IColorFormat in type(fmt).__dict__["_implicit_interfaces"]
        assert change.from_color == fmt  # the effect's own live colour format
        fmt.color = gravia.Color.from_argb(1, 2, 3, 4)
        duotone.color2.color = gravia.Color.from_argb(255, 10, 20, 30)
        view = change.get_effective()
        first, second = view.from_color, view.from_color
        assert type(first) is gravia.Color and first is not second
        assert (first.a, first.r, first.g, first.b) == (1, 2, 3, 4) and first.to_argb() == second.to_argb()
        assert view.to_color.to_argb() == 0
        assert duotone.get_effective().color2.to_argb() == gravia.Color.from_argb(255, 10, 20, 30).to_argb()
        # The view is a copy of the values in force: later changes do not reach it.
        fmt.color = gravia.Color.from_argb(9, 9, 9, 9)
        assert view.from_color.a == 1 and change.get_effective().from_color.a == 9
        del p, ops, change, duotone, fmt, view, first, second

    def test_views_are_the_interfaces(self, r, as_type):
        """A class object's as_i_image_transform_operation calls its effect
        interface's host and comes back as the class; an effective view's
        view comes back as the view's registered type."""
        p, ops = operations_of(r)
        blur = ops.add_blur_effect(1, True)
        iblur = as_type(revuza_handle(blur), r.effects.IBlur)
        kit.clear_log()
        for source in (blur, iblur):
            assert type(source.as_i_image_transform_operation) is r.effects.Blur
        assert [c["class"] for c in kit.managed_calls() if c["member"] == "get_AsIImageTransformOperation"] == \
            [IBLUR, IBLUR]
        assert iblur.radius == 1.0 and type(iblur.get_effective()) is r.effects.IBlurEffectiveData
        # The view's runtime type is registered and lists IEffectEffectiveData.
        assert type(blur.get_effective().as_i_effect_effective_data) is r.effects.IBlurEffectiveData
        assert isinstance(blur, r.PVIObject) and isinstance(blur, r.effects.ImageTransformOperation)
        del p, ops, blur, iblur


    def test_results_by_runtime_type(self, r, monkeypatch):
        """An unlisted runtime type arrives as the declared interface, the
        collection's items as IImageTransformOperation; a null result is None
        and adds nothing."""
        p, ops = operations_of(r)
        factory = r.effects.ImageTransformOperationFactory()
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{OPERATIONS}|call_000_AddBlurEffect=Velmor.Revuza.Unlisted")
        assert type(ops.add_blur_effect(1, True)) is r.effects.IBlur
        assert type(ops[0]) is r.effects.IImageTransformOperation
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{OPERATIONS}|call_000_AddTintEffect=<null>;"
                           f"{FACTORY}|call_000_CreateHSL=<null>;{NS}WrpCs_Blur_B1FA65CC|call_000_GetEffective=<null>")
        assert ops.add_tint_effect(1, 2) is None and len(ops) == 1
        assert factory.create_hsl(1, 2, 3) is None
        assert factory.create_blur(1, True).get_effective() is None
        del p, ops, factory


    def test_effect_format_setters_take_the_effects(self, r):
        """An effect passes to an effect format by its interface marks; a
        wrapper of another kind is asked about and refused."""
        p = r.Presentation()
        shape = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        fmt = shape.effect_format
        factory = r.effects.ImageTransformOperationFactory()
        blur, overlay = factory.create_blur(1, True), factory.create_fill_overlay()
        kit.clear_log()
        fmt.blur_effect = blur
        fmt.fill_overlay_effect = overlay
        assert not [m for m, _ in calls() if m == "btp_IsAssignable"]
        assert fmt.blur_effect == blur and type(fmt.fill_overlay_effect) is r.effects.FillOverlay
        with pytest.raises(TypeError, match="^can't build IBlur value from 'int'$"):
            fmt.blur_effect = 5
        with pytest.raises(TypeError, match="^can't build IBlur value from 'velmor.revuza.effects.FillOverlay'$"):
            fmt.blur_effect = overlay
        assert [m for m, _ in calls(IBLUR)] == ["btp_IsAssignable"]
        fmt.blur_effect = None
        assert fmt.blur_effect is None
        del p, shape, fmt, factory, blur, overlay


class TestCollections:
    def test_item_access_on_three_items(self, r):
        p, ops = operations_of(r)
        made = [ops.add_gray_scale_effect(), ops.add_tint_effect(1, 2), ops.add_blur_effect(1, True)]
        kit.clear_log()
        assert ops[-1] == made[2] and type(ops[-1]) is r.effects.Blur and ops[0] == made[0]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            ops[2 ** 32]
        members = [m for m, _ in calls()]
        assert "SqLength" in members and not [m for m in members if m.startswith("btp_SqGetItem")]
        for key in (3, -4):
            with pytest.raises(IndexError, match="^list index out of range$"):
                ops[key]
        with pytest.raises(IndexError):  # too large for an index at all
            ops[2 ** 70]
        reversed_ = ops[::-1]
        assert type(reversed_) is list and reversed_ == made[::-1] and ops[5:2] == []
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            ops[::0]
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            ops["a"]
        with pytest.raises(TypeError):
            del ops[0]
        with pytest.raises(TypeError):
            ops[0] = made[0]
        assert list(reversed(ops)) == made[::-1] and ops + (1,) == made + [1] and ops * 2 == made * 2
        del p, ops, made, reversed_

    def test_membership_and_the_list_methods(self, r):
        p, ops = operations_of(r)
        blur = ops.add_blur_effect(1, True)
        factory = r.effects.ImageTransformOperationFactory()
        other, outside = factory.create_tint(1, 2), factory.create_gray_scale()
        kit.clear_log()
        assert blur in ops and other not in ops and ops.contains(blur) is True and ops.count(blur) == 1
        assert not [m for m, _ in calls() if m == "btp_IsAssignable"]  # the class lists the interface
        with pytest.raises(TypeError, match="^can't build IImageTransformOperation value from 'int'$"):
            5 in ops
        ops.append(other)
        ops.extend([blur])
        assert list(ops) == [blur, other, blur]
        ops.remove(blur)
        assert list(ops) == [other, blur]
        with pytest.raises(ValueError, match=r"^list.remove\(x\): x not in list$"):
            ops.remove(outside)
        kit.clear_log()
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            ops.remove_at(-1)
        assert [a.split(" ")[-1] for m, a in calls(OPERATIONS) if m == "call_000_RemoveAt"] == ["-1"]
        ops.remove_at(0)
        assert len(ops) == 1
        ops.clear()
        assert len(ops) == 0 and list(ops) == [] and ops.copy() == []
        del p, ops, blur, other, outside, factory

    def test_the_effective_collection_asks_the_managed_side(self, r):
        effective = r.effects.ImageTransformOCollectionEffectiveData()
        kit.clear_log()
        assert (5 in effective) is False and effective.count("x") == 0 and effective.contains(None) is False
        assert [m for m, _ in calls(PROTOCOL_COLLECTION)] == ["SqContains", "CountOf", "SqContains"]
        assert list(effective) == [] and effective.copy() == [] and effective.length == 0
        name = effective
        name += [1]
        assert name == [1] and len(effective) == 0
        assert type(effective.as_i_collection) is r.effects.ImageTransformOCollectionEffectiveData
        with pytest.raises(IndexError, match="^list index out of range$"):
            effective[0]
        for attr in ("append", "remove", "clear", "extend", "remove_at"):
            assert not hasattr(effective, attr)
        del effective, name

    def test_operations_survive_a_save(self, r, gravia):
        p, ops = operations_of(r)
        ops.add_alpha_replace_effect(0.1)
        ops.add_blur_effect(2.5, True)
        ops.add_hsl_effect(0.1, 0.5, 0.25)
        ops.add_fill_overlay_effect().blend = r.FillBlendMode.SCREEN
        ops.add_duotone_effect().color1.color = gravia.Color.from_argb(5, 6, 7, 8)
        back = reloaded(r, p).revuza[0].shapes[0].picture_format.picture.image_transform
        assert [type(x).__name__ for x in back] == ["AlphaReplace", "Blur", "HSL", "FillOverlay", "Duotone"]
        assert back[0].get_effective().alpha == TENTH
        assert (back[1].radius, back[1].grow) == (2.5, True)
        view = back[2].get_effective()
        assert (view.hue, view.saturation, view.luminance) == (TENTH, 0.5, 0.25)
        assert back[3].blend is r.FillBlendMode.SCREEN
        assert back[4].get_effective().color1.to_argb() == gravia.Color.from_argb(5, 6, 7, 8).to_argb()
        del p, ops, back, view


GATE_SCRIPT = """
import gc
import velmor.revuza as r, velmor_standin as kit
factory = r.effects.ImageTransformOperationFactory()
gc.collect()
before = kit.live_handles()
for make in (lambda: factory.create_blur(1, True), lambda: factory.create_tint(1, 2)):
    try:
        print(type(make()).__name__)
    except TypeError as e:
        print(repr(str(e)), repr(str(e.__cause__)) if e.__cause__ is not None else None)
gc.collect()
print(kit.live_handles() - before)
p = r.Presentation()
frame = p.revuza.add_empty_slide(None).shapes.add_picture_frame(r.ShapeType.RECTANGLE, 1, 2, 3, 4, None)
try:
    ops = frame.picture_format.picture.image_transform
    print(type(ops).__name__, len(ops))
except TypeError as e:
    print(repr(str(e)), repr(str(e.__cause__)) if e.__cause__ is not None else None)
"""
MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")
CHAINED = "'one or more refereced type is not initialized'"


class TestGates:
    def test_the_operation_interface_is_no_dependency(self):
        out = run(GATE_SCRIPT, missing=[(ASM, IOPERATION, "btp_IsAssignable")])
        assert out.returncode == 0, out.stderr
        assert out.stdout.splitlines() == ["Blur", "Tint", "0", "ImageTransformOperationCollection 0"]

    def test_an_effect_fails_with_its_own_interface(self):
        out = run(GATE_SCRIPT, missing=[(ASM, IBLUR, "get_Grow")])
        assert out.returncode == 0, out.stderr
        text = MESSAGE.format(cls=IBLUR, member="get_Grow")
        assert out.stdout.splitlines() == [f"{CHAINED} {text!r}", "Tint", "0", "ImageTransformOperationCollection 0"]

    def test_the_collection_consults_the_generic_collection(self):
        out = run(GATE_SCRIPT, missing=[(ASM, GENERIC_COLLECTION, "CountOf")])
        assert out.returncode == 0, out.stderr
        text = MESSAGE.format(cls=GENERIC_COLLECTION, member="CountOf")
        assert out.stdout.splitlines()[-1] == f"{CHAINED} {text!r}"
