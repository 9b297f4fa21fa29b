"""The failed attempts of an overload trial, for the generated types and the
native value types alike: the TypeError lists the text of every attempt in
trial order, and the errors kept on the way are all released."""
import sys

import pytest


class Refusal(Exception):
    pass


class Held:
    """Referenced only by the errors an argument raises while it is converted."""

    def __str__(self):
        return "refused by the argument"


HELD = Held()


class RefusingInt(int):
    """An int whose type check raises: the integer converters ask whether an
    int subclass is an enumeration member, which reads `__class__`."""

    @property
    def __class__(self):
        raise Refusal(HELD)


TRIALS = [
    # The engine's trial (a generated constructor).
    ("CharacterRange(arg, 2)",
     ["refused by the argument", "function takes at most 0 arguments (2 given)"]),
    # The native value types' trials.
    ("Color.from_argb(1, arg)",
     ["function takes at most 1 argument (2 given)", "refused by the argument",
      "argument should be Color, not 'RefusingInt'", "refused by the argument"]),
    ("Point().offset(arg, arg)",
     ["refused by the argument", "function takes at most 1 argument (2 given)"]),
]


@pytest.mark.parametrize("call, messages", TRIALS, ids=[c for c, _ in TRIALS])
def test_an_error_raised_by_an_argument_is_listed_and_released(gravia, live, call, messages):
    scope = dict(vars(gravia), arg=RefusingInt(7))
    before = sys.getrefcount(HELD)
    for _ in range(5):
        with pytest.raises(TypeError) as raised:
            eval(call, scope)
        assert raised.value.args == (messages,)
    del raised
    assert sys.getrefcount(HELD) == before
