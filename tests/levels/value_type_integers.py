"""The integer fields of the drawing value types' constructors (Point,
Size, Rectangle and Color) take the same values on every interpreter level,
as the argument parser of 3.10 and later does: an int or an int subclass by
its value, any other object by its __index__ (before __int__ when it has
both), while an object with only __int__ (a Decimal, a Fraction) is refused
with TypeError, never truncated. Floats, strings, a failing __index__ and
values outside a field's range (32-bit for Point, Size and Rectangle, a byte
for Color) are refused with the same error and text on every level. The
floating fields of PointF, SizeF and RectangleF take an object with
__index__ but no __float__ by its index on every level too, as the parser
does from 3.8.

As a program it checks every case and exits 0, or raises AssertionError
naming the first case that went wrong; the test suite reads CASES.
"""
import decimal
import fractions

FIELDS = {"Point": ("x", "y"), "Size": ("width", "height"),
          "Rectangle": ("x", "y", "width", "height"), "Color": ("a", "r", "g", "b"),
          "PointF": ("x", "y"), "SizeF": ("width", "height"),
          "RectangleF": ("x", "y", "width", "height")}


class IndexOnly:
    def __init__(self, value=3):
        self.value = value

    def __index__(self):
        return self.value


class IntOnly:
    def __int__(self):
        return 3


class IndexAndInt:
    def __index__(self):
        return 5

    def __int__(self):
        return 9


class FailingIndex:
    def __index__(self):
        raise ValueError("no index here")


class Int(int):
    pass


def not_an_integer(name):
    return TypeError("'%s' object cannot be interpreted as an integer" % name)


# (constructor call, the fields it gives or the error it raises)
CASES = [
    # Only __int__: refused, never truncated.
    ("Point(Decimal('3.7'), 0)", not_an_integer("decimal.Decimal")),
    ("Point(0, Fraction(7, 2))", not_an_integer("Fraction")),
    ("Size(IntOnly(), 1)", not_an_integer("IntOnly")),
    ("Rectangle(1, 2, 3, Decimal('3.7'))", not_an_integer("decimal.Decimal")),
    ("Color(1, Decimal('3.7'), 2, 3)", not_an_integer("decimal.Decimal")),
    ("Color(IntOnly(), 2, 3)", not_an_integer("IntOnly")),
    # __index__ gives the value.
    ("Point(IndexOnly(), 0)", (3, 0)),
    ("Size(1, IndexOnly(-7))", (1, -7)),
    ("Rectangle(IndexOnly(), 1, 2, IndexOnly(4))", (3, 1, 2, 4)),
    ("Color(1, IndexOnly(), 2, 3)", (1, 3, 2, 3)),
    ("Color(IndexOnly(250), 2, 3)", (255, 250, 2, 3)),
    ("Point(IndexAndInt(), 0)", (5, 0)),
    ("Point(FailingIndex(), 0)", ValueError("no index here")),
    # int and its subclasses by their value, at the ends of the ranges.
    ("Point(True, Int(7))", (1, 7)),
    ("Rectangle(2**31 - 1, -2**31, Int(-1), False)", (2**31 - 1, -2**31, -1, 0)),
    ("Color(Int(255), True, 0, 0)", (255, 1, 0, 0)),
    # Neither: the same refusal on every level.
    ("Point(1.5, 0)", not_an_integer("float")),
    ("Color(1.0, 0, 0)", not_an_integer("float")),
    ("Size('1', 0)", not_an_integer("str")),
    ("Color(0, 0, None)", not_an_integer("NoneType")),
    # Out of range.
    ("Point(2**31, 0)", OverflowError("signed integer is greater than maximum")),
    ("Size(0, -2**31 - 1)", OverflowError("signed integer is less than minimum")),
    ("Point(IndexOnly(2**31), 0)", OverflowError("signed integer is greater than maximum")),
    ("Rectangle(0, 0, 0, 2**64)", OverflowError("Python int too large to convert to C long")),
    ("Color(256, 0, 0)", OverflowError("unsigned byte integer is greater than maximum")),
    ("Color(0, -1, 0, 0)", OverflowError("unsigned byte integer is less than minimum")),
    ("Color(0, 0, IndexOnly(256))", OverflowError("unsigned byte integer is greater than maximum")),
    # Floating fields: __index__ counts where there is no __float__.
    ("PointF(IndexOnly(), 0)", (3.0, 0.0)),
    ("SizeF(0.5, IndexOnly(-7))", (0.5, -7.0)),
    ("RectangleF(IndexOnly(), 1, 2.5, IndexAndInt())", (3.0, 1.0, 2.5, 5.0)),
    ("PointF(Decimal('3.5'), 0)", (3.5, 0.0)),
    ("PointF(0, IntOnly())", TypeError("must be real number, not IntOnly")),
    ("PointF(FailingIndex(), 0)", ValueError("no index here")),
    ("SizeF(IndexOnly(2**1024), 0)", OverflowError("int too large to convert to float")),
]


def namespace(gravia):
    """The names the constructor calls of CASES use."""
    names = {name: getattr(gravia, name) for name in FIELDS}
    names.update(Decimal=decimal.Decimal, Fraction=fractions.Fraction, IndexOnly=IndexOnly,
                 IntOnly=IntOnly, IndexAndInt=IndexAndInt, FailingIndex=FailingIndex, Int=Int)
    return names


def check(gravia, call, expected):
    """Raises AssertionError when `call` does not give `expected`."""
    try:
        value = eval(call, namespace(gravia))
    except Exception as error:
        got = error
    else:
        got = tuple(getattr(value, field) for field in FIELDS[type(value).__name__])
    if isinstance(expected, BaseException):
        assert type(got) is type(expected) and str(got) == str(expected), (
            "%s: expected %s(%r), got %r" % (call, type(expected).__name__, str(expected), got))
    else:
        assert got == expected and list(map(type, got)) == list(map(type, expected)), (
            "%s: expected the fields %r, got %r" % (call, expected, got))


def main():
    import velmor.gravia

    for call, expected in CASES:
        check(velmor.gravia, call, expected)


if __name__ == "__main__":
    main()
