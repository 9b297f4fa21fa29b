// Managed DateTime values and the fields of Python date, time and datetime.
#pragma once

#include <cstdint>

// Bits 0 to 61 of a managed DateTime hold the ticks since 0001-01-01, bits
// 62 and 63 the kind: 0 unspecified, 1 UTC, 2 local (3 is read as 2).
constexpr int64_t kDateTimeMaxTicks = 3155378975999999999LL;
constexpr uint64_t kDateTimeTicksMask = (1ULL << 62) - 1;

struct DateTimeArgBuilder {
    int32_t kind = 0;
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t microsecond = 0;

    DateTimeArgBuilder() = default;
    explicit DateTimeArgBuilder(int64_t value) { from_ticks(value); }

    // Ticks of the fields without the kind; false when the date is invalid
    // or beyond the last tick of 9999-12-31.
    bool to_ticks_non_kind(int64_t* ticks) const;
    // The same with the kind in bits 62 and 63.
    bool to_ticks(int64_t* value) const;
    // The ticks minus `offset`, with the kind; false outside the range or
    // for an offset of a day or more either way.
    bool to_utc_ticks(int64_t offset, int64_t* value) const;
    // The time of day minus `offset`, wrapped into one day, with the kind.
    void to_time_ticks(int64_t offset, int64_t* value) const;
    void from_ticks(int64_t value);
};

struct _object;
typedef struct _object PyObject;

// Copy the fields of a `date`, `time` or `datetime` (already known to be
// one); the other fields keep their values.
void copy_py_date(PyObject* date, DateTimeArgBuilder* builder);
void copy_py_time(PyObject* time, DateTimeArgBuilder* builder);
void copy_py_datetime(PyObject* datetime, DateTimeArgBuilder* builder);
