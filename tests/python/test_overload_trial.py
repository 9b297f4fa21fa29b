"""The failed attempts of an overload trial, for the generated types and the
native value types alike: the TypeError lists the text of every attempt in
trial order, and the errors kept on the way are all released."""
import sys

import pytest


class Refusal(TypeError):
    """A refusal: the trial lists it and goes on."""


class Held:
    """Referenced only by the errors an argument raises while it is converted."""

    def __str__(self):
        return "refused by the argument"


HELD = Held()


class RefusingObject:
    """An object whose class test raises: the variant converter asks for it."""

    @property
    def __class__(self):
        raise Refusal(HELD)


class RefusingInt(int):
    """An int subclass whose class test would raise: the integer converters
    decide by the type alone and never ask."""

    @property
    def __class__(self):
        raise Refusal(HELD)


TRIALS = [
    # The engine's trials (a method and a generated constructor).
    ("Font('Arial', 10.0).to_log_font(obj)", ["refused by the argument", "refused by the argument"]),
    ("CharacterRange(arg, 2)",
     ["can't build 'Int32' from 'RefusingInt'", "function takes at most 0 arguments (2 given)"]),
    # The native value types' trials.
    ("Color.from_argb(1, arg)",
     ["function takes at most 1 argument (2 given)", "can't build 'Int32' from 'RefusingInt'",
      "argument should be Color, not 'RefusingInt'", "can't build 'Int32' from 'RefusingInt'"]),
    ("Point().offset(arg, arg)",
     ["can't build 'Int32' from 'RefusingInt'", "function takes at most 1 argument (2 given)"]),
]


@pytest.mark.parametrize("call, messages", TRIALS, ids=[c for c, _ in TRIALS])
def test_an_error_raised_by_an_argument_is_listed_and_released(gravia, live, call, messages):
    scope = dict(vars(gravia), arg=RefusingInt(7), obj=RefusingObject())
    before = sys.getrefcount(HELD)
    for _ in range(5):
        with pytest.raises(TypeError) as raised:
            eval(call, scope)
        assert raised.value.args == (messages,)
    del raised
    assert sys.getrefcount(HELD) == before


# A converter's refusal of the argument's type is made into its text only
# when the text is needed: the list of a failed trial, the error of a
# single overload, and a trial that goes through leaves no error behind.
REFUSALS = [
    ("properties.set_custom_property_value('a', object())",
     ["can't build bool from 'object'", "can't build 'Int32' from 'object'", "can't build DateTime from 'object'",
      "can't build String from 'object'", "can't build 'Single' from 'object'", "can't build 'Double' from 'object'"]),
    ("properties.set_custom_property_value(5, True)", ["can't build String from 'int'"] * 6),
    ("properties.remove_custom_property(5)", "can't build String from 'int'"),
]


@pytest.mark.parametrize("call, message", REFUSALS, ids=[c for c, _ in REFUSALS])
def test_a_refused_type_reads_as_its_text(revuza, live, call, message):
    properties = revuza.DocumentProperties()
    with pytest.raises(TypeError) as raised:
        eval(call, {"properties": properties})
    assert raised.value.args == (message,)
    del raised  # its traceback holds the wrapper
    assert properties.set_custom_property_value("a", 5) is None  # the second overload takes it


def handled_then(call, scope):
    """Evaluates `call` while a KeyError is being handled; the TypeError it
    raises and the KeyError."""
    try:
        raise KeyError("handled")
    except KeyError as handled:
        with pytest.raises(TypeError) as raised:
            eval(call, scope)
        return raised.value, handled


@pytest.mark.parametrize("call, message", REFUSALS, ids=[c for c, _ in REFUSALS])
def test_a_refused_type_reads_the_same_while_an_exception_is_handled(revuza, live, call, message):
    # The refusals of one trial inside an `except` block, then of the next
    # trial outside it: every text each time, the handled error as the
    # context of the one raised inside the block.
    scope = {"properties": revuza.DocumentProperties()}
    for _ in range(2):
        error, handled = handled_then(call, scope)
        assert error.args == (message,)
        assert error.__context__ is handled
        with pytest.raises(TypeError) as raised:
            eval(call, scope)
        assert raised.value.args == (message,)
    del raised, error, handled
    assert scope["properties"].set_custom_property_value("a", 5) is None


class Custom:
    """A class of the caller's: a refusal of its instance names it."""


class Text(str):
    """A str subclass: refused by the bool, integer and DateTime overloads."""


def test_a_refused_instance_of_a_class_reads_its_name_and_releases_the_class(revuza, live):
    # Refusals of bool, str, the integers and floats are kept without an
    # error while the trial goes on; the class is held only that long.
    properties = revuza.DocumentProperties()
    value = Custom()
    before = sys.getrefcount(Custom)
    expected = ["can't build bool from 'Custom'", "can't build 'Int32' from 'Custom'",
                "can't build DateTime from 'Custom'", "can't build String from 'Custom'",
                "can't build 'Single' from 'Custom'", "can't build 'Double' from 'Custom'"]
    for _ in range(3):
        with pytest.raises(TypeError) as raised:
            properties.set_custom_property_value("a", value)
        assert raised.value.args == (expected,)
        error, handled = handled_then("properties.set_custom_property_value('a', value)",
                                      {"properties": properties, "value": value})
        assert error.args == (expected,)
        assert error.__context__ is handled
    del raised, error, handled
    assert sys.getrefcount(Custom) == before
    # A trial that goes through after such refusals (the String overload
    # takes a str subclass) releases the class as well.
    text = Text("x")
    before = sys.getrefcount(Text)
    for _ in range(3):
        assert properties.set_custom_property_value("a", text) is None
    assert sys.getrefcount(Text) == before
