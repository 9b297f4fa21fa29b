"""Slide transitions: a slide's transition arriving as a RevuzAhowTransition,
its effect value following its type (wrapped as the value's own class),
the widths the settings cross in (a signed-byte Orientation, UInt32
spokes and times, exact booleans, enumeration members only), a transition
kept through a saved presentation, the module's types and the gate a value
class takes from its interface."""
import pytest

import velmor_standin as kit

from conftest import reloaded, run

ASM = "WrpInterop.Velmor.Revuza"
ISPLIT = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_RevuzAhow.WrpCs_ISplitTr_AC9DA579"
TRANSITION = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_RevuzAhow.WrpCs_RevuzAho_5B5D0732"


@pytest.fixture
def transition(r):
    p = r.Presentation()
    slide = p.revuza.add_empty_slide(None)
    yield slide.slide_show_transition
    del p, slide


def value_of(r, transition, name):
    transition.type = getattr(r.slideshow.TransitionType, name)
    return transition.value


def last_args(member):
    return [c["args"] for c in kit.managed_calls() if c["member"] == member][-1]


def test_the_value_follows_the_type(r, transition):
    ss = r.slideshow
    assert type(transition) is ss.RevuzAhowTransition
    assert transition.value is None  # NONE holds no value
    for name, cls in [("SPLIT", ss.SplitTransition), ("WHEEL", ss.WheelTransition),
                      ("MORPH", ss.MorphTransition), ("FADE", ss.OptionalBlackTransition),
                      ("DISSOLVE", ss.EmptyTransition), ("RIPPLE", ss.RippleTransition)]:
        value = value_of(r, transition, name)
        assert type(value) is cls and isinstance(value, ss.TransitionValueBase)
        assert transition.value is not value and transition.value == value
        view = value.as_i_transition_value_base
        assert type(view) is cls and view == value
    with pytest.raises(AttributeError):
        transition.value = None
    assert not hasattr(ss.TransitionValueBase, "as_i_transition_value_base")
    del value, view


@pytest.mark.parametrize("staged, wrapped", [
    ("<null>", None),
    ("Velmor.Revuza.RevuzAhow.WheelTransition", "WheelTransition"),  # a registered value class
    ("Velmor.Test.Unregistered", "ITransitionValueBase"),  # the declared interface
])
def test_the_value_is_wrapped_as_the_managed_side_answers_it(r, transition, monkeypatch, staged, wrapped):
    transition.type = r.slideshow.TransitionType.SPLIT
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{TRANSITION}|get_Value={staged}")
    value = transition.value
    assert (value is None) if wrapped is None else (type(value) is getattr(r.slideshow, wrapped))
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    assert type(transition.value) is r.slideshow.SplitTransition
    del value


def test_a_value_keeps_its_settings_while_the_type_stays(r, transition):
    split = value_of(r, transition, "SPLIT")
    split.direction = r.slideshow.TransitionInOutDirectionType.OUT
    transition.speed = r.slideshow.TransitionSpeed.SLOW
    assert transition.value.direction == r.slideshow.TransitionInOutDirectionType.OUT
    transition.type = r.slideshow.TransitionType.SPLIT
    assert transition.value == split
    assert value_of(r, transition, "WHEEL") != split
    assert value_of(r, transition, "SPLIT").direction == r.slideshow.TransitionInOutDirectionType.IN
    del split


def test_orientation_crosses_as_a_signed_byte(r, transition):
    split = value_of(r, transition, "SPLIT")
    kit.clear_log()
    split.orientation = r.Orientation.VERTICAL
    assert last_args("set_Orientation").endswith(", 1")
    assert split.orientation is r.Orientation.VERTICAL
    orientation = value_of(r, transition, "BLINDS")
    orientation.direction = r.Orientation.VERTICAL
    assert orientation.direction is r.Orientation.VERTICAL
    kit.clear_log()
    with pytest.raises(TypeError, match="^can't build Orientation value from 'int'$"):
        split.orientation = 1
    with pytest.raises(TypeError, match="^can't build Orientation value from 'TransitionInOutDirectionType'$"):
        split.orientation = r.slideshow.TransitionInOutDirectionType.OUT
    assert kit.managed_calls() == []
    del split, orientation


@pytest.mark.parametrize("value, error, message", [
    (-1, OverflowError, None),
    (2**32, OverflowError, None),
    (True, TypeError, "^can't build 'UInt32' from 'bool'$"),
    (1.0, TypeError, "^can't build 'UInt32' from 'float'$"),
])
def test_uint32_settings_refuse_what_does_not_fit(r, transition, value, error, message):
    wheel = value_of(r, transition, "WHEEL")
    wheel.spokes = 8
    transition.advance_after_time = 3000
    for target, name in [(wheel, "spokes"), (transition, "advance_after_time")]:
        with pytest.raises(error, match=message):
            setattr(target, name, value)
    assert (wheel.spokes, transition.advance_after_time) == (8, 3000)
    wheel.spokes = 2**32 - 1
    assert wheel.spokes == 2**32 - 1
    del wheel


def test_settings_take_exactly_their_kinds(r, transition):
    ss = r.slideshow
    cases = [
        (transition, "speed", 2, "TransitionSpeed", "int"),
        (transition, "type", 0, "TransitionType", "int"),
        (transition, "advance_on_click", 1, "bool", "int"),
        (transition, "sound", 5, "IAudio", "int"),
        (value_of(r, transition, "RIPPLE"), "direction", ss.TransitionCornerDirectionType.LEFT_UP,
         "TransitionCornerAndCenterDirectionType", "TransitionCornerDirectionType"),
        (value_of(r, transition, "FLYTHROUGH"), "has_bounce", 1, "bool", "int"),
        (value_of(r, transition, "REVEAL"), "through_black", 0, "bool", "int"),
        (value_of(r, transition, "CUT"), "from_black", 1, "bool", "int"),
    ]
    for target, name, value, kind, given in cases:
        pattern = f"^can't build {kind} from '{given}'$" if kind == "bool" else \
            f"^can't build {kind} value from '{given}'$"
        with pytest.raises(TypeError, match=pattern):
            setattr(target, name, value)
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            delattr(target, name)
    with pytest.raises(TypeError, match="^can't build String from 'bytes'$"):
        transition.sound_name = b"x"
    transition.sound_name = None
    assert transition.sound_name is None
    kit.clear_log()
    transition.speed = ss.TransitionSpeed.SLOW
    transition.sound_mode = ss.TransitionSoundMode.NOT_DEFINED
    assert last_args("set_SoundMode").endswith(", -1")
    assert transition.sound_mode is ss.TransitionSoundMode.NOT_DEFINED
    assert transition.speed is ss.TransitionSpeed.SLOW
    del cases, target


def test_a_transition_and_its_value_survive_a_save(r):
    ss = r.slideshow
    p = r.Presentation()
    t = p.revuza.add_empty_slide(None).slide_show_transition
    t.type = ss.TransitionType.SPLIT
    t.value.orientation = r.Orientation.VERTICAL
    t.value.direction = ss.TransitionInOutDirectionType.OUT
    t.advance_after_time, t.advance_after, t.sound_name = 3000, True, "chime"
    back = reloaded(r, p).revuza[0].slide_show_transition
    assert type(back) is ss.RevuzAhowTransition and back.type is ss.TransitionType.SPLIT
    assert (back.advance_after_time, back.advance_after, back.sound_name) == (3000, True, "chime")
    value = back.value
    assert type(value) is ss.SplitTransition
    assert (value.orientation, value.direction) == (r.Orientation.VERTICAL, ss.TransitionInOutDirectionType.OUT)
    del p, t, back, value


def test_module_holds_the_twelve_enumerations_and_35_types(r):
    ss = r.slideshow
    names = {n for n in vars(ss) if not n.startswith("__")}
    assert len(names) == 47 and "IRevuzAhowTransition" not in names
    assert "_implicit_interfaces" not in vars(ss.ITransitionValueBase)
    assert vars(ss.SplitTransition)["_implicit_interfaces"] == {ss.ITransitionValueBase, ss.ISplitTransition}
    assert vars(ss.RevuzAhowTransition)["_implicit_interfaces"] == {r.IRevuzAhowTransition}
    assert [n for n, v in vars(ss.SplitTransition).items() if type(v).__name__ == "getset_descriptor"] == [
        "direction", "orientation", "as_i_transition_value_base"]
    assert len(ss.TransitionType.__members__) == 57 and ss.TransitionSoundMode.NOT_DEFINED == -1
    for name in ("SplitTransition", "TransitionValueBase", "ISplitTransition", "RevuzAhowTransition"):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(ss, name)()


def test_a_value_class_takes_the_gate_of_its_interface():
    code = f"""
import velmor.revuza as r
t = r.Presentation().revuza.add_empty_slide(None).slide_show_transition
t.type = r.slideshow.TransitionType.FADE
print(type(t.value).__name__)
t.type = r.slideshow.TransitionType.SPLIT
try:
    t.value
except TypeError as e:
    print(e); print(str(e.__cause__).startswith("While initializing the host for the '{ISPLIT}"))
"""
    out = run(code, missing=[(ASM, ISPLIT, "btp_IsAssignable")])
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == ["OptionalBlackTransition", "one or more refereced type is not initialized",
                                       "True"]
