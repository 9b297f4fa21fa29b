// Managed TimeSpan ticks and the fields of a Python timedelta.
#pragma once

#include <cstdint>

struct TimeSpanArgBuilder {
    int32_t days = 0;
    int32_t seconds = 0;
    int32_t microseconds = 0;

    TimeSpanArgBuilder() = default;
    explicit TimeSpanArgBuilder(int64_t ticks) { from_ticks(ticks); }

    // false when the value lies outside the TimeSpan range (is_overflow).
    bool to_ticks(int64_t* ticks) const;
    // All three fields carry the sign of the ticks.
    void from_ticks(int64_t ticks);
};

// The ticks in one day, hour, minute, second and microsecond.
constexpr int64_t kTicksPerDay = 864000000000LL;
constexpr int64_t kTicksPerHour = 36000000000LL;
constexpr int64_t kTicksPerMinute = 600000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
constexpr int64_t kTicksPerMicrosecond = 10LL;

struct _object;
typedef struct _object PyObject;

// Copies the fields of a `timedelta` (already known to be one).
void copy_py_datetimedelta(PyObject* delta, TimeSpanArgBuilder* builder);
