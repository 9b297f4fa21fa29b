// Python date, time and datetime objects and managed DateTime and
// DateTimeOffset values.
#include "datetime_arg_builder.h"

#include "py_datetime_api.h"
#include "timespan_arg_builder.h"

namespace {

// Days before each month, in common and in leap years.
constexpr int32_t kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Century years are leap years only when divisible by 400: 2000 and 2024 are, 1900 is not.
bool is_leap(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t time_of_day_ticks(const DateTimeArgBuilder& b) {
    // A second of 60 counts as 59, so 23:59:60 gives the ticks of 23:59:59 and does not spill into
    // the next day.
    const int32_t second = b.second == 60 ? 59 : b.second;
    return b.hour * kTicksPerHour + b.minute * kTicksPerMinute + second * kTicksPerSecond +
           b.microsecond * kTicksPerMicrosecond;
}

// Packs the kind into the two highest bits, above the ticks, which must be non-negative and below
// 2^62. Kind 1 sets bit 62; kind 2 sets bit 63 and so makes the signed value negative. The shift
// is done unsigned for that reason.
int64_t with_kind(int64_t ticks, int32_t kind) {
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) |
                                (static_cast<uint64_t>(kind & 3) << 62));
}

// Filled by the first successful call of fn_get_datetime_capi and reused afterwards.
PyDateTime_CAPI* g_datetime_api = nullptr;

void raise_datetime_overflow() {
    PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net DateTime");
}

// The UTC offset of a datetime or time: 0 naive, 1 with `offset` set, -1 on
// error. An offset is what a time zone can have, less than a day either way
// (a subclass's own utcoffset() may answer any timedelta): the conversions'
// arithmetic relies on it.
int read_utc_offset(PyObject* object, int64_t* offset) {
    // An object without a tzinfo is answered here without calling utcoffset(). `offset` is written
    // only once a timedelta has been converted, so callers start it at zero.
    PyObject* tzinfo = PyObject_GetAttr(object, PyWrpIdDateTime_Tzinfo);
    if (tzinfo == nullptr)
        return -1;
    const bool naive = tzinfo == Py_None;
    Py_DECREF(tzinfo);
    if (naive)
        return 0;
    PyObject* delta = PyObject_CallMethodNoArgs(object, PyWrpIdDateTime_UtcOffset);
    if (delta == nullptr)
        return -1;
    int status = 0;
    // A time zone may decline to give an offset by returning None, as some do for a bare time. The
    // object then counts as naive.
    if (delta == Py_None) {
        status = 0;
    } else if (PyDelta_Check(delta)) {
        TimeSpanArgBuilder span;
        copy_py_datetimedelta(delta, &span);
        // The conversion must succeed before the offset is read. Both limits are exclusive, so
        // exactly 24 hours is refused in either direction.
        if (span.to_ticks(offset) && *offset > -kTicksPerDay && *offset < kTicksPerDay) {
            status = 1;
        } else {
            PyErr_SetString(PyExc_OverflowError, "value too large or too small utc offset");
            status = -1;
        }
    } else {
        PyErr_SetString(PyExc_TypeError, "instance utcoffset() return wrong value");
        status = -1;
    }
    // Every branch above sets a status instead of returning, so the delta is released in this one
    // place.
    Py_DECREF(delta);
    return status;
}

}  // namespace

void* fn_get_datetime_capi() {
    // A failed import leaves the pointer null with the error set, and the next call tries again.
    if (g_datetime_api == nullptr)
        g_datetime_api =
            static_cast<PyDateTime_CAPI*>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    return g_datetime_api;
}

// ---------------------------------------------------------------------------
// DateTimeArgBuilder

bool DateTimeArgBuilder::to_ticks_non_kind(int64_t* ticks) const {
    // The month has to be checked before it is used as an index into the table below.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return false;
    const int32_t* before = kDaysBefore[is_leap(year) ? 1 : 0];
    // The length of a month is the difference between neighbouring entries: February in a leap
    // year is 60 - 31 = 29. December uses the thirteenth entry.
    if (day < 1 || day > before[month] - before[month - 1])
        return false;
    const int64_t y = year - 1;
    // Counts the days since 1 January of year 1, with the leap days of the completed years. For 1
    // March 2000, y is 1999: 729635 + 499 - 19 + 4 + 60 + 1 - 1 = 730179.
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + before[month - 1] + day - 1;
    const int64_t result = days * kTicksPerDay + time_of_day_ticks(*this);
    // The output is written only after this last range check, so a refused value leaves it
    // untouched.
    if (result < 0 || result > kDateTimeMaxTicks)
        return false;
    *ticks = result;
    return true;
}

bool DateTimeArgBuilder::to_ticks(int64_t* value) const {
    int64_t ticks = 0;
    if (!to_ticks_non_kind(&ticks))
        return false;
    *value = with_kind(ticks, kind);
    return true;
}

bool DateTimeArgBuilder::to_utc_ticks(int64_t offset, int64_t* value) const {
    int64_t ticks = 0;
    if (!to_ticks_non_kind(&ticks))
        return false;
    // Ticks take at most 62 bits: with an offset of less than a day either
    // way, refused before the difference otherwise, it cannot overflow.
    if (offset <= -kTicksPerDay || offset >= kTicksPerDay)
        return false;
    // UTC is the clock time minus the offset. Near the limits this can leave the range: 01:00 on
    // the first day of year 1 at +02:00 would be negative and is refused.
    const int64_t utc = ticks - offset;
    if (utc < 0 || utc > kDateTimeMaxTicks)
        return false;
    *value = with_kind(utc, kind);
    return true;
}

void DateTimeArgBuilder::to_time_ticks(int64_t offset, int64_t* value) const {
    // A time has no date to carry into, so the result wraps around midnight. For 01:00 at +02:00
    // the difference is -1 hour; the C++ remainder keeps the sign, and adding a day gives 23:00.
    int64_t ticks = (time_of_day_ticks(*this) - offset % kTicksPerDay) % kTicksPerDay;
    if (ticks < 0)
        ticks += kTicksPerDay;
    *value = with_kind(ticks, kind);
}

void DateTimeArgBuilder::from_ticks(int64_t value) {
    const uint64_t raw = static_cast<uint64_t>(value);
    // The two highest bits hold the kind, and the mask below strips them from the ticks. The shift
    // is unsigned, so the kind comes out as 0 to 3 even for a negative input.
    kind = static_cast<int32_t>(raw >> 62);
    const int64_t ticks = static_cast<int64_t>(raw & kDateTimeTicksMask);
    int64_t n = ticks / kTicksPerDay;
    // Undoes the day count of to_ticks_non_kind by taking out whole cycles of 400 years (146097
    // days), 100 years (36524), 4 years (1461) and single years, leaving in `n` the zero-based day
    // of the year.
    const int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The last day of a 400-year cycle is day 146096, and dividing by 36524 gives 4. Holding it at
    // 3 keeps 31 December in the cycle's final year.
    if (y100 == 4)
        y100 = 3;
    n -= y100 * 36524;
    const int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    // The same happens on the last day of a four-year cycle: 1460 / 365 is 4, but the day still
    // belongs to the fourth year, which has 366 days.
    if (y1 == 4)
        y1 = 3;
    n -= y1 * 365;
    year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int32_t* before = kDaysBefore[is_leap(year) ? 1 : 0];
    int32_t m = 1;
    // `before[m]` is the zero-based day on which month m + 1 starts. In a common year day 59
    // passes 31 and 59 but not 90, which gives month 3 and, below, day 1.
    while (m < 12 && n >= before[m])
        ++m;
    month = m;
    day = static_cast<int32_t>(n - before[m - 1] + 1);
    hour = static_cast<int32_t>(ticks / kTicksPerHour % 24);
    minute = static_cast<int32_t>(ticks / kTicksPerMinute % 60);
    second = static_cast<int32_t>(ticks / kTicksPerSecond % 60);
    // Ticks that do not fill a whole microsecond are dropped, as Python's types hold nothing
    // finer.
    microsecond = static_cast<int32_t>(ticks / kTicksPerMicrosecond % 1000000);
}

// The accessor macros read the object's memory without a type check, so the argument must be a
// date or a subclass. That includes datetime, and copy_py_datetime relies on it.
void copy_py_date(PyObject* date, DateTimeArgBuilder* builder) {
    builder->year = PyDateTime_GET_YEAR(date);
    builder->month = PyDateTime_GET_MONTH(date);
    builder->day = PyDateTime_GET_DAY(date);
}

void copy_py_time(PyObject* time, DateTimeArgBuilder* builder) {
    // A time object has a different layout from a datetime, so it needs the TIME accessors here
    // and not the DATE ones used in copy_py_datetime.
    builder->hour = PyDateTime_TIME_GET_HOUR(time);
    builder->minute = PyDateTime_TIME_GET_MINUTE(time);
    builder->second = PyDateTime_TIME_GET_SECOND(time);
    builder->microsecond = PyDateTime_TIME_GET_MICROSECOND(time);
}

void copy_py_datetime(PyObject* datetime, DateTimeArgBuilder* builder) {
    copy_py_date(datetime, builder);
    builder->hour = PyDateTime_DATE_GET_HOUR(datetime);
    builder->minute = PyDateTime_DATE_GET_MINUTE(datetime);
    builder->second = PyDateTime_DATE_GET_SECOND(datetime);
    builder->microsecond = PyDateTime_DATE_GET_MICROSECOND(datetime);
}

// ---------------------------------------------------------------------------
// DateTime from Python

extern "C" int fn_conv_py_date_to_clr_datetime(PyObject* date, int64_t* value) {
    DateTimeArgBuilder builder;
    // Only year, month and day are copied. The time of day and the kind keep the values the
    // builder starts with.
    copy_py_date(date, &builder);
    if (!builder.to_ticks(value)) {
        raise_datetime_overflow();
        return 0;
    }
    return 1;
}

namespace {

// Reads the UTC offset of a datetime or time, then copies its fields with
// `copy`: 0 naive, 1 with `offset` set, -1 on error (nothing copied).
int read_fields(PyObject* object, void (*copy)(PyObject*, DateTimeArgBuilder*),
                DateTimeArgBuilder* builder, int64_t* offset) {
    // The offset comes first because utcoffset() may run Python code and fail.
    const int aware = read_utc_offset(object, offset);
    if (aware >= 0)
        copy(object, builder);
    return aware;
}

// A DateTimeOffset needs a zone: false with ValueError `message` when naive.
bool require_zone(int aware, const char* message) {
    // An error status of -1 passes this test too, so callers check for a negative value
    // beforehand.
    if (aware != 0)
        return true;
    PyErr_SetString(PyExc_ValueError, message);
    return false;
}

// What a read callback answers: 1 naive, 2 with the offset in slots[1].
int vers_slots(int aware, int64_t offset, int64_t* slots) {
    if (aware == 0)
        return 1;
    // slots[0] belongs to the caller, which stores the ticks there before calling this.
    slots[1] = offset;
    return 2;
}

}  // namespace

extern "C" int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* datetime, int64_t* value) {
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(datetime, copy_py_datetime, &builder, &offset);
    if (aware < 0)
        return 0;
    // The status matches .NET's DateTimeKind: 0 is Unspecified for a naive value, 1 is Utc for an
    // aware one. An aware 12:00 at +02:00 is therefore stored as 10:00 with kind Utc.
    builder.kind = aware;
    const bool valid = aware ? builder.to_utc_ticks(offset, value) : builder.to_ticks(value);
    if (!valid) {
        raise_datetime_overflow();
        return 0;
    }
    return 1;
}

extern "C" int fn_conv_py_time_to_clr_datetime(PyObject* time, int64_t* value) {
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(time, copy_py_time, &builder, &offset);
    if (aware < 0)
        return 0;
    builder.kind = aware;
    // No range error is possible here, because to_time_ticks wraps within one day. An aware time
    // is shifted to UTC, a naive one keeps its clock value.
    builder.to_time_ticks(aware ? offset : 0, value);
    return 1;
}

extern "C" int fn_conv_py_datetime_to_clr_datetime(PyObject* object, int64_t* value) {
    if (!datetime_api_ready())
        return 0;
    // datetime first: it is a subclass of date.
    if (PyDateTime_Check(object))
        return fn_conv_py_datetime_ex_to_clr_datetime(object, value);
    if (PyDate_Check(object))
        return fn_conv_py_date_to_clr_datetime(object, value);
    if (PyTime_Check(object))
        return fn_conv_py_time_to_clr_datetime(object, value);
    return fn_refuse("can't build DateTime from '%s'", nullptr, object);
}

// ---------------------------------------------------------------------------
// DateTimeOffset from Python: the clock time (not converted) and its offset.

extern "C" int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* datetime,
                                                            PyDateTimeOffsetArg* record) {
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(datetime, copy_py_datetime, &builder, &offset);
    if (aware < 0 ||
        !require_zone(aware, "The tzinfo property of a given datetime should not be None"))
        return 0;
    // On failure nothing has been written to the record, because to_ticks_non_kind stores its
    // result only on success and the offset follows afterwards.
    if (!builder.to_ticks_non_kind(&record->ticks)) {
        PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net DateTimeOffSet");
        return 0;
    }
    record->offset = offset;
    return 1;
}

extern "C" int fn_conv_py_time_to_clr_datetimeoffset(PyObject* time, PyDateTimeOffsetArg* record) {
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(time, copy_py_time, &builder, &offset);
    if (aware < 0 || !require_zone(aware, "The tzinfo property of a given time should not be None"))
        return 0;
    // The zero offset leaves the clock time unshifted; the real offset travels separately in the
    // record.
    builder.to_time_ticks(0, &record->ticks);
    record->offset = offset;
    return 1;
}

extern "C" int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* object,
                                                         PyDateTimeOffsetArg* record) {
    if (!datetime_api_ready())
        return 0;
    // A plain date matches neither test and is refused, since it has no time zone to supply the
    // offset.
    if (PyDateTime_Check(object))
        return fn_conv_py_datetime_ex_to_clr_datetimeoffset(object, record);
    if (PyTime_Check(object))
        return fn_conv_py_time_to_clr_datetimeoffset(object, record);
    return fn_refuse("can't build DateTime from '%s'", nullptr, object);
}

// ---------------------------------------------------------------------------
// Read callbacks

extern "C" int fn_read_py_vers_date(PyObject* date, int64_t* value) {
    // Makes the datetime API available before the field macros are used. The object's type is not
    // tested, so the caller must pass a date.
    if (!datetime_api_ready())
        return 0;
    return fn_conv_py_date_to_clr_datetime(date, value);
}

extern "C" int fn_read_py_vers_datetime(PyObject* datetime, int64_t* slots) {
    if (!datetime_api_ready())
        return 0;
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(datetime, copy_py_datetime, &builder, &offset);
    if (aware < 0)
        return 0;
    // Unlike the DateTime conversion above, an aware value is not shifted to UTC. slots[0]
    // receives the clock time, and the return value tells the caller whether slots[1] holds an
    // offset.
    if (!builder.to_ticks(&slots[0])) {
        PyErr_SetString(PyExc_OverflowError,
                        aware ? "value too large or too small for .Net DateTimeOffSet"
                              : "value too large or too small for .Net DateTime");
        return 0;
    }
    return vers_slots(aware, offset, slots);
}

extern "C" int fn_read_py_vers_time(PyObject* time, int64_t* slots) {
    if (!datetime_api_ready())
        return 0;
    int64_t offset = 0;
    DateTimeArgBuilder builder;
    const int aware = read_fields(time, copy_py_time, &builder, &offset);
    if (aware < 0)
        return 0;
    builder.to_time_ticks(0, &slots[0]);
    return vers_slots(aware, offset, slots);
}

// ---------------------------------------------------------------------------
// DateTime to Python

namespace {

// A datetime of the builder's fields in `zone` (a borrowed tzinfo or None;
// null when the zone could not be had, with the error).
PyObject* make_datetime(const DateTimeArgBuilder& b, PyObject* zone) {
    // Passing a null zone on keeps the error that is already set.
    if (zone == nullptr)
        return nullptr;
    return PyDateTimeAPI->DateTime_FromDateAndTime(b.year, b.month, b.day, b.hour, b.minute,
                                                   b.second, b.microsecond, zone,
                                                   PyDateTimeAPI->DateTimeType);
}

// A datetime of the builder's fields in a fixed-offset zone.
PyObject* make_datetime_with_offset(const DateTimeArgBuilder& b, int64_t offset_ticks) {
    PyObject* offset = fn_conv_clr_timespan_to_py_datetimedelta(offset_ticks);
    if (offset == nullptr)
        return nullptr;
    // Python accepts only offsets strictly between -24 and 24 hours and raises ValueError for
    // others, which arrives here as a null zone.
    PyObject* zone = PyTimeZone_FromOffset(offset);
    Py_DECREF(offset);
    if (zone == nullptr)
        return nullptr;
    PyObject* result = make_datetime(b, zone);
    // The datetime keeps its own reference to the zone, so the local one is released whether or
    // not the call succeeded.
    Py_DECREF(zone);
    return result;
}

}  // namespace

extern "C" PyObject* fn_conv_clr_datetime_to_py_datetime(int64_t value, int64_t offset) {
    if (!datetime_api_ready())
        return nullptr;
    const DateTimeArgBuilder builder(value);
    // `offset` matters only in the default branch. A value of kind 0 becomes a naive datetime,
    // kind 1 uses Python's UTC object, and kinds 2 and 3 get a fixed zone built from the offset.
    switch (builder.kind) {
    case 0:
        return make_datetime(builder, Py_None);
    case 1:
        return make_datetime(builder, PyDateTime_TimeZone_UTC);
    default:
        return make_datetime_with_offset(builder, offset);
    }
}

extern "C" PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(int64_t ticks, int64_t offset) {
    if (!datetime_api_ready())
        return nullptr;
    DateTimeArgBuilder builder(ticks);
    // The kind plays no part here: the ticks are the clock time, and the zone comes from `offset`
    // alone.
    return make_datetime_with_offset(builder, offset);
}

extern "C" PyObject* fn_write_py_date_time(int64_t value, int64_t offset) {
    return fn_conv_clr_datetime_to_py_datetime(value, offset);
}

extern "C" PyObject* fn_write_py_date_time_offset(int64_t ticks, int64_t offset) {
    return fn_conv_clr_datetimeoffset_to_py_datetime(ticks, offset);
}
