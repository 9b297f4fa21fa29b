"""Scalar, string, character and byte-array conversion between Python and managed values."""
import array
import ctypes
import enum
import math
import pathlib
import sys

import pytest

from native_calls import bind
from unraisable import recorder
from levels import needs_unraisable_hook


class StringArg(ctypes.Structure):
    _fields_ = [("length", ctypes.c_int32), ("width", ctypes.c_int32), ("data", ctypes.c_void_p)]


class EphStrArg(ctypes.Structure):
    _fields_ = [("arg", StringArg), ("temporary", ctypes.c_void_p)]


class BytesArg(ctypes.Structure):
    _fields_ = [("held", ctypes.c_int32), ("length", ctypes.c_int32), ("data", ctypes.c_void_p)]


class BytesArgBuilder(ctypes.Structure):
    _fields_ = [("view", ctypes.c_byte * 80), ("info", BytesArg)]


class Color(enum.IntEnum):
    RED = 1


class MyInt(int):
    pass


# ---------------------------------------------------------------------------
# Integers

INTEGER_CONVERTERS = {
    "SByte": ("fn_conv_py_long_to_clr_int8", ctypes.c_int8),
    "Byte": ("fn_conv_py_ulong_to_clr_uint8", ctypes.c_uint8),
    "Int16": ("fn_conv_py_long_to_clr_int16", ctypes.c_int16),
    "UInt16": ("fn_conv_py_ulong_to_clr_uint16", ctypes.c_uint16),
    "Int32": ("fn_conv_py_long_to_clr_int32", ctypes.c_int32),
    "UInt32": ("fn_conv_py_ulong_to_clr_uint32", ctypes.c_uint32),
    "Int64": ("fn_conv_py_long_to_clr_int64", ctypes.c_int64),
    "UInt64": ("fn_conv_py_ulong_to_clr_uint64", ctypes.c_uint64),
}

BOUNDS = {
    "SByte": (-2 ** 7, 2 ** 7 - 1), "Byte": (0, 2 ** 8 - 1),
    "Int16": (-2 ** 15, 2 ** 15 - 1), "UInt16": (0, 2 ** 16 - 1),
    "Int32": (-2 ** 31, 2 ** 31 - 1), "UInt32": (0, 2 ** 32 - 1),
    "Int64": (-2 ** 63, 2 ** 63 - 1), "UInt64": (0, 2 ** 64 - 1),
}


def convert_integer(native, managed, value):
    name, ctype = INTEGER_CONVERTERS[managed]
    function = bind(native, name, [ctypes.py_object, ctypes.POINTER(ctype)])
    out = ctype(0)
    assert function(value, ctypes.byref(out)) == 1
    return out.value


@pytest.mark.parametrize("managed", sorted(INTEGER_CONVERTERS))
def test_integer_bounds_pass(native, managed):
    low, high = BOUNDS[managed]
    assert [convert_integer(native, managed, v) for v in (low, high, 0)] == [low, high, 0]


# Around the interpreter's first digit (2**30): an int of one digit is read
# in place, a larger one through the C API.
DIGIT_EDGES = [1, -1, 2 ** 30 - 1, -(2 ** 30 - 1), 2 ** 30, -(2 ** 30), 2 ** 30 + 1]


@pytest.mark.parametrize("managed", sorted(INTEGER_CONVERTERS))
def test_integer_values_around_the_first_digit(native, managed):
    low, high = BOUNDS[managed]
    values = [v for v in DIGIT_EDGES if low <= v <= high]
    assert [convert_integer(native, managed, v) for v in values] == values


@pytest.mark.parametrize("managed, value, text", [
    ("SByte", -129, "value too small to convert to 'SByte'"),
    ("SByte", 128, "value too big to convert to 'SByte'"),
    ("Byte", 256, "value too big to convert to 'Byte'"),
    ("Int16", -32769, "value too small to convert to 'Int16'"),
    ("Int16", 32768, "value too big to convert to 'Int16'"),
    ("UInt16", 65536, "value too big to convert to 'UInt16'"),
    ("Int32", 2147483648, "value too big to convert to 'Int32'"),
    ("Int32", -2147483649, "value too small to convert to 'Int32'"),
    ("UInt32", 2 ** 32, "value too big to convert to 'UInt32'"),
    # Beyond the interpreter's own 64-bit conversions: its messages pass on.
    ("Int32", 2 ** 64, "Python int too large to convert to C long"),
    ("Int64", 2 ** 63, "int too big to convert"),
    ("UInt64", 2 ** 64, "int too big to convert"),
    ("UInt16", -1, "can't convert negative value to unsigned int"),
    ("Byte", -1, "can't convert negative value to unsigned int"),
    ("UInt64", -1, "can't convert negative int to unsigned"),
])
def test_integer_range_errors(native, managed, value, text):
    with pytest.raises(OverflowError) as raised:
        convert_integer(native, managed, value)
    assert str(raised.value) == text


@pytest.mark.parametrize("managed", ["Int32", "Byte", "Int64", "UInt64"])
@pytest.mark.parametrize("value, type_name", [
    (True, "bool"), (Color.RED, "Color"), (MyInt(3), "MyInt"), (1.0, "float"), ("1", "str"),
    (None, "NoneType"),
])
def test_integer_refusals(native, managed, value, type_name):
    with pytest.raises(TypeError) as raised:
        convert_integer(native, managed, value)
    assert str(raised.value) == "can't build '%s' from '%s'" % (managed, type_name)


def test_long_check(native):
    check = bind(native, "PyShLong_Check", [ctypes.py_object])
    assert [check(v) for v in (5, 2 ** 100, True, Color.RED, MyInt(1), 1.0, "x")] == \
        [1, 1, 0, 0, 0, 0, 0]


# ---------------------------------------------------------------------------
# Floats

def convert_floating(native, single, value):
    ctype = ctypes.c_float if single else ctypes.c_double
    name = "fn_conv_py_float_to_clr_float" if single else "fn_conv_py_float_to_clr_double"
    function = bind(native, name, [ctypes.py_object, ctypes.POINTER(ctype)])
    out = ctype(-7.0)
    assert function(value, ctypes.byref(out)) == 1
    return out.value


class MyFloat(float):
    pass


@pytest.mark.parametrize("single, value, expected", [
    (False, 3, 3.0),
    (False, 2.5, 2.5),
    (False, MyFloat(1.25), 1.25),
    (False, 2 ** 64 - 1, float(2 ** 64 - 1)),
    (False, -2 ** 63, float(-2 ** 63)),
    (False, 2 ** 53 + 1, float(2 ** 53 + 1)),  # rounded to nearest, ties to even
    # An int of any size within the double range converts as float(int) does.
    (False, 2 ** 64, float(2 ** 64)),
    (False, -2 ** 63 - 1, float(-2 ** 63 - 1)),
    (False, 2 ** 70 + 1, float(2 ** 70)),
    (False, 3 * 2 ** 1022, float(3 * 2 ** 1022)),
    (False, -(2 ** 1024 - 2 ** 971), -float.fromhex("0x1.fffffffffffffp+1023")),
    (True, 2 ** 70, float(2 ** 70)),
    (True, -2 ** 100 - 1, float(-2 ** 100)),
    # Beyond the single range, an int too becomes an infinity.
    (True, 2 ** 200, math.inf),
    (True, -3 * 2 ** 1022, -math.inf),
    # An int goes to a double first, as float(int) does, and then to a single:
    # the same single as the float of the same int.
    (True, 2 ** 60 + 2 ** 36 + 1, float(2 ** 60)),
    (True, 1e300, math.inf),
    (True, -1e300, -math.inf),
    (True, 0.1, ctypes.c_float(0.1).value),
    # Beyond the largest single: below half an ulp it rounds down, from the tie on up.
    (True, float.fromhex("0x1.fffffefffffffp+127"), float.fromhex("0x1.fffffep+127")),
    (True, float.fromhex("-0x1.ffffffp+127"), -math.inf),
    (True, 2 ** 24 + 1, float(2 ** 24)),
    (True, 2 ** 64 - 1, float(2 ** 64)),
])
def test_floating_values(native, single, value, expected):
    assert convert_floating(native, single, value) == expected


def test_floating_nan_passes(native):
    assert math.isnan(convert_floating(native, True, math.nan))
    assert math.isnan(convert_floating(native, False, math.nan))


@pytest.mark.parametrize("single", [False, True])
@pytest.mark.parametrize("value, error, text", [
    (2 ** 1024, OverflowError, "int too large to convert to float"),
    (-3 * 2 ** 1023, OverflowError, "int too large to convert to float"),
    (2 ** 1024 - 2 ** 970, OverflowError, "int too large to convert to float"),  # rounds up to 2**1024
    (True, TypeError, "can't build '%s' from 'bool'"),
    (Color.RED, TypeError, "can't build '%s' from 'Color'"),
    ("1.0", TypeError, "can't build '%s' from 'str'"),
])
def test_floating_errors(native, single, value, error, text):
    with pytest.raises(error) as raised:
        convert_floating(native, single, value)
    assert str(raised.value) == text.replace("%s", "Single" if single else "Double")


# ---------------------------------------------------------------------------
# Booleans and the number callbacks

def test_bool_converter(native):
    function = bind(native, "fn_conv_py_bool_to_clr_bool", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint8)])
    out = ctypes.c_uint8(7)
    assert function(True, ctypes.byref(out)) == 1 and out.value == 1
    assert function(False, ctypes.byref(out)) == 1 and out.value == 0
    for value, name in ((1, "int"), (None, "NoneType")):
        with pytest.raises(TypeError) as raised:
            function(value, ctypes.byref(out))
        assert str(raised.value) == "can't build bool from '%s'" % name


def test_read_bool(native):
    read = bind(native, "fn_read_py_bool", [ctypes.py_object])
    assert [read(v) for v in (True, False, [], [0], "", "x", None)] == [1, 0, 0, 1, 0, 1, 0]

    class Failing:
        def __bool__(self):
            raise KeyError("truth")

    # Read as 0 with the error left pending for the caller of the managed member.
    with pytest.raises(KeyError):
        read(Failing())


@pytest.mark.parametrize("value, status, slot", [
    (0, 1, 0),
    (-2 ** 31, 1, 2 ** 64 - 2 ** 31),  # sign-extended
    (2 ** 31 - 1, 1, 2 ** 31 - 1),
    (2 ** 31, 2, 2 ** 31),
    (-2 ** 63, 2, 2 ** 63),
    (2 ** 63, 3, 2 ** 63),
    (2 ** 64 - 1, 3, 2 ** 64 - 1),
])
def test_read_vers_long(native, value, status, slot):
    read = bind(native, "fn_read_py_vers_long", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint64)])
    out = ctypes.c_uint64(0)
    assert read(value, ctypes.byref(out)) == status
    assert out.value == slot


# An int beyond both 64-bit ranges gives the interpreter's OverflowError, as
# the Int64 and UInt64 converters do; anything else is no integer.
@pytest.mark.parametrize("value, error, text", [
    (2 ** 64, OverflowError, "int too big to convert"),
    (-2 ** 63 - 1, OverflowError, "int too big to convert"),
    (1.5, TypeError, "can't build integer value from 'float'"),
])
def test_read_vers_long_errors(native, value, error, text):
    read = bind(native, "fn_read_py_vers_long", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint64)])
    with pytest.raises(error) as raised:
        read(value, ctypes.byref(ctypes.c_uint64()))
    assert type(raised.value) is error and str(raised.value) == text


def test_read_double(native):
    read = bind(native, "fn_read_py_double", [ctypes.py_object, ctypes.POINTER(ctypes.c_double)])
    out = ctypes.c_double()
    assert read(2.5, ctypes.byref(out)) == 1 and out.value == 2.5
    assert read(7, ctypes.byref(out)) == 1 and out.value == 7.0
    with pytest.raises(TypeError):
        read("x", ctypes.byref(out))


@pytest.mark.parametrize("name, ctype, value", [
    ("fn_write_py_long", ctypes.c_int32, -2 ** 31),
    ("fn_write_py_ulong", ctypes.c_uint32, 2 ** 32 - 1),
    ("fn_write_py_longlong", ctypes.c_int64, -2 ** 63),
    ("fn_write_py_ulonglong", ctypes.c_uint64, 2 ** 64 - 1),
    ("fn_write_py_double", ctypes.c_double, -0.5),
])
def test_write_numbers(native, name, ctype, value):
    result = bind(native, name, [ctype], ctypes.py_object)(value)
    assert result == value and type(result) is type(value)


def test_write_bool(native):
    write = bind(native, "fn_write_py_bool", [ctypes.c_uint8], ctypes.py_object)
    assert [write(v) for v in (0, 1, 255)] == [False, True, True]


# ---------------------------------------------------------------------------
# Strings

def describe(native, value):
    function = bind(native, "fn_conv_py_string_to_clr_string", [ctypes.py_object, ctypes.POINTER(StringArg)])
    record = StringArg(99, 98, None)
    assert function(value, ctypes.byref(record)) == 1
    return record


def rebuild(native, text):
    """The managed side's view of a text: UTF-16 code units built back into a str."""
    build = bind(native, "fn_conv_clr_string_to_py_string", [ctypes.c_void_p, ctypes.c_int32], ctypes.py_object)
    units = text.encode("utf-16-le", "surrogatepass")
    buffer = ctypes.create_string_buffer(units, len(units) + 2)
    return build(ctypes.addressof(buffer), len(units) // 2)


def read_described(record):
    """Widens the described characters as the managed side does."""
    raw = ctypes.string_at(record.data, record.length * record.width)
    encoding = {1: "latin-1", 2: "utf-16-le", 4: "utf-32-le"}[record.width]
    return raw.decode(encoding, "surrogatepass")


class MyStr(str):
    pass


@pytest.mark.parametrize("text, width", [
    ("", 1), ("plain", 1), ("caf\xe9", 1), ("\u20ac uro", 2), ("\ufeffbom", 2),
    ("g\U0001F600", 4), (MyStr("sub"), 1),
])
def test_string_described_in_place_and_rebuilt(native, text, width):
    record = describe(native, text)
    assert (record.length, record.width) == (len(text), width)
    assert read_described(record) == text
    rebuilt = rebuild(native, read_described(record))
    assert rebuilt == text and type(rebuilt) is str


def test_string_none_keeps_other_fields(native):
    record = describe(native, None)
    assert (record.length, record.width, record.data) == (-1, 98, None)


def test_string_refused(native):
    function = bind(native, "fn_conv_py_string_to_clr_string", [ctypes.py_object, ctypes.POINTER(StringArg)])
    with pytest.raises(TypeError) as raised:
        function(b"bytes", ctypes.byref(StringArg()))
    assert str(raised.value) == "can't build String from 'bytes'"


def test_read_string_callback(native):
    read = bind(native, "fn_read_py_string", [ctypes.py_object, ctypes.POINTER(StringArg)])
    record = StringArg()
    assert read("\u0100x", ctypes.byref(record)) == 1
    assert (record.length, record.width, read_described(record)) == (2, 2, "\u0100x")


def test_managed_text_keeps_bom_and_rejects_lone_surrogate(native):
    assert rebuild(native, "\ufeffa") == "\ufeffa"
    with pytest.raises(LookupError):
        rebuild(native, "a\ud800b")


@needs_unraisable_hook
def test_unraisable_builder(native):
    build = bind(native, "fn_conv_clr_string_to_py_unraisable", [ctypes.c_void_p, ctypes.c_int32],
                 ctypes.c_void_p)
    good = ctypes.create_string_buffer("ok".encode("utf-16-le"))
    bad = ctypes.create_string_buffer("\ud800".encode("utf-16-le", "surrogatepass"))
    seen = []
    previous, sys.unraisablehook = sys.unraisablehook, recorder(seen)
    try:
        assert build(ctypes.addressof(bad), 1) is None
        address = build(ctypes.addressof(good), 2)
    finally:
        sys.unraisablehook = previous
    assert len(seen) == 1 and seen[0].exc_type is LookupError
    assert seen[0].object == "FormatCallbackException"
    # The good text is a new reference handed to us: take it over.
    text = ctypes.cast(address, ctypes.py_object).value
    ctypes.pythonapi.Py_DecRef(ctypes.py_object(text))
    assert text == "ok"


class Fspath:
    def __fspath__(self):
        return "/tmp/from-fspath"


@pytest.mark.parametrize("value, expected, temporary", [
    ("/plain", "/plain", False),
    (pathlib.PurePosixPath("/a/b"), "/a/b", True),
    (Fspath(), "/tmp/from-fspath", True),
    (b"/raw/bytes", "/raw/bytes", True),
])
def test_path_arguments(native, value, expected, temporary):
    function = bind(native, "fn_conv_py_strorpath_to_clr_string", [ctypes.py_object, ctypes.POINTER(EphStrArg)])
    record = EphStrArg()
    assert function(value, ctypes.byref(record)) == 1
    assert read_described(record.arg) == expected
    assert bool(record.temporary) is temporary
    if temporary:
        held = ctypes.cast(record.temporary, ctypes.py_object).value
        assert held == expected
        ctypes.pythonapi.Py_DecRef(ctypes.py_object(held))


def test_path_none_and_refusal(native):
    function = bind(native, "fn_conv_py_strorpath_to_clr_string", [ctypes.py_object, ctypes.POINTER(EphStrArg)])
    record = EphStrArg()
    assert function(None, ctypes.byref(record)) == 1
    assert (record.arg.length, record.temporary) == (-1, None)
    with pytest.raises(TypeError) as raised:
        function(3, ctypes.byref(record))
    assert str(raised.value) == "expected str, bytes or os.PathLike object, not int"
    assert record.temporary is None


# ---------------------------------------------------------------------------
# Characters

def test_char_round_trip(native):
    convert = bind(native, "fn_conv_py_string_to_clr_char", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint16)])
    write = bind(native, "fn_write_py_char", [ctypes.c_uint16], ctypes.py_object)
    back = bind(native, "fn_conv_clr_char_to_py_string", [ctypes.c_uint16], ctypes.py_object)
    for text in ("A", "\xe9", "\u20ac", MyStr("z")):
        out = ctypes.c_uint16()
        assert convert(text, ctypes.byref(out)) == 1
        assert out.value == ord(text)
        assert write(out.value) == text and back(out.value) == text
    with pytest.raises(LookupError):
        write(0xD800)


@pytest.mark.parametrize("value, error, text", [
    ("", TypeError, "string must contain one UTF-16 code unit"),
    ("ab", TypeError, "string must contain one UTF-16 code unit"),
    ("\U0001F600", TypeError, "string must contain one UTF-16 code unit"),
    (65, TypeError, "can't build Char from 'int'"),
    ("\ud800", UnicodeEncodeError, None),
])
def test_char_errors(native, value, error, text):
    convert = bind(native, "fn_conv_py_string_to_clr_char", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint16)])
    with pytest.raises(error) as raised:
        convert(value, ctypes.byref(ctypes.c_uint16()))
    if text is not None:
        assert str(raised.value) == text


def test_unicode_bytes_for_managed_code(native):
    function = bind(native, "fn_clbk_ucol_get_unicode_bytes",
                    [ctypes.py_object, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_int32),
                     ctypes.POINTER(ctypes.c_void_p)])
    holder, count, units = ctypes.c_void_p(), ctypes.c_int32(), ctypes.c_void_p()
    assert function("h\U0001F600", ctypes.byref(holder), ctypes.byref(count), ctypes.byref(units)) == 1
    encoded = ctypes.cast(holder, ctypes.py_object).value
    ctypes.pythonapi.Py_DecRef(ctypes.py_object(encoded))  # the reference handed over
    assert count.value == 3
    assert ctypes.string_at(units, 6).decode("utf-16-le") == "h\U0001F600"
    assert sys.getrefcount(encoded) == 2  # only our local name is left
    with pytest.raises(TypeError) as raised:
        function(b"x", ctypes.byref(holder), ctypes.byref(count), ctypes.byref(units))
    assert str(raised.value) == "can't build Char from 'bytes'"


# ---------------------------------------------------------------------------
# Byte arrays

def convert_bytes(native, value):
    function = bind(native, "fn_conv_py_bytes_to_clr_bytes_value",
                    [ctypes.py_object, ctypes.c_void_p, ctypes.POINTER(BytesArg)])
    release = bind(native, "fn_release_py_buffer", [ctypes.c_void_p], None)
    view = (ctypes.c_byte * 80)()
    record = BytesArg(0, -1, None)
    try:
        status = function(value, ctypes.addressof(view), ctypes.byref(record))
        data = ctypes.string_at(record.data, record.length) if status and record.length >= 0 else None
        return status, record.held, record.length, data
    finally:
        if record.held:
            release(ctypes.addressof(view))


@pytest.mark.parametrize("value, expected", [
    (b"abc", b"abc"),
    (bytearray(b"\x00\xff"), b"\x00\xff"),
    (memoryview(b"0123456789")[2:5], b"234"),
    (array.array("i", [1]), b"\x01\x00\x00\x00"),
    (b"", b""),
])
def test_bytes_accepted(native, value, expected):
    assert convert_bytes(native, value) == (1, 1, len(expected), expected)


def test_bytes_none(native):
    assert convert_bytes(native, None) == (1, 0, -1, None)


def released_view():
    view = memoryview(b"gone")
    view.release()
    return view


@pytest.mark.parametrize("value, error, text, held", [
    ("text", TypeError, "can't build byte[] from 'str'", 0),
    # A simple view is asked for, which a strided view cannot give.
    (memoryview(b"0123456789")[::2], BufferError, "can't get internal buffer", 0),
    (released_view(), BufferError, "can't get internal buffer", 0),
])
def test_bytes_errors(native, value, error, text, held):
    function = bind(native, "fn_conv_py_bytes_to_clr_bytes",
                    [ctypes.py_object, ctypes.POINTER(BytesArgBuilder)])
    release = bind(native, "fn_release_py_buffer", [ctypes.c_void_p], None)
    builder = BytesArgBuilder()
    builder.info = BytesArg(0, -1, None)
    with pytest.raises(error) as raised:
        function(value, ctypes.byref(builder))
    assert str(raised.value) == text
    assert builder.info.held == held
    if held:
        release(ctypes.addressof(builder.view))


def test_bytes_too_long(native):
    import mmap

    huge = mmap.mmap(-1, 2 ** 31)  # address space only, never touched
    try:
        view = (ctypes.c_byte * 80)()
        record = BytesArg(0, -1, None)
        read = bind(native, "fn_read_py_buffer", [ctypes.py_object, ctypes.c_void_p, ctypes.POINTER(BytesArg)])
        with pytest.raises(BufferError) as raised:
            read(huge, ctypes.addressof(view), ctypes.byref(record))
        assert str(raised.value) == "buffer is too long"
        assert (record.held, record.length) == (1, -1)
        bind(native, "fn_release_py_buffer", [ctypes.c_void_p], None)(ctypes.addressof(view))
    finally:
        huge.close()  # fails with BufferError if the view were still held


def test_bytes_view_released(native):
    """The exporter stays locked while the view is held, and is freed after release."""
    data = bytearray(b"xyz")
    size = bind(native, "fn_get_sizeof_py_byffer", [], ctypes.c_int32)()
    assert size == 80
    view = (ctypes.c_byte * size)(*([1] * size))
    bind(native, "fn_create_py_byffer", [ctypes.c_void_p], None)(ctypes.addressof(view))
    assert bytes(view) == bytes(80)
    read = bind(native, "fn_read_py_buffer_view", [ctypes.py_object, ctypes.c_void_p, ctypes.POINTER(BytesArg)])
    record = BytesArg(0, -1, None)
    before = sys.getrefcount(data)
    assert read(data, ctypes.addressof(view), ctypes.byref(record)) == 1
    assert (record.held, record.length) == (1, 3)
    assert sys.getrefcount(data) == before + 1
    with pytest.raises(BufferError):
        data.append(0)  # resizing is refused while exported
    bind(native, "fn_release_py_buffer", [ctypes.c_void_p], None)(ctypes.addressof(view))
    assert sys.getrefcount(data) == before
    data.append(0)


def test_managed_bytes_come_back_as_bytearray(native):
    build = bind(native, "fn_conv_clr_bytes_to_py_bytes", [ctypes.c_char_p, ctypes.c_int32], ctypes.py_object)
    result = build(b"\x01\x02\x03", 3)
    assert type(result) is bytearray and result == bytearray(b"\x01\x02\x03")
    assert build(None, 0) == bytearray()
