"""Decimal, GUID and version conversion between Python and managed values."""
import ctypes
import decimal
import sys
import uuid
from decimal import Decimal

import pytest

from native_calls import bind

Words = ctypes.c_uint32 * 4


class SysVersionArg(ctypes.Structure):
    _fields_ = [("count", ctypes.c_int32), ("parts", ctypes.c_int32 * 4)]


def to_managed(native, value, name="fn_conv_py_decimal_to_clr_decimal"):
    words = Words(0xDEAD, 0xBEEF, 0xCAFE, 0xF00D)
    assert bind(native, name, [ctypes.py_object, Words])(value, words) == 1
    return words


def value_of(words):
    """The managed decimal held in the four words, as an exact Decimal."""
    mantissa = words[0] | words[1] << 32 | words[2] << 64
    scale = (words[3] >> 16) & 0xFF
    assert words[3] & ~(0xFF << 16 | 1 << 31) == 0
    sign = words[3] >> 31
    return sign, mantissa, scale


def from_managed(native, sign, mantissa, scale):
    words = Words(mantissa & 0xFFFFFFFF, mantissa >> 32 & 0xFFFFFFFF, mantissa >> 64, scale << 16 | sign << 31)
    result = bind(native, "fn_conv_clr_decimal_to_py_decimal", [Words], ctypes.py_object)(words)
    assert list(words)[:3] == [0, 0, 0]  # the mantissa words are consumed
    return result


@pytest.mark.parametrize("text, sign, mantissa, scale", [
    ("0", 0, 0, 0),
    ("-0", 0, 0, 0),
    ("-0.000", 0, 0, 0),
    ("1.500", 0, 1500, 3),
    ("-12.5", 1, 125, 1),
    ("1E+28", 0, 10 ** 28, 0),
    ("123E+3", 0, 123000, 0),
    ("79228162514264337593543950335", 0, 2 ** 96 - 1, 0),
    ("-7.9228162514264337593543950335", 1, 2 ** 96 - 1, 28),
    # Beyond 2^96 - 1 with a fraction: one digit less, rounded.
    ("7.9228162514264337593543950336", 0, 7922816251426433759354395034, 27),
    # Below 10^-28: rounded half to even over every dropped digit.
    ("5E-30", 0, 0, 0),
    ("5E-29", 0, 0, 0),
    ("6E-29", 0, 1, 28),
    ("1.5E-28", 0, 2, 28),
    ("2.5E-28", 0, 2, 28),
    ("2.51E-28", 0, 3, 28),
    ("2.500000000000000000000000000000001E-28", 0, 3, 28),
    ("-3.5E-28", 1, 4, 28),
    ("1E-100", 0, 0, 0),
    # Beyond 29 digits: 29 kept, rounded on what follows.
    ("0.123456789012345678901234567850", 0, 1234567890123456789012345678, 28),
    ("1.23456789012345678901234567850", 0, 12345678901234567890123456785, 28),
    ("1.234567890123456789012345678450", 0, 12345678901234567890123456784, 28),
    ("1.2345678901234567890123456784500001", 0, 12345678901234567890123456785, 28),
    ("1234567890123456789012345678.45", 0, 12345678901234567890123456784, 1),
])
def test_decimal_to_managed(native, text, sign, mantissa, scale):
    assert value_of(to_managed(native, Decimal(text))) == (sign, mantissa, scale)


# Leading zero digits of a hand-made tuple carry no value: the limits on
# digits and scale count from the first significant digit.
@pytest.mark.parametrize("value, sign, mantissa, scale", [
    (decimal.DecimalTuple(0, (0, 1), 28), 0, 10 ** 28, 0),
    (decimal.DecimalTuple(0, (0, 0, 0), 28), 0, 0, 0),
    (decimal.DecimalTuple(1, (0,) * 29 + (1,), 0), 1, 1, 0),
    (decimal.DecimalTuple(0, (0,) + Decimal("12345678901234567890123456789").as_tuple().digits, -28),
     0, 12345678901234567890123456789, 28),
], ids=["1E+28", "zero", "one", "29-digits"])
def test_decimal_tuples_with_leading_zero_digits(native, value, sign, mantissa, scale):
    assert value_of(to_managed(native, value)) == (sign, mantissa, scale)


@pytest.mark.parametrize("value, error, text", [
    (Decimal("1E+29"), OverflowError, "value too large for .Net decimal"),
    (Decimal("79228162514264337593543950336"), OverflowError, "value too large for .Net decimal"),
    (Decimal(10 ** 29), OverflowError, "value too large for .Net decimal"),
    (Decimal("9" * 30), OverflowError, "value too large for .Net decimal"),
    (Decimal("1E+999999999"), OverflowError, "value too large for .Net decimal"),
    (Decimal("NaN"), OverflowError, "value is not a number"),
    (Decimal("-sNaN"), OverflowError, "value is not a number"),
    (Decimal("-Infinity"), OverflowError, "value too large for .Net 'Decimal'"),
    (decimal.DecimalTuple(0, (1,), "x"), TypeError, "can't build 'Decimal' from exponent value 'x'"),
    (decimal.DecimalTuple(0, (1,), 1.5), TypeError, "unknown exponent type 'float'"),
    (decimal.DecimalTuple(0, (1, 12), 0), ValueError, "coefficient must be a tuple of digits"),
    (1.5, TypeError, "can't build Decimal from 'float'"),
    ((0, (1,), 0), TypeError, "can't build Decimal from 'tuple'"),
])
def test_decimal_errors(native, value, error, text):
    with pytest.raises(error) as raised:
        to_managed(native, value)
    assert str(raised.value) == text


def test_decimal_exponents_beyond_64_bits(native):
    assert value_of(to_managed(native, decimal.DecimalTuple(1, (1, 2), -10 ** 30))) == (0, 0, 0)
    with pytest.raises(OverflowError) as raised:
        to_managed(native, decimal.DecimalTuple(0, (1,), 10 ** 30))
    assert str(raised.value) == "value too large for .Net decimal"


def test_decimal_tuple_and_reads(native):
    parts = Decimal("-1.25").as_tuple()
    assert value_of(to_managed(native, parts)) == (1, 125, 2)
    assert value_of(to_managed(native, parts, "fn_read_py_decimal_tuple")) == (1, 125, 2)
    assert value_of(to_managed(native, Decimal("4.5"), "fn_read_py_decimal")) == (0, 45, 1)


def test_decimal_references_released(native):
    value = Decimal("1E+40")
    parts = decimal.DecimalTuple(1, (1, 2), 40)
    counts = sys.getrefcount(value), sys.getrefcount(parts), sys.getrefcount(parts.digits)
    for candidate in (value, parts):
        with pytest.raises(OverflowError):
            to_managed(native, candidate)
    del candidate
    to_managed(native, decimal.DecimalTuple(0, parts.digits, -1))
    assert counts == (sys.getrefcount(value), sys.getrefcount(parts), sys.getrefcount(parts.digits))


@pytest.mark.parametrize("sign, mantissa, scale, text", [
    (0, 0, 0, "0"),
    (0, 1500, 3, "1.500"),
    (1, 125, 1, "-12.5"),
    (0, 2 ** 96 - 1, 0, "79228162514264337593543950335"),
    (1, 2 ** 96 - 1, 28, "-7.9228162514264337593543950335"),
    (0, 0, 5, "0.00000"),
])
def test_decimal_from_managed(native, sign, mantissa, scale, text):
    result = from_managed(native, sign, mantissa, scale)
    assert type(result) is Decimal and str(result) == text


def test_decimal_write_callback(native):
    words = Words(7, 0, 0, 1 << 16)
    assert bind(native, "fn_write_py_decimal", [Words], ctypes.py_object)(words) == Decimal("0.7")


# ---------------------------------------------------------------------------
# GUIDs

Guid = ctypes.c_uint8 * 16


class MyUuid(uuid.UUID):
    pass


@pytest.mark.parametrize("value", [uuid.UUID("00112233-4455-6677-8899-aabbccddeeff"), MyUuid(int=1)])
def test_guid_round_trip(native, value):
    for name in ("fn_conv_py_uuid_to_clr_guid", "fn_read_py_guid"):
        guid = Guid()
        assert bind(native, name, [ctypes.py_object, Guid])(value, guid) == 1
        assert bytes(guid) == value.bytes_le
    for name in ("fn_conv_clr_guid_to_py_uuid", "fn_write_py_guid"):
        back = bind(native, name, [Guid], ctypes.py_object)(Guid(*value.bytes_le))
        assert type(back) is uuid.UUID and back == value


def test_guid_refused(native):
    with pytest.raises(TypeError) as raised:
        bind(native, "fn_conv_py_uuid_to_clr_guid", [ctypes.py_object, Guid])(str(uuid.uuid4()), Guid())
    assert str(raised.value) == "can't build Guid from 'str'"


# ---------------------------------------------------------------------------
# Versions

def to_version(native, value):
    record = SysVersionArg(0, (ctypes.c_int32 * 4)(9, 9, 9, 9))
    assert bind(native, "fn_conv_py_tuple_to_clr_version", [ctypes.py_object, ctypes.POINTER(SysVersionArg)])(
        value, ctypes.byref(record)) == 1
    return record


@pytest.mark.parametrize("value", [(1, 2), (1, 2, 3), (1, 2, 3, 4), (0, 2 ** 31 - 1), (True, 0)])
def test_version_round_trip(native, value):
    record = to_version(native, value)
    assert record.count == len(value)
    back = bind(native, "fn_conv_clr_version_to_py_tuple", [ctypes.POINTER(SysVersionArg)], ctypes.py_object)
    assert back(ctypes.byref(record)) == tuple(int(v) for v in value)


def test_version_none(native):
    record = to_version(native, None)
    assert record.count == -1
    back = bind(native, "fn_conv_clr_version_to_py_tuple", [ctypes.POINTER(SysVersionArg)], ctypes.py_object)
    assert back(ctypes.byref(record)) is None


@pytest.mark.parametrize("value, error, text", [
    ([1, 2], TypeError, "a tuple or None is required, not 'list'"),
    ((1,), ValueError, "a version number tuple must contains at least 2 and at most 4 elements (1 given)"),
    ((1, 2, 3, 4, 5), ValueError,
     "a version number tuple must contains at least 2 and at most 4 elements (5 given)"),
    ((1, -1), ValueError, "an element of a version number tuple must be greater or equal zero, not -1"),
    ((1, 2.0), ValueError, "an element of a version number tuple must be integer, not float"),
    ((1, 2 ** 31), OverflowError, "value too big to convert to 'Int32'"),
])
def test_version_errors(native, value, error, text):
    with pytest.raises(error) as raised:
        to_version(native, value)
    assert str(raised.value) == text
