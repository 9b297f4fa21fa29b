"""What the tests take from the interpreter level they run on (3.7 to 3.11):
the modules that level has under another name, and the texts and values
that the interpreter itself forms, asked of the interpreter rather than
written down per level."""
import enum
import sys

import pytest

try:
    import tomllib
except ImportError:  # before 3.11: the parser it was made from, Debian's python3-tomli
    import tomli as tomllib

# The standard library's quick enumeration builder, which the engine follows
# natively; before 3.11 there is none, and the engine builds every
# enumeration through the functional form.
QUICK_BUILDER = hasattr(enum, "_simple_enum")
needs_quick_builder = pytest.mark.skipif(
    not QUICK_BUILDER, reason="this level's enum has no quick builder (enum._simple_enum, 3.11 on): "
    "the enumerations come from the functional form, tested on its own")


# The hook an unraisable report reaches, with its exception and object:
# from 3.8 on. 3.7 writes the report to standard error as text alone.
needs_unraisable_hook = pytest.mark.skipif(
    not hasattr(sys, "unraisablehook"), reason="this level has no sys.unraisablehook (3.8 on): an unraisable "
    "report is written to standard error, without the exception and object the test checks")


def functional(base, name, members):
    """The enumeration the interpreter's functional form makes of `members`
    ((name, value) pairs): what the level's own class and member texts, its
    default documentation and the values its flags make are read from."""
    return base(name, [tuple(member) for member in members])


def makes_exactly(flag, value):
    """Whether the flag type makes a member or combination of exactly
    `value`: a negative value no member has is folded into the flag's bits
    from 3.11 on, and kept as it is before."""
    try:
        return int(flag(value)) == value
    except ValueError:
        return False


def _refusal(call):
    try:
        call()
    except TypeError as error:
        return str(error)
    raise AssertionError("the interpreter accepted the call")


# Whether the interpreter names a method by its type in its own call errors
# ("list.clear() takes no arguments", 3.9 on) or by itself ("clear() ...").
_TYPE_NAMED_CALLS = _refusal(lambda: [].clear(1)).startswith("list.clear()")


def call_refusal(method, text):
    """The interpreter's call error for `method` ("Graphics.save") followed by
    `text` ("takes no arguments (1 given)"), as the level words it."""
    return f"{method if _TYPE_NAMED_CALLS else method.rpartition('.')[2]}() {text}"


def type_attribute_refusal(type_name, attribute):
    """The interpreter's refusal to set `attribute` on the static type named
    `type_name`: "cannot set 'a' attribute of immutable type 'T'" from 3.10
    on, "can't set attributes of built-in/extension type 'T'" before."""
    return _refusal(lambda: setattr(int, attribute, None)).replace("'int'", f"'{type_name}'")


__all__ = ["tomllib", "QUICK_BUILDER", "needs_quick_builder", "needs_unraisable_hook", "functional", "makes_exactly", "call_refusal",
           "type_attribute_refusal"]
