"""Date, time and time-span conversion between Python and managed ticks."""
import ctypes
import datetime as dt

import pytest

from native_calls import bind

UTC = dt.timezone.utc
PLUS1 = dt.timezone(dt.timedelta(hours=1))
MINUS1 = dt.timezone(dt.timedelta(hours=-1))
PLUS2 = dt.timezone(dt.timedelta(hours=2))
DAY = 864000000000
HOUR = 36000000000
MAX_TICKS = 3155378975999999999
KIND_UTC = 1 << 62
KIND_LOCAL = 2 << 62
Slots = ctypes.c_int64 * 2


class OffsetRecord(ctypes.Structure):
    _fields_ = [("ticks", ctypes.c_int64), ("offset", ctypes.c_int64)]


def ticks_of(value):
    """Reference ticks of a naive datetime since 0001-01-01."""
    delta = value - dt.datetime(1, 1, 1)
    return (delta.days * 86400 + delta.seconds) * 10000000 + delta.microseconds * 10


def to_datetime(native, value):
    out = ctypes.c_uint64(0)
    function = bind(native, "fn_conv_py_datetime_to_clr_datetime", [ctypes.py_object, ctypes.POINTER(ctypes.c_uint64)])
    assert function(value, ctypes.byref(out)) == 1
    return out.value


class BadOffset(dt.tzinfo):
    def __init__(self, answer):
        self.answer = answer

    def utcoffset(self, _):
        if isinstance(self.answer, Exception):
            # A new error each time: raising the one given would chain every
            # call's traceback onto it, and through the frame's datetime
            # (which the cycle collector does not see) it would hold itself.
            raise type(self.answer)(*self.answer.args)
        return self.answer


class Lying:
    """A datetime or time whose own utcoffset() answers what the test asks."""

    def __new__(cls, *args, answer, **kwargs):
        self = super().__new__(cls, *args, **kwargs)
        self.answer = answer
        return self

    def utcoffset(self):
        return self.answer


class LyingDateTime(Lying, dt.datetime):
    pass


class LyingTime(Lying, dt.time):
    pass


class MyDate(dt.date):
    pass


LAST = dt.datetime(9999, 12, 31, 23, 59, 59, 999999)


@pytest.mark.parametrize("value, expected", [
    (LAST, 3155378975999999990),
    (LAST.replace(tzinfo=PLUS1), (3155378975999999990 - HOUR) | KIND_UTC),
    (dt.datetime(1, 1, 1), 0),
    (dt.datetime(2000, 2, 29, 12, 30, 15, 5), ticks_of(dt.datetime(2000, 2, 29, 12, 30, 15, 5))),
    (dt.datetime(1900, 3, 1), ticks_of(dt.datetime(1900, 3, 1))),
    (dt.datetime(2024, 12, 31, 23, 0, tzinfo=UTC), ticks_of(dt.datetime(2024, 12, 31, 23)) | KIND_UTC),
    (dt.datetime(2020, 1, 1, tzinfo=BadOffset(None)), ticks_of(dt.datetime(2020, 1, 1))),
    (dt.date(2021, 7, 4), ticks_of(dt.datetime(2021, 7, 4))),
    (MyDate(1600, 12, 31), ticks_of(dt.datetime(1600, 12, 31))),
    (dt.time(13, 5, 7, 11), ticks_of(dt.datetime(1, 1, 1, 13, 5, 7, 11))),
    (dt.time(1, 0, tzinfo=PLUS2), 23 * HOUR | KIND_UTC),
    (dt.time(23, 0, tzinfo=MINUS1), 0 | KIND_UTC),
    (dt.time(0, 0, tzinfo=dt.timezone(dt.timedelta(hours=-23, minutes=-59))),
     (23 * 60 + 59) * 600000000 | KIND_UTC),
])
def test_datetime_to_managed(native, value, expected):
    assert to_datetime(native, value) == expected


@pytest.mark.parametrize("value, error, text", [
    (LAST.replace(tzinfo=MINUS1), OverflowError, "value too large or too small for .Net DateTime"),
    (dt.datetime(1, 1, 1, 0, 30, tzinfo=PLUS1), OverflowError, "value too large or too small for .Net DateTime"),
    ("2020-01-01", TypeError, "can't build DateTime from 'str'"),
    (dt.timedelta(1), TypeError, "can't build DateTime from 'datetime.timedelta'"),
    (LyingDateTime(2020, 1, 1, tzinfo=UTC, answer=5), TypeError, "instance utcoffset() return wrong value"),
    (LyingDateTime(2020, 1, 1, tzinfo=UTC, answer=dt.timedelta.max), OverflowError,
     "value too large or too small utc offset"),
    (LyingDateTime(2020, 1, 1, tzinfo=UTC, answer=None), None, None),
    (dt.datetime(2020, 1, 1, tzinfo=BadOffset(KeyError("k"))), KeyError, "'k'"),
])
def test_datetime_errors(native, value, error, text):
    if error is None:  # a zone whose offset is None reads as naive
        assert to_datetime(native, value) == ticks_of(dt.datetime(2020, 1, 1))
        return
    with pytest.raises(error) as raised:
        to_datetime(native, value)
    assert str(raised.value) == text


# The largest offsets a TimeSpan holds and those of a day either way: no
# time zone has them (its offset is less than a day), so every conversion
# that reads an offset refuses them before any arithmetic.
TIMESPAN_LIMIT = dt.timedelta(days=10675199, seconds=10085, microseconds=477580)
JUST_INSIDE = dt.timedelta(hours=23, minutes=59, seconds=59, microseconds=999999)


def offset_conversions(native):
    """Each path that reads a UTC offset: (whether it takes a datetime or a
    time, a call answering the offset ticks it passed on)."""
    def converter(name, record_type, offset_of):
        function = bind(native, name, [ctypes.py_object, ctypes.POINTER(record_type)])

        def run(value):
            record = record_type()
            assert function(value, ctypes.byref(record)) == 1
            return offset_of(record)
        return run

    def reader(name):
        function = bind(native, name, [ctypes.py_object, Slots])

        def run(value):
            slots = Slots(-1, -1)
            assert function(value, slots) == 2
            return slots[1]
        return run

    datetime_utc = converter("fn_conv_py_datetime_to_clr_datetime", ctypes.c_uint64, lambda record: None)
    offset = converter("fn_conv_py_datetime_to_clr_datetimeoffset", OffsetRecord, lambda record: record.offset)
    return {
        "DateTime": (dt.datetime, datetime_utc),
        "DateTime-of-a-time": (dt.time, datetime_utc),
        "DateTimeOffset": (dt.datetime, offset),
        "DateTimeOffset-of-a-time": (dt.time, offset),
        "read-datetime": (dt.datetime, reader("fn_read_py_vers_datetime")),
        "read-time": (dt.time, reader("fn_read_py_vers_time")),
    }


def lying_value(kind, answer):
    if kind is dt.datetime:
        return LyingDateTime(2020, 6, 1, 12, tzinfo=UTC, answer=answer)
    return LyingTime(12, tzinfo=UTC, answer=answer)


@pytest.mark.parametrize("answer", [
    dt.timedelta(days=1), -dt.timedelta(days=1), dt.timedelta(days=2, microseconds=1), TIMESPAN_LIMIT,
    -TIMESPAN_LIMIT,
], ids=["day", "minus-day", "two-days", "timespan-max", "timespan-min"])
@pytest.mark.parametrize("path", ["DateTime", "DateTime-of-a-time", "DateTimeOffset", "DateTimeOffset-of-a-time",
                                  "read-datetime", "read-time"])
def test_an_offset_no_time_zone_can_have_is_refused(native, path, answer):
    kind, convert = offset_conversions(native)[path]
    with pytest.raises(OverflowError, match=r"^value too large or too small utc offset$"):
        convert(lying_value(kind, answer))


@pytest.mark.parametrize("answer", [JUST_INSIDE, -JUST_INSIDE], ids=["plus", "minus"])
@pytest.mark.parametrize("path", ["DateTimeOffset", "DateTimeOffset-of-a-time", "read-datetime", "read-time"])
def test_an_offset_just_inside_a_day_passes_on(native, path, answer):
    kind, convert = offset_conversions(native)[path]
    assert convert(lying_value(kind, answer)) == ((answer.days * 86400 + answer.seconds) * 1000000 + answer.microseconds) * 10


def test_the_last_second_with_the_smallest_timespan_offset(revuza):
    """The UTC ticks of 9999-12-31 23:59:59 less the smallest TimeSpan are
    beyond 64 bits: the offset is refused before they are worked out."""
    props = revuza.Presentation().document_properties
    value = LyingDateTime(9999, 12, 31, 23, 59, 59, tzinfo=UTC, answer=-TIMESPAN_LIMIT)
    with pytest.raises(OverflowError, match=r"^value too large or too small utc offset$"):
        props.created_time = value
    del props


def test_datetimeoffset(native):
    function = bind(native, "fn_conv_py_datetime_to_clr_datetimeoffset",
                    [ctypes.py_object, ctypes.POINTER(OffsetRecord)])
    record = OffsetRecord()
    assert function(dt.datetime(2020, 5, 6, 7, 8, tzinfo=MINUS1), ctypes.byref(record)) == 1
    assert (record.ticks, record.offset) == (ticks_of(dt.datetime(2020, 5, 6, 7, 8)), -HOUR)
    assert function(dt.time(1, 2, tzinfo=PLUS2), ctypes.byref(record)) == 1
    assert (record.ticks, record.offset) == (ticks_of(dt.datetime(1, 1, 1, 1, 2)), 2 * HOUR)
    for value, error, text in [
        (dt.datetime(2020, 1, 1), ValueError, "The tzinfo property of a given datetime should not be None"),
        (dt.time(1), ValueError, "The tzinfo property of a given time should not be None"),
        (dt.date(2020, 1, 1), TypeError, "can't build DateTime from 'datetime.date'"),
    ]:
        with pytest.raises(error) as raised:
            function(value, ctypes.byref(record))
        assert str(raised.value) == text


@pytest.mark.parametrize("value, expected", [
    (dt.timedelta(days=-1), -DAY),
    (dt.timedelta(microseconds=-1), -10),
    (dt.timedelta(days=-3, hours=5, microseconds=7), (-3 * 86400 + 5 * 3600) * 10000000 + 70),
    (dt.timedelta(days=10675199, seconds=10085, microseconds=477580), 9223372036854775800),
    (-dt.timedelta(days=10675199, seconds=10085, microseconds=477580), -9223372036854775800),
    (dt.timedelta(0), 0),
])
def test_timespan_to_managed(native, value, expected):
    out = ctypes.c_int64(1)
    for name in ("fn_conv_py_datetimedelta_to_clr_timespan", "fn_read_py_datetimedelta"):
        assert bind(native, name, [ctypes.py_object, ctypes.POINTER(ctypes.c_int64)])(value, ctypes.byref(out)) == 1
        assert out.value == expected


@pytest.mark.parametrize("value, error, text", [
    (dt.timedelta.max, OverflowError, "value too large or too small for .Net TimeSpan"),
    (dt.timedelta.min, OverflowError, "value too large or too small for .Net TimeSpan"),
    (dt.timedelta(days=10675199, seconds=10085, microseconds=477581), OverflowError,
     "value too large or too small for .Net TimeSpan"),
    (5, TypeError, "can't build TimeSpan from 'int'"),
])
def test_timespan_errors(native, value, error, text):
    function = bind(native, "fn_conv_py_datetimedelta_to_clr_timespan", [ctypes.py_object, ctypes.POINTER(ctypes.c_int64)])
    with pytest.raises(error) as raised:
        function(value, ctypes.byref(ctypes.c_int64()))
    assert str(raised.value) == text


@pytest.mark.parametrize("ticks, expected", [
    (-15, dt.timedelta(microseconds=-1)),
    (-DAY - 15, dt.timedelta(days=-1, microseconds=-1)),
    (DAY + 10 * 10000000 + 129, dt.timedelta(days=1, seconds=10, microseconds=12)),
    (2 ** 63 - 1, dt.timedelta(microseconds=(2 ** 63 - 1) // 10)),
    (-2 ** 63, -dt.timedelta(microseconds=2 ** 63 // 10)),
])
def test_timespan_from_managed(native, ticks, expected):
    for name in ("fn_conv_clr_timespan_to_py_datetimedelta", "fn_write_py_datetimedelta"):
        assert bind(native, name, [ctypes.c_int64], ctypes.py_object)(ticks) == expected


@pytest.mark.parametrize("value, offset, expected", [
    (3155378975999999999, 0, LAST),  # the 100-ns digit is dropped
    (ticks_of(dt.datetime(2001, 2, 3, 4, 5, 6, 7)), 0, dt.datetime(2001, 2, 3, 4, 5, 6, 7)),
    (ticks_of(dt.datetime(2000, 12, 31)) | KIND_UTC, 0, dt.datetime(2000, 12, 31, tzinfo=UTC)),
    (ticks_of(dt.datetime(1996, 2, 29, 1)) | KIND_LOCAL, -HOUR, dt.datetime(1996, 2, 29, 1, tzinfo=MINUS1)),
    (ticks_of(dt.datetime(2100, 3, 1)) | 3 << 62, 2 * HOUR, dt.datetime(2100, 3, 1, tzinfo=PLUS2)),
])
def test_datetime_from_managed(native, value, offset, expected):
    function = bind(native, "fn_write_py_date_time", [ctypes.c_uint64, ctypes.c_int64], ctypes.py_object)
    result = function(value, offset)
    assert result == expected and result.tzinfo == expected.tzinfo
    if expected.tzinfo is UTC:
        assert result.tzinfo is UTC


def test_datetime_round_trip_every_month_end(native):
    back = bind(native, "fn_conv_clr_datetime_to_py_datetime", [ctypes.c_uint64, ctypes.c_int64], ctypes.py_object)
    for year in (1, 4, 100, 400, 1900, 2000, 2023, 2024, 9999):
        for month in range(1, 13):
            first = dt.datetime(year, month, 1, 5, 6, 7, 8)
            last = (first.replace(day=28) + dt.timedelta(days=4)).replace(day=1) - dt.timedelta(days=1) \
                if (year, month) != (9999, 12) else dt.datetime(9999, 12, 31, 5, 6, 7, 8)
            for value in (first, last):
                assert back(to_datetime(native, value), 0) == value


def test_datetimeoffset_from_managed(native):
    for name in ("fn_conv_clr_datetimeoffset_to_py_datetime", "fn_write_py_date_time_offset"):
        function = bind(native, name, [ctypes.c_int64, ctypes.c_int64], ctypes.py_object)
        result = function(ticks_of(dt.datetime(2010, 10, 10, 10)), -HOUR)
        assert result == dt.datetime(2010, 10, 10, 10, tzinfo=MINUS1) and result.utcoffset() == -dt.timedelta(hours=1)
        with pytest.raises(ValueError):
            function(0, 24 * HOUR)


def test_read_callbacks(native):
    slots = Slots(-1, -1)
    read_datetime = bind(native, "fn_read_py_vers_datetime", [ctypes.py_object, Slots])
    assert read_datetime(dt.datetime(2000, 1, 2), slots) == 1
    assert list(slots) == [ticks_of(dt.datetime(2000, 1, 2)), -1]
    assert read_datetime(dt.datetime(2000, 1, 2, 3, tzinfo=PLUS1), slots) == 2
    assert list(slots) == [ticks_of(dt.datetime(2000, 1, 2, 3)), HOUR]
    read_time = bind(native, "fn_read_py_vers_time", [ctypes.py_object, Slots])
    slots = Slots(-1, -1)
    assert read_time(dt.time(4, 5), slots) == 1
    assert list(slots) == [ticks_of(dt.datetime(1, 1, 1, 4, 5)), -1]
    assert read_time(dt.time(4, 5, tzinfo=MINUS1), slots) == 2
    assert list(slots) == [ticks_of(dt.datetime(1, 1, 1, 4, 5)), -HOUR]
    out = ctypes.c_int64()
    read_date = bind(native, "fn_read_py_vers_date", [ctypes.py_object, ctypes.POINTER(ctypes.c_int64)])
    assert read_date(dt.date(1999, 12, 31), ctypes.byref(out)) == 1
    assert out.value == ticks_of(dt.datetime(1999, 12, 31))
    with pytest.raises(KeyError):
        read_datetime(dt.datetime(2000, 1, 1, tzinfo=BadOffset(KeyError())), slots)


@pytest.mark.parametrize("name, count, offset, expected", [
    (None, -1, HOUR, dt.timezone(dt.timedelta(hours=1))),
    ("CET", 3, HOUR, dt.timezone(dt.timedelta(hours=1), "CET")),
    ("", 0, -30 * 600000000, dt.timezone(dt.timedelta(minutes=-30), "")),
])
def test_write_timezone(native, name, count, offset, expected):
    function = bind(native, "fn_write_py_timezone", [ctypes.c_wchar_p, ctypes.c_int32, ctypes.c_int64],
                    ctypes.py_object)
    units = ctypes.create_string_buffer((name or "").encode("utf-16-le") + b"\0\0")
    function.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.c_int64]
    zone = function(ctypes.addressof(units), count, offset)
    assert zone == expected and zone.tzname(None) == expected.tzname(None)


def test_write_timezone_refused_offset(native):
    function = bind(native, "fn_write_py_timezone", [ctypes.c_void_p, ctypes.c_int32, ctypes.c_int64],
                    ctypes.py_object)
    with pytest.raises(ValueError):
        function(None, -1, DAY)
