// Python timedelta objects and managed TimeSpan ticks.
#include "timespan_arg_builder.h"

#include "py_datetime_api.h"

bool TimeSpanArgBuilder::to_ticks(int64_t* ticks) const {
    int64_t whole_days = days;
    int64_t whole_seconds = seconds;
    int64_t micros = microseconds;
    if (whole_days < 0) {
        // Bring the positive seconds and microseconds of a negative delta
        // onto the sign of the days.
        whole_days += 1;
        const int64_t rest = whole_seconds * 1000000 + micros - 86400000000LL;
        whole_seconds = rest / 1000000;
        micros = rest % 1000000;
    }
    const int64_t total_seconds = whole_days * 86400 + whole_seconds;
    constexpr int64_t kMaxSeconds = 922337203685LL;
    constexpr int64_t kMaxMicros = 477580;
    if (total_seconds < -kMaxSeconds || total_seconds > kMaxSeconds)
        return false;
    if ((total_seconds == kMaxSeconds || total_seconds == -kMaxSeconds) &&
        (micros < -kMaxMicros || micros > kMaxMicros))
        return false;
    *ticks = (total_seconds * 1000000 + micros) * kTicksPerMicrosecond;
    return true;
}

void TimeSpanArgBuilder::from_ticks(int64_t ticks) {
    days = static_cast<int32_t>(ticks / kTicksPerDay);
    seconds = static_cast<int32_t>(ticks / kTicksPerSecond - static_cast<int64_t>(days) * 86400);
    microseconds = static_cast<int32_t>(ticks / kTicksPerMicrosecond -
                                        (ticks / kTicksPerSecond) * 1000000);
}

void copy_py_datetimedelta(PyObject* delta, TimeSpanArgBuilder* builder) {
    builder->days = PyDateTime_DELTA_GET_DAYS(delta);
    builder->seconds = PyDateTime_DELTA_GET_SECONDS(delta);
    builder->microseconds = PyDateTime_DELTA_GET_MICROSECONDS(delta);
}

extern "C" int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* delta, int64_t* ticks) {
    TimeSpanArgBuilder builder;
    copy_py_datetimedelta(delta, &builder);
    if (!builder.to_ticks(ticks)) {
        PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net TimeSpan");
        return 0;
    }
    return 1;
}

extern "C" int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* object, int64_t* ticks) {
    if (!datetime_api_ready())
        return 0;
    if (!PyDelta_Check(object)) {
        return fn_refuse("can't build TimeSpan from '%s'", nullptr, object);
    }
    return fn_conv_py_datetimedelta_to_clr_timespan_value(object, ticks);
}

extern "C" int fn_read_py_datetimedelta(PyObject* delta, int64_t* ticks) {
    return fn_conv_py_datetimedelta_to_clr_timespan(delta, ticks);
}

extern "C" PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks) {
    if (!datetime_api_ready())
        return nullptr;
    const TimeSpanArgBuilder builder(ticks);
    return PyDelta_FromDSU(builder.days, builder.seconds, builder.microseconds);
}

extern "C" PyObject* fn_write_py_datetimedelta(int64_t ticks) {
    return fn_conv_clr_timespan_to_py_datetimedelta(ticks);
}

extern "C" PyObject* fn_write_py_timezone(const char16_t* units, int32_t count,
                                          int64_t offset_ticks) {
    PyObject* offset = fn_conv_clr_timespan_to_py_datetimedelta(offset_ticks);
    if (offset == nullptr)
        return nullptr;
    // No name (count -1) builds the zone without one: timezone() itself
    // refuses None for its name.
    PyObject* name = nullptr;
    if (count != -1) {
        name = fn_conv_clr_string_to_py_string(units, count);
        if (name == nullptr) {
            Py_DECREF(offset);
            return nullptr;
        }
    }
    PyObject* zone = name != nullptr ? PyTimeZone_FromOffsetAndName(offset, name)
                                     : PyTimeZone_FromOffset(offset);
    Py_XDECREF(name);
    Py_DECREF(offset);
    return zone;
}
