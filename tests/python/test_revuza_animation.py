"""Animation: a slide's timeline and sequences, the overload trials of
add_effect, effects and their timing, text animations with their slices,
behaviour collections with item assignment, the behaviour classes on their
Python base, behaviour properties, points, motion paths of PointF arrays,
the behaviour factory, what the stand-in keeps through a save and a load,
and the behaviour base host failing in a fresh interpreter."""

import pathlib

import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle, run
from description_data import modules


REVUZA = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"
ANIMATION = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Animation."


def result_of(code, missing):
    """What `code`, run in a fresh interpreter with `missing` unbound, printed after "RESULT:"."""
    done = run(code, missing=[missing])
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    return eval(line[len("RESULT:"):])


def calls(member, cls_part=""):
    return [c for c in kit.managed_calls() if c["member"] == member and cls_part in c["class"]]


@pytest.fixture
def slide(r):
    p = r.Presentation()
    s = p.revuza.add_empty_slide(None)
    yield p, s, s.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
    del p, s


def effect_args(a):
    return a.EffectType.FADE, a.EffectSubtype.NONE, a.EffectTriggerType.ON_CLICK


class TestSequences:
    def test_add_effect_picks_its_trial_by_the_arguments(self, r, slide):
        a = r.animation
        p, s, shape = slide
        seq = s.timeline.main_sequence
        chart = s.shapes.add_chart(r.charts.ChartType.PIE, 1, 2, 3, 4)
        paragraph = r.Paragraph()
        major, minor = a.EffectChartMajorGroupingType.BY_SERIES, a.EffectChartMinorGroupingType.BY_ELEMENT_IN_SERIES
        cases = [((None,) + effect_args(a), "call_000_AddEffect"),
                 ((paragraph,) + effect_args(a), "call_001_AddEffect"),
                 ((chart, major, 1) + effect_args(a), "call_002_AddEffect"),
                 ((chart, minor, 1, 2) + effect_args(a), "call_003_AddEffect")]
        for args, member in cases:
            kit.clear_log()
            effect = seq.add_effect(*args)
            assert type(effect) is a.Effect
            made = [c for c in kit.managed_calls() if "AddEffect" in c["member"]]
            assert [c["member"] for c in made] == [member], (args, made)
            if args[0] is None:
                assert made[0]["args"].split(", ")[1] in ("None", "ref:None")  # a null shape
        # Keywords decide as well: the chart's keywords fail trials 0 and 1.
        kit.clear_log()
        seq.add_effect(chart=chart, type=major, index=0, effect_type=a.EffectType.FADE,
                       subtype=a.EffectSubtype.NONE, trigger_type=a.EffectTriggerType.ON_CLICK)
        assert [c["member"] for c in kit.managed_calls() if "AddEffect" in c["member"]] == ["call_002_AddEffect"]
        # A minor grouping with six arguments, and plain ints, fit no trial.
        for args in [(chart, minor, 1) + effect_args(a), (shape, 39, 0, 1)]:
            kit.clear_log()
            with pytest.raises(TypeError) as raised:
                seq.add_effect(*args)
            assert isinstance(raised.value.args[0], list) and len(raised.value.args[0]) == 4
            assert not [c for c in kit.managed_calls() if "AddEffect" in c["member"]]
        assert "can't build IShape value from 'velmor.revuza.Paragraph'" in str(pytest.raises(
            TypeError, seq.add_effect, paragraph, a.EffectType.FADE, 0, 1).value)
        assert seq.count == 5
        del p, s, shape, seq, chart, paragraph, effect

    def test_a_sequence_keeps_its_effects(self, r, slide):
        a = r.animation
        p, s, shape = slide
        other = s.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 5, 6, 7, 8)
        seq = s.timeline.main_sequence
        first = seq.add_effect(shape, *effect_args(a))
        second = seq.add_effect(other, a.EffectType.ZOOM, a.EffectSubtype.IN, a.EffectTriggerType.AFTER_PREVIOUS)
        third = seq.add_effect(shape, *effect_args(a))
        assert seq.count == 3 and list(seq) == [first, second, third] and seq[1] == second
        assert second.type is a.EffectType.ZOOM and second.subtype is a.EffectSubtype.IN
        assert second.timing.trigger_type is a.EffectTriggerType.AFTER_PREVIOUS and second.target_shape == other
        by_shape = seq.get_effects_by_shape(shape)
        assert type(by_shape).__name__ == "_ArrayWrapper_0CD08794" and list(by_shape) == [first, third]
        assert seq.get_count(shape) == 2 and first in seq
        # No length slot: negatives reach the managed side, len and slices fail.
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            seq[-1]
        assert calls("btp_SqGetItem")[0]["args"].split(", ")[1] == "-1"
        with pytest.raises(TypeError):
            len(seq)
        with pytest.raises(TypeError):
            seq[0:1]
        seq.remove(second)
        assert list(seq) == [first, third]
        kit.clear_log()
        assert list(seq.as_i_enumerable) is not None
        assert calls("get_AsIEnumerable")[0]["class"].endswith("WrpCs_ISequenc_C47C3DE4")
        seq.remove_by_shape(shape)
        assert seq.count == 0
        with pytest.raises(TypeError, match="type has no available constructor"):
            a.Sequence()
        del p, s, shape, other, seq, first, second, third, by_shape

    def test_interactive_sequences(self, r, slide):
        a = r.animation
        p, s, shape = slide
        # Collections that never held anything iterate as empty ones.
        timeline = s.timeline
        assert list(timeline.main_sequence) == [] and list(timeline.text_animation_collection) == []
        assert list(a.MotionPath()) == [] and list(a.PropertyEffect().points) == [] and shape not in a.MotionPath()
        sequences = s.timeline.interactive_sequences
        assert type(sequences) is a.SequenceCollection and sequences.count == 0
        made = sequences.add(shape)
        assert type(made) is a.Sequence and made.trigger_shape == shape
        assert list(sequences) == [made] and sequences[0] == made
        sequences.remove_at(0)
        assert sequences.count == 0
        del p, s, shape, sequences, made, timeline


    def test_the_interface_forms_keep_elements_too(self, r, revuza_object, gravia):
        a = r.animation
        make = lambda name: revuza_object("Velmor.Revuza.Animation." + name)
        seq, paragraph = make("ISequence"), r.Paragraph()
        assert type(seq) is a.ISequence
        made = seq.add_effect(paragraph, *effect_args(a))
        seq.add_effect(None, *effect_args(a))
        assert seq.count == 2 and list(seq.get_effects_by_paragraph(paragraph)) == [made]
        seq.remove_at(0)
        assert seq.count == 1 and seq.get_count(None) == 0
        seq.clear()
        sequences = make("ISequenceCollection")
        assert type(sequences.add(None)) is a.Sequence and sequences.count == 1
        behaviors, behaviour = make("IBehaviorCollection"), a.SetEffect()
        behaviors.add(behaviour)
        assert behaviors.count == 1 and behaviors.contains(behaviour) and behaviors.index_of(behaviour) == 0
        path = make("IMotionPath")
        path.add(a.MotionCommandPathType.LINE_TO, [gravia.PointF(1, 1)], a.MotionPathPointsType.AUTO, False)
        assert path.count == 1 and make("IPointCollection").count == 0
        point, setter = make("IPoint"), make("ISetEffect")
        point.value, setter.to = 1.5, "on"
        assert (point.value, setter.to) == (1.5, "on")
        properties = make("IBehaviorPropertyCollection")
        properties.add("ppt_w")
        assert properties.index_of("ppt_w") == 0 and not properties[0].is_custom
        del seq, paragraph, made, sequences, behaviors, behaviour, path, point, setter, properties


class TestEffects:
    def test_effect_and_timing_values(self, r, slide):
        a = r.animation
        p, s, shape = slide
        effect = s.timeline.main_sequence.add_effect(shape, *effect_args(a))
        assert type(effect) is a.Effect and not isinstance(effect, a.IEffect)
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            effect.stop_previous_sound = 1
        kit.clear_log()
        effect.delay_between_text_parts = 2
        assert calls("set_DelayBetweenTextParts")[0]["args"].split(", ")[1] == "2"
        assert effect.delay_between_text_parts == 2.0
        timing = effect.timing
        assert type(timing) is a.Timing
        timing.duration = 0.1
        assert timing.duration == 0.10000000149011612
        with pytest.raises(TypeError, match="Single") as raised:
            timing.duration = True
        assert "bool" in str(raised.value)
        with pytest.raises(TypeError, match="^can't build EffectRestartType value from 'int'$"):
            timing.restart = 1
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del timing.duration
        kit.clear_log()
        for name in ("timing", "sound", "behaviors", "after_animation_color"):
            setattr(effect, name, None)
        assert all(c["args"].endswith("None") for c in kit.managed_calls() if c["member"].startswith("set_"))
        with pytest.raises(TypeError, match="^can't build EffectType value from 'int'$"):
            effect.type = 1
        for name, value in [("auto_reverse", 1), ("trigger_type", 1)]:
            with pytest.raises(TypeError, match="'int'"):
                setattr(timing, name, value)
        timing.rewind = True
        assert timing.rewind is True
        # An effect where IEffect is expected needs no managed question.
        kit.clear_log()
        s.timeline.main_sequence.remove(effect)
        assert not calls("btp_IsAssignable")
        with pytest.raises(TypeError, match="cannot convert from  'velmor.revuza.animation.Effect' to 'velmor.revuza.animation.IEffect'"):
            a.IEffect._reinterpret_obj(effect)
        del p, s, shape, effect, timing

    def test_text_animations(self, r):
        a = r.animation
        animations = a.TextAnimationCollection()
        made = [animations.add() for _ in range(3)]
        assert all(type(x) is a.TextAnimation for x in made) and len(animations) == 3
        assert animations[-1] == made[2]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            animations[-4]
        assert calls("btp_SqGetItem")[0]["args"].split(", ")[1] == "-1"
        part = animations[0:2]
        assert type(part) is list and part == made[:2] and animations[::2] == [made[0], made[2]]
        assert animations[3:] == []
        assert animations.count(made[0]) == 1 and animations.contains(made[1]) and animations.copy() == made
        assert made[2] in animations and animations + [] == made and animations.length == 3
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            animations["x"]
        with pytest.raises(TypeError):
            a.TextAnimation(1)
        assert not hasattr(a.ITextAnimationCollection, "add")
        with pytest.raises(TypeError, match="^can't build BuildType value from 'int'$"):
            made[0].build_type = 1
        effect = made[0].add_effect(*effect_args(a))
        made[0].effect_animate_background_shape = None
        del animations, made, part, effect


class TestBehaviors:
    def test_the_behaviour_collection(self, r, slide):
        a = r.animation
        p, s, shape = slide
        behaviors = s.timeline.main_sequence.add_effect(shape, *effect_args(a)).behaviors
        assert type(behaviors) is a.BehaviorCollection
        factory = a.BehaviorFactory()
        made = [factory.create_color_effect(), factory.create_scale_effect()]
        for b in made:
            behaviors.add(b)
        rotation = a.RotationEffect()
        behaviors.insert(1, rotation)
        assert behaviors.count == 3 and list(behaviors) == [made[0], rotation, made[1]]
        assert type(behaviors[1]) is a.RotationEffect and behaviors.index_of(made[1]) == 2
        assert behaviors.contains(rotation) and behaviors.remove(rotation) and not behaviors.remove(rotation)
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del behaviors[0]
        kit.clear_log()
        behaviors[0] = None
        assert calls("btp_SqSetItem")[0]["args"].endswith("None")
        behaviors[0] = made[0]
        with pytest.raises(TypeError):
            len(behaviors)
        with pytest.raises(TypeError):
            behaviors[0:1]
        with pytest.raises(TypeError, match="^can't build IBehavior value from 'int'$"):
            behaviors.add(1)
        assert hasattr(a.BehaviorCollection, "copy_to") and not hasattr(a.IBehaviorCollection, "copy_to")
        assert not hasattr(a.IBehaviorCollection, "is_read_only")
        kit.clear_log()
        behaviors.as_i_enumerable
        assert calls("get_AsIEnumerable")[0]["class"].endswith("WrpCs_IBehavio_595C8511")
        behaviors.clear()
        assert behaviors.count == 0
        del p, s, shape, behaviors, factory, made, rotation, b

    def test_behaviours_take_their_base_members_from_behavior(self, r, revuza_object):
        a = r.animation
        factory = a.BehaviorFactory()
        made = {name: getattr(factory, "create_" + name)() for name in (
            "color_effect", "command_effect", "filter_effect", "motion_effect", "property_effect",
            "rotation_effect", "scale_effect", "set_effect")}
        for name, behaviour in made.items():
            cls = getattr(a, "".join(w.title() for w in name.split("_")))
            assert type(behaviour) is cls and isinstance(behaviour, a.Behavior), name
        kit.clear_log()
        made["set_effect"].accumulate
        assert calls("get_Accumulate")[0]["class"].endswith("WrpCs_Behavior_16EDDEB2")
        with pytest.raises(TypeError, match="^can't build NullableBool value from 'bool'$"):
            made["set_effect"].accumulate = True
        kit.clear_log()
        made["scale_effect"].zoom_content = r.NullableBool.TRUE
        made["scale_effect"].accumulate = r.NullableBool.NOT_DEFINED
        assert calls("set_Accumulate")[0]["args"].endswith(", -1")
        # The interface's rows go to the IBehavior host.
        view = revuza_object("Velmor.Revuza.Animation.IScaleEffect")
        assert type(view) is a.IScaleEffect
        kit.clear_log()
        view.accumulate
        assert calls("get_Accumulate")[0]["class"].endswith("WrpCs_IBehavio_D72F2413")
        assert type(made["scale_effect"].as_i_behavior) is a.ScaleEffect
        for cls in (a.Behavior, a.IBehavior, a.IColorEffect, a.MotionCmdPath):
            with pytest.raises(TypeError, match="type has no available constructor"):
                cls()
        del factory, made, behaviour, view

    def test_colour_rotation_and_scale_values(self, r, gravia):
        a = r.animation
        colour, offset = a.ColorEffect(), a.ColorOffset()
        colour.by = offset
        assert type(colour.by) is a.ColorOffset and colour.by == offset
        colour.by = None
        assert colour.by is None
        for name, value, message in [("by", (1, 2, 3), "^can't build IColorOffset value from 'tuple'$"),
                                     ("from_address", "red", "^can't build IColorFormat value from 'str'$"),
                                     ("color_space", 1, "^can't build ColorSpace value from 'int'$")]:
            with pytest.raises(TypeError, match=message):
                setattr(colour, name, value)
        kit.clear_log()
        colour.color_space = a.ColorSpace.HSL
        assert calls("set_ColorSpace")[0]["args"].split(", ")[1] == "1"
        offset.value0 = 2
        assert offset.value0 == 2.0
        with pytest.raises(TypeError, match="Single"):
            offset.value0 = True
        rotation = a.RotationEffect()
        rotation.from_address = 1
        rotation.by = 0.1
        assert rotation.from_address == 1.0 and rotation.by == 0.10000000149011612
        with pytest.raises(TypeError, match="Single"):
            rotation.to = False
        scale = a.ScaleEffect()
        scale.by = gravia.PointF(2, 3)
        first, second = scale.by, scale.by
        assert first is not second and (first.x, first.y) == (2.0, 3.0)
        with pytest.raises(TypeError, match="^argument should be PointF, not 'tuple'$"):
            scale.to = (1, 2)
        for value in (True, 1):
            with pytest.raises(TypeError, match="^can't build NullableBool value from"):
                scale.zoom_content = value
        scale.zoom_content = r.NullableBool.FALSE
        assert scale.zoom_content is r.NullableBool.FALSE
        with pytest.raises(TypeError):
            a.BehaviorFactory(1)
        with pytest.raises(TypeError):
            a.BehaviorFactory().create_scale_effect(1)
        with pytest.raises(TypeError, match="type has no available constructor"):
            a.IBehaviorFactory()
        factory = a.BehaviorFactory()
        handles = kit.live_handles()
        factory.__init__()  # the handle held before is released
        assert kit.live_handles() == handles
        del colour, offset, rotation, scale, first, second, factory

    def test_command_filter_and_set_values(self, r):
        a = r.animation
        command = a.CommandEffect()
        kit.clear_log()
        command.type = a.CommandEffectType.VERB
        assert calls("set_Type")[0]["args"].endswith(", 2")
        with pytest.raises(TypeError, match="^can't build CommandEffectType value from 'int'$"):
            command.type = 2
        kit.set_property(revuza_handle(command), "type", -1)
        assert command.type is a.CommandEffectType.NOT_DEFINED
        command.command_string = None
        assert command.command_string is None
        command.shape_target = None
        assert command.shape_target is None
        with pytest.raises(TypeError, match="^can't build IShape value from 'str'$"):
            command.shape_target = "shape"
        with pytest.raises(TypeError, match="^can't build String from 'bytes'$"):
            command.command_string = b"x"
        with pytest.raises(TypeError, match="^can't build FilterEffectType value from 'CommandEffectType'$"):
            a.FilterEffect().type = a.CommandEffectType.VERB
        set_effect = a.SetEffect()
        for value in (None, True, 3, 2.5, "on", command):
            set_effect.to = value
            assert set_effect.to == value and type(set_effect.to) is type(value)
        with pytest.raises(TypeError, match="^unknown variant type$"):
            set_effect.to = {1}
        del command, set_effect

    def test_every_predefined_property(self, r):
        # Each static getter answers a property of its own value, through its own member.
        a = r.animation
        row = next(t for t in modules(REVUZA)["velmor.revuza.animation"]["type"] if t["name"] == "BehaviorProperty")
        assert len(row["statics"]) == 119
        for python, managed in row["statics"]:
            kit.clear_log()
            made = getattr(a.BehaviorProperty, python)
            assert type(made) is a.BehaviorProperty and made.value == python and not made.is_custom
            assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("getsa_")] == ["getsa_" + managed]
        del made

    def test_behaviour_properties(self, r):
        a = r.animation
        assert all(name in vars(a.BehaviorProperty) for name in ("ppt_x", "r", "shadow_offset_2x",
                                                                 "extrusion_color_mode", "style_s_rotation"))
        assert not hasattr(a.IBehaviorProperty, "ppt_x")
        first, second = a.BehaviorProperty.ppt_x, a.BehaviorProperty.ppt_x
        assert type(first) is a.BehaviorProperty and first is not second and first == second
        assert first != a.BehaviorProperty.ppt_y and not first.is_custom
        assert a.BehaviorProperty.get_or_create_by_value("ppt_x") == first
        assert a.BehaviorProperty.get_or_create_by_value("my.value").is_custom
        with pytest.raises((TypeError, AttributeError)):
            a.BehaviorProperty.ppt_x = None
        made = a.BehaviorProperty.get_or_create_by_value("style.rotation")
        assert made.value == "style.rotation" and made == a.BehaviorProperty.get_or_create_by_value("style.rotation")
        for call in (lambda: a.BehaviorProperty.get_or_create_by_value(1),
                     lambda: a.BehaviorProperty.get_or_create_by_value(property_value=1)):
            with pytest.raises(TypeError, match="^can't build String from 'int'$"):
                call()
        properties = a.MotionEffect().properties
        assert type(properties) is a.BehaviorPropertyCollection and len(properties) == 0
        for value in ("ppt_x", "ppt_y", "r"):
            properties.add(value)
        assert len(properties) == 3 and properties.index_of("ppt_y") == 1 and properties.index_of("x") == -1
        assert [p.value for p in properties] == ["ppt_x", "ppt_y", "r"] and properties[-1].value == "r"
        with pytest.raises(TypeError, match="^can't build IBehaviorProperty value from 'int'$"):
            1 in properties
        assert [p.value for p in properties[0:2]] == ["ppt_x", "ppt_y"]
        with pytest.raises(ValueError, match="^attempt to assign sequence of size 1 to extended slice of size 2$"):
            properties[0:2] = [properties[2]]
        with pytest.raises(ValueError, match=r"^custom sorting key is not supported$"):
            properties.sort(key=len)
        del properties[0:3]
        assert len(properties) == 0
        del made, properties, first, second


class TestPointsAndPaths:
    def test_point_constructors_and_values(self, r):
        a = r.animation
        kit.clear_log()
        a.Point()
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == ["ctor_000_Point"]
        point = a.Point(1.0, 2, "")
        assert point.time == 1.0 and point.value == 2 and point.formula == ""
        keyword = a.Point(time=0.5, value=None, formula=None)
        assert keyword.value is None and keyword.formula is None
        for args, second in [((1.0,), "value"), (("x", 1, ""), "Single")]:
            with pytest.raises(TypeError) as raised:
                a.Point(*args)
            assert len(raised.value.args[0]) == 2 and second in raised.value.args[0][1]
        with pytest.raises(TypeError) as raised:
            a.Point(1.0, object(), "")
        assert "unknown variant type" in raised.value.args[0][1]
        point.value = "x"
        assert point.value == "x"
        effect = a.PropertyEffect()
        effect.points = a.PointCollection()
        assert type(effect.points) is a.PointCollection and effect.points.count == 0
        with pytest.raises(TypeError, match="^can't build IPointCollection value from 'list'$"):
            effect.points = [point]
        with pytest.raises(TypeError, match="^can't build String from 'int'$"):
            effect.from_address = 1
        del point, keyword, effect

    def test_motion_paths(self, r, gravia):
        a = r.animation
        path = a.MotionPath()
        command = path.add(a.MotionCommandPathType.MOVE_TO, [gravia.PointF(1, 2)], a.MotionPathPointsType.AUTO, False)
        assert type(command) is a.MotionCmdPath
        assert [(q.x, q.y) for q in command.points] == [(1.0, 2.0)]
        assert type(command.points).__name__ == "_ArrayWrapper_2A1D6ECF"
        path.insert(0, a.MotionCommandPathType.LINE_TO, (gravia.PointF(3, 4), gravia.PointF(5, 6)),
                    a.MotionPathPointsType.CORNER, True)
        assert path.count == 2 and path[0].command_type is a.MotionCommandPathType.LINE_TO and path[0].is_relative
        assert list(path)[1] == command
        with pytest.raises(TypeError, match="^can't build Array value from 'generator'$"):
            path.add(a.MotionCommandPathType.MOVE_TO, (p for p in ()), a.MotionPathPointsType.AUTO, False)
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            path.add(a.MotionCommandPathType.MOVE_TO, None, a.MotionPathPointsType.AUTO, 1)
        motion = a.MotionEffect()
        with pytest.raises(TypeError, match="^argument should be PointF, not 'tuple'$"):
            motion.from_address = (1, 2)
        motion.from_address = gravia.PointF(1.5, 2.5)
        first, second = motion.from_address, motion.from_address
        assert first is not second and (first.x, first.y) == (1.5, 2.5)
        motion.angle = 3
        assert motion.angle == 3.0
        motion.path = path
        assert motion.path == path and motion.path.count == 2
        path.remove(command)
        path.clear()
        assert path.count == 0
        del path, command, motion, first, second


class TestSaveAndLoad:
    def test_a_main_sequence_survives_a_save(self, r, slide, gravia):
        a = r.animation
        p, s, shape = slide
        effect = s.timeline.main_sequence.add_effect(shape, a.EffectType.FLY, a.EffectSubtype.LEFT,
                                                     a.EffectTriggerType.WITH_PREVIOUS)
        effect.timing.duration = 2.5
        motion = a.MotionEffect()
        path = motion.path
        path.add(a.MotionCommandPathType.MOVE_TO, [gravia.PointF(1, 2)], a.MotionPathPointsType.AUTO, False)
        effect.behaviors.add(motion)
        back = reloaded(r, p).revuza[0]
        effects = list(back.timeline.main_sequence)
        assert len(effects) == 1
        loaded = effects[0]
        assert (loaded.type, loaded.subtype) == (a.EffectType.FLY, a.EffectSubtype.LEFT)
        assert loaded.timing.duration == 2.5 and loaded.timing.trigger_type is a.EffectTriggerType.WITH_PREVIOUS
        assert loaded.target_shape == back.shapes[0]
        behaviour = loaded.behaviors[0]
        assert type(behaviour) is a.MotionEffect
        command = behaviour.path[0]
        assert command.command_type is a.MotionCommandPathType.MOVE_TO
        assert [(q.x, q.y) for q in command.points] == [(1.0, 2.0)]
        del p, s, shape, effect, motion, path, back, effects, loaded, behaviour, command


def test_an_unbound_behaviour_base_closes_every_behaviour_class(revuza):
    code = """
import velmor.revuza as r
a = r.animation
out = {}
for name, make in [("class", a.ColorEffect), ("factory", lambda: a.BehaviorFactory().create_set_effect()),
                   ("interface", lambda: a.IColorEffect._type_of())]:
    try:
        make()
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    result = result_of(code, "WrpInterop.Velmor.Revuza|" + ANIMATION + "WrpCs_Behavior_16EDDEB2|set_Timing")
    for name in ("class", "factory"):
        assert result[name][0] == "one or more refereced type is not initialized"
        assert "WrpCs_Behavior_16EDDEB2" in result[name][1] and "'set_Timing' not found" in result[name][1]
    assert result["interface"] is None  # the interfaces' gates do not consult Behavior
    # The interface host alone: the classes stay, the interfaces close.
    result = result_of(code, "WrpInterop.Velmor.Revuza|" + ANIMATION + "WrpCs_IBehavio_D72F2413|get_Timing")
    assert result["class"] is None and result["factory"] is None
    assert result["interface"][0] == "one or more refereced type is not initialized"
    assert "'get_Timing' not found" in result["interface"][1]


def test_the_property_factory_consults_the_gate_first(revuza):
    code = """
import velmor.revuza as r
out = []
for call in (lambda: r.animation.BehaviorProperty.get_or_create_by_value(1), lambda: r.animation.BehaviorProperty.ppt_x):
    try:
        call()
        out.append(None)
    except TypeError as error:
        out.append(str(error))
print("RESULT:" + repr(out))
"""
    result = result_of(code, "WrpInterop.Velmor.Revuza|" + ANIMATION + "WrpCs_Behavior_89E1D321|getsa_FillOn")
    assert all("'getsa_FillOn' not found" in text for text in result)
