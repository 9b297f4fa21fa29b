"""Variant classification and the by-reference and nullable parameter carriers."""
import collections
import ctypes
import datetime as dt
import decimal
import enum
import sys
import uuid

import pytest

from native_calls import bind


class VariantArg(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("payload", ctypes.c_uint64)]


class Carrier(ctypes.Structure):
    """PyParamByRef and PyNullableArg share this layout (list or flag, converter, target)."""
    _fields_ = [("head", ctypes.c_void_p), ("converter", ctypes.c_void_p), ("target", ctypes.c_void_p)]


def classify(native, value):
    record = VariantArg(-5, 0)
    function = bind(native, "fn_conv_py_variant_to_clr_variant", [ctypes.py_object, ctypes.POINTER(VariantArg)])
    assert function(value, ctypes.byref(record)) == 1
    return record


class Color(enum.IntEnum):
    RED = 1


class MyInt(int):
    pass


class MyFloat(float):
    pass


class MyStr(str):
    pass


class MyBytes(bytes):
    pass


class MyList(list):
    pass


class MyTuple(tuple):
    pass


class MyDateTime(dt.datetime):
    pass


class MyDecimal(decimal.Decimal):
    pass


VALUES = [
    (None, 0),
    (True, 5),
    (False, 5),
    (7, 6),
    (2 ** 100, 6),
    (1.5, 7),
    (MyFloat(2.5), 7),
    (decimal.Decimal("1.5"), 8),
    (MyDecimal("2"), 8),
    (decimal.Decimal("1.5").as_tuple(), 9),
    (dt.datetime(2020, 1, 1), 10),
    (MyDateTime(2020, 1, 1), 10),
    (dt.date(2020, 1, 1), 11),
    (dt.time(1, 2), 12),
    (dt.timedelta(3), 13),
    (uuid.uuid4(), 14),
    ("text", 3),
    (MyStr("sub"), 3),
    (b"raw", 4),
    (MyBytes(b"sub"), 4),
    (bytearray(b"x"), 4),
    (memoryview(b"view"), 4),
    ([1, 2], 15),
    ((1, 2), 16),
]


@pytest.mark.parametrize("value, kind", VALUES, ids=[type(v).__name__ for v, _ in VALUES])
def test_variant_kinds(native, value, kind):
    before = sys.getrefcount(value)
    record = classify(native, value)
    after = sys.getrefcount(value)
    assert (record.kind, record.payload) == (kind, id(value))
    if value is not None and not isinstance(value, bool):
        assert after == before  # the payload is borrowed


@pytest.mark.parametrize("value", [
    Color.RED, MyInt(3), MyList([1]), MyTuple((1,)), collections.namedtuple("P", "x")(1),
    {1}, {1: 2}, object(), 1j, range(3), type,
])
def test_unknown_variants(native, value):
    record = VariantArg(-5, 0)
    function = bind(native, "fn_conv_py_variant_to_clr_variant", [ctypes.py_object, ctypes.POINTER(VariantArg)])
    with pytest.raises(TypeError) as raised:
        function(value, ctypes.byref(record))
    assert str(raised.value) == "unknown variant type"


# ---------------------------------------------------------------------------
# By-reference parameters

def int32_carrier(native):
    target = ctypes.c_int32(-77)
    converter = ctypes.cast(native.fn_conv_py_long_to_clr_int32, ctypes.c_void_p).value
    return Carrier(None, converter, ctypes.addressof(target)), target


def parse_byref(native, value):
    record, target = int32_carrier(native)
    function = bind(native, "fn_conv_py_parbyref_to_clr_parbyref", [ctypes.py_object, ctypes.POINTER(Carrier)])
    status = function(value, ctypes.byref(record))
    return status, record, target.value


def push(native, carrier_list, value):
    function = bind(native, "fn_push_parbyref_outvalue", [ctypes.py_object, ctypes.c_void_p])
    ctypes.pythonapi.Py_IncRef(ctypes.py_object(value))  # the reference handed over
    return function(carrier_list, id(value))


@pytest.mark.parametrize("initial, target", [([], -77), ([None], -77), ([None, 5], -77), ([5], 5), ([6, "x"], 6)])
def test_byref_initial_values(native, initial, target):
    status, record, converted = parse_byref(native, initial)
    assert status == 1
    assert record.head == id(initial)
    assert converted == target


def test_byref_write_back(native):
    empty, seeded = [], [True, "x"]
    out_value = 123456789
    before = sys.getrefcount(out_value)
    assert push(native, empty, out_value) == 0
    assert sys.getrefcount(out_value) == before + 1
    assert empty == [out_value]
    assert push(native, seeded, out_value) == 0
    assert sys.getrefcount(out_value) == before + 2
    assert seeded == [out_value, "x"]


@pytest.mark.parametrize("value, error, text", [
    ((1,), TypeError, "argument should be empty list or list contains default value, not 'tuple'"),
    (MyList(), TypeError, "argument should be empty list or list contains default value, not 'MyList'"),
    ([True], TypeError, "can't build 'Int32' from 'bool'"),
    ([2 ** 31], OverflowError, "value too big to convert to 'Int32'"),
])
def test_byref_errors(native, value, error, text):
    copy = list(value) if isinstance(value, list) else None
    with pytest.raises(error) as raised:
        parse_byref(native, value)
    assert str(raised.value) == text
    if copy is not None:
        assert list(value) == copy


# ---------------------------------------------------------------------------
# Nullable parameters

def test_nullable(native):
    function = bind(native, "fn_conv_py_nullable_to_clr_nullable", [ctypes.py_object, ctypes.POINTER(Carrier)])
    record, target = int32_carrier(native)
    assert function(None, ctypes.byref(record)) == 1
    assert (record.head or 0, target.value) == (0, -77)
    assert function(42, ctypes.byref(record)) == 1
    assert (record.head, target.value) == (1, 42)
    record, target = int32_carrier(native)
    with pytest.raises(TypeError) as raised:
        function("42", ctypes.byref(record))
    assert str(raised.value) == "can't build 'Int32' from 'str'"
    assert (record.head or 0, target.value) == (0, -77)


def test_sibling_wrapper_passes_its_handle(native, standin):
    import velmor.quenda
    import velmor_standin as kit

    handle = kit.new_object("System.Object")
    wrapper = velmor.quenda._make_object(handle)
    record = classify(native, wrapper)
    assert (record.kind, record.payload) == (1, handle)
    del wrapper
    assert kit.object_info(handle) is None  # the payload took no reference of its own
