// Value conversion between Python values and managed values.
//
// Argument converters have the "O&" form of argument parsing: they answer 1,
// or 0 with an exception set. Result builders answer a new reference, or NULL
// with an exception set. The read and write callbacks are handed to the
// managed side in the static callback table (py_callbacks.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "py_base.h"

// Native UTF-16 string objects made by fn_create_u16_buffer for the managed
// side's answers (type names): one block holding the length and the units,
// which the receiver reads in place and destroys whole.
void fn_destroy_u16_buffer(void* buffer);
std::u16string_view fn_u16_buffer_text(const void* buffer);

// ---------------------------------------------------------------------------
// Records.

// A path argument: a string argument plus the owned temporary `str` that a
// bytes or os.PathLike argument was decoded into (null when described in place).
struct PyEphStrArg {
    PyStringArg arg;
    PyObject* temporary;
};

// Holds a PyEphStrArg for the duration of one call.
class PyEphStrArgBuilder {
public:
    PyEphStrArgBuilder() : record_{{0, 0, nullptr}, nullptr} {}
    ~PyEphStrArgBuilder() { fn_release_held(record_.temporary, mark_); }
    PyEphStrArgBuilder(const PyEphStrArgBuilder&) = delete;
    PyEphStrArgBuilder& operator=(const PyEphStrArgBuilder&) = delete;
    PyEphStrArg* get() { return &record_; }

private:
    PyEphStrArg record_;
    PyShLockMark mark_;
};

// A byte-array argument with the buffer view it borrows from. The view is
// released by the destructor once `held` was set.
class PyBytesArgBuilder {
public:
    PyBytesArgBuilder() : view_{}, info_{0, -1, nullptr} {}
    ~PyBytesArgBuilder() {
        if (info_.held == 1)
            fn_release_stopping(mark_, [this] { PyBuffer_Release(&view_); });
    }
    PyBytesArgBuilder(const PyBytesArgBuilder&) = delete;
    PyBytesArgBuilder& operator=(const PyBytesArgBuilder&) = delete;
    Py_buffer* get_view() { return &view_; }
    PyBytesArg* get_info() { return &info_; }

private:
    Py_buffer view_;
    PyBytesArg info_;
    PyShLockMark mark_;
};

// A managed System.Version: count 2 to 4, or -1 for None.
struct PySysVersionArg {
    int32_t count;
    int32_t parts[4];
};

// A managed DateTimeOffset: the clock time's ticks (kind 0), then the offset
// from UTC in ticks. A DateTime result is handed over the same way: the
// DateTime value, then the offset read for kinds 2 and 3.
struct PyDateTimeOffsetArg {
    int64_t ticks;
    int64_t offset;
};

// An "O&" converter as carried by the parameter carriers.
typedef int (*PyShArgConverter)(PyObject* object, void* target);

// A managed `ref` or `out` parameter carried by a Python list.
struct PyParamByRef {
    PyObject* list;  // borrowed
    PyShArgConverter converter;
    void* target;
};

// A managed nullable parameter.
struct PyNullableArg {
    uint32_t has_value;
    PyShArgConverter converter;
    void* target;
};

// An argument converted by a sibling module's capsule converter, which
// writes the first two fields.
class PyInterimArgBuilder {
public:
    PyInterimArgBuilder() : handle(nullptr), reference(nullptr) {}
    ~PyInterimArgBuilder() { fn_release_held(reference, mark); }
    PyInterimArgBuilder(const PyInterimArgBuilder&) = delete;
    PyInterimArgBuilder& operator=(const PyInterimArgBuilder&) = delete;

    void* handle;
    PyObject* reference;  // owned for the duration of the call
    PyShLockMark mark;
};

static_assert(sizeof(PyEphStrArg) == 24, "PyEphStrArg layout");
static_assert(sizeof(PyEphStrArgBuilder) == sizeof(PyEphStrArg) + sizeof(PyShLockMark), "PyEphStrArgBuilder layout");
static_assert(sizeof(Py_buffer) == 80, "buffer view record");
static_assert(sizeof(PyBytesArgBuilder) == 104, "PyBytesArgBuilder layout");
static_assert(sizeof(PySysVersionArg) == 20, "PySysVersionArg layout");
static_assert(sizeof(PyDateTimeOffsetArg) == 16, "PyDateTimeOffsetArg layout");
static_assert(sizeof(PyParamByRef) == 24, "PyParamByRef layout");
static_assert(sizeof(PyNullableArg) == 24, "PyNullableArg layout");
static_assert(offsetof(PyInterimArgBuilder, reference) == 8 && sizeof(PyInterimArgBuilder) == 24,
              "PyInterimArgBuilder layout");

// ---------------------------------------------------------------------------
// Shared helpers.

// 1 for an object accepted as a managed integer (exactly `int`), 0 for a
// refused one (bool, other int subclasses, enumeration members included,
// non-integers). Decided by the type alone: no Python code runs.
extern "C" VELMOR_API int PyShLong_Check(PyObject* object);

// The datetime C API capsule (a PyDateTime_CAPI*), imported on first use and
// kept for the process; NULL with the import error set.
void* fn_get_datetime_capi();

// ---------------------------------------------------------------------------
// Converters and callbacks reachable by symbol name.
extern "C" {
// Strings and characters.
VELMOR_API int fn_conv_py_string_to_clr_string(PyObject* object, PyStringArg* record);
VELMOR_API int fn_read_py_string(PyObject* text, PyStringArg* record);
VELMOR_API int fn_conv_py_strorpath_to_clr_string(PyObject* object, PyEphStrArg* record);
VELMOR_API int fn_conv_py_string_to_clr_char(PyObject* object, char16_t* out);
VELMOR_API PyObject* fn_conv_clr_char_to_py_string(char16_t unit);
VELMOR_API PyObject* fn_write_py_char(char16_t unit);
VELMOR_API int fn_clbk_ucol_get_unicode_bytes(PyObject* object, PyObject** bytes, int32_t* count,
                                              const char16_t** units);

// Booleans, integers and floats.
VELMOR_API int fn_conv_py_bool_to_clr_bool(PyObject* object, uint8_t* out);
VELMOR_API int fn_read_py_bool(PyObject* object);
VELMOR_API PyObject* fn_write_py_bool(uint8_t value);
VELMOR_API int fn_conv_py_long_to_clr_int8(PyObject* object, int8_t* out);
VELMOR_API int fn_conv_py_ulong_to_clr_uint8(PyObject* object, uint8_t* out);
VELMOR_API int fn_conv_py_long_to_clr_int16(PyObject* object, int16_t* out);
VELMOR_API int fn_conv_py_ulong_to_clr_uint16(PyObject* object, uint16_t* out);
VELMOR_API int fn_conv_py_long_to_clr_int32(PyObject* object, int32_t* out);
VELMOR_API int fn_conv_py_ulong_to_clr_uint32(PyObject* object, uint32_t* out);
VELMOR_API int fn_conv_py_long_to_clr_int64(PyObject* object, int64_t* out);
VELMOR_API int fn_conv_py_ulong_to_clr_uint64(PyObject* object, uint64_t* out);
VELMOR_API int fn_conv_py_float_to_clr_double(PyObject* object, double* out);
VELMOR_API int fn_conv_py_float_to_clr_float(PyObject* object, float* out);
VELMOR_API int fn_read_py_vers_long(PyObject* object, uint64_t* out);
VELMOR_API int fn_read_py_double(PyObject* object, double* out);
VELMOR_API PyObject* fn_write_py_long(int32_t value);
VELMOR_API PyObject* fn_write_py_ulong(uint32_t value);
VELMOR_API PyObject* fn_write_py_longlong(int64_t value);
VELMOR_API PyObject* fn_write_py_ulonglong(uint64_t value);
VELMOR_API PyObject* fn_write_py_double(double value);

// Byte arrays and buffer views.
VELMOR_API int fn_conv_py_bytes_to_clr_bytes(PyObject* object, PyBytesArgBuilder* builder);
VELMOR_API int fn_conv_py_bytes_to_clr_bytes_value(PyObject* object, Py_buffer* view,
                                                   PyBytesArg* record);
VELMOR_API int fn_read_py_buffer(PyObject* object, Py_buffer* view, PyBytesArg* record);
VELMOR_API int fn_read_py_buffer_view(PyObject* object, Py_buffer* view, PyBytesArg* record);
VELMOR_API int32_t fn_get_sizeof_py_byffer();
VELMOR_API void fn_create_py_byffer(Py_buffer* view);
VELMOR_API void fn_release_py_buffer(Py_buffer* view);

// Decimal, GUID and version.
VELMOR_API int fn_conv_py_decimal_to_clr_decimal(PyObject* object, uint32_t* words);
VELMOR_API int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, uint32_t* words);
VELMOR_API int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* decimal, uint32_t* words);
VELMOR_API PyObject* fn_conv_clr_decimal_to_py_decimal(uint32_t* words);
VELMOR_API int fn_read_py_decimal(PyObject* object, uint32_t* words);
VELMOR_API int fn_read_py_decimal_tuple(PyObject* tuple, uint32_t* words);
VELMOR_API PyObject* fn_write_py_decimal(uint32_t* words);
VELMOR_API int fn_conv_py_uuid_to_clr_guid(PyObject* object, uint8_t* guid);
VELMOR_API int fn_conv_py_uuid_to_clr_guid_value(PyObject* uuid, uint8_t* guid);
VELMOR_API PyObject* fn_conv_clr_guid_to_py_uuid(const uint8_t* guid);
VELMOR_API int fn_read_py_guid(PyObject* uuid, uint8_t* guid);
VELMOR_API PyObject* fn_write_py_guid(const uint8_t* guid);
VELMOR_API int fn_conv_py_tuple_to_clr_version(PyObject* object, PySysVersionArg* record);
VELMOR_API PyObject* fn_conv_clr_version_to_py_tuple(const PySysVersionArg* record);

// Date and time.
VELMOR_API int fn_conv_py_datetime_to_clr_datetime(PyObject* object, int64_t* value);
VELMOR_API int fn_conv_py_date_to_clr_datetime(PyObject* date, int64_t* value);
VELMOR_API int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* datetime, int64_t* value);
VELMOR_API int fn_conv_py_time_to_clr_datetime(PyObject* time, int64_t* value);
VELMOR_API int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* object,
                                                         PyDateTimeOffsetArg* record);
VELMOR_API int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* datetime,
                                                            PyDateTimeOffsetArg* record);
VELMOR_API int fn_conv_py_time_to_clr_datetimeoffset(PyObject* time, PyDateTimeOffsetArg* record);
VELMOR_API int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* object, int64_t* ticks);
VELMOR_API int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* delta, int64_t* ticks);
VELMOR_API PyObject* fn_conv_clr_datetime_to_py_datetime(int64_t value, int64_t offset);
VELMOR_API PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(int64_t ticks, int64_t offset);
VELMOR_API PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks);
VELMOR_API int fn_read_py_vers_date(PyObject* date, int64_t* value);
VELMOR_API int fn_read_py_vers_datetime(PyObject* datetime, int64_t* slots);
VELMOR_API int fn_read_py_vers_time(PyObject* time, int64_t* slots);
VELMOR_API int fn_read_py_datetimedelta(PyObject* delta, int64_t* ticks);
VELMOR_API PyObject* fn_write_py_date_time(int64_t value, int64_t offset);
VELMOR_API PyObject* fn_write_py_date_time_offset(int64_t ticks, int64_t offset);
VELMOR_API PyObject* fn_write_py_datetimedelta(int64_t ticks);
VELMOR_API PyObject* fn_write_py_timezone(const char16_t* units, int32_t count,
                                          int64_t offset_ticks);

// Variants and parameter carriers.
VELMOR_API int fn_conv_py_variant_to_clr_variant(PyObject* object, VariantArg* record);
VELMOR_API int fn_conv_py_parbyref_to_clr_parbyref(PyObject* object, PyParamByRef* record);
VELMOR_API int fn_push_parbyref_outvalue(PyObject* list, PyObject* value);
VELMOR_API int fn_conv_py_nullable_to_clr_nullable(PyObject* object, PyNullableArg* record);
}

// An int of at most one digit (its magnitude below 2**30), read in place:
// the interpreter's own reading of a "medium" int on CPython 3.11, where an
// int keeps its sign in its size and always has a first digit. False
// elsewhere and for larger ints, which are read through the C API.
inline bool fn_read_medium_int(PyObject* object, long* value) {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
    const Py_ssize_t size = Py_SIZE(object);
    if (static_cast<size_t>(size) + 1U < 3U) {
        *value = static_cast<long>(size) * static_cast<long>(reinterpret_cast<PyLongObject*>(object)->ob_digit[0]);
        return true;
    }
#else
    (void)object;
    (void)value;
#endif
    return false;
}

// The Int32 converter's common case, for the kind's own converter: an int
// (exactly) of at most one digit fits; anything else goes to the converter.
inline int fn_conv_py_long_to_clr_int32_inline(PyObject* object, int32_t* out) {
    long medium = 0;
    if (PyLong_CheckExact(object) && fn_read_medium_int(object, &medium)) {
        *out = static_cast<int32_t>(medium);
        return 1;
    }
    return fn_conv_py_long_to_clr_int32(object, out);
}

// The str converter's common case, for the kinds' own converters: a ready
// str (a subclass too) is described in place, as the converter describes
// it; None and anything else go to the converter.
inline int fn_conv_py_string_inline(PyObject* object, PyStringArg* record) {
    if (PyUnicode_Check(object) && PyUnicode_IS_READY(object)) {
        const Py_ssize_t length = PyUnicode_GET_LENGTH(object);
        const int kind = static_cast<int>(PyUnicode_KIND(object));
        const void* data = PyUnicode_DATA(object);
        if (length <= INT32_MAX) {
            record->length = static_cast<int32_t>(length);
            record->width = kind;
            record->data = data;
            return 1;
        }
    }
    return fn_conv_py_string_to_clr_string(object, record);
}

// The TypeError of a by-reference holder that is not an exact list; 0.
VELMOR_API int fn_refuse_parbyref_holder(PyObject* object);
// Appends `value` (a new reference, taken) to the empty holder `list`.
VELMOR_API int fn_append_parbyref_outvalue(PyObject* list, PyObject* value);

// A by-reference holder: `object` must be an exact list (its record keeps it,
// borrowed); its first item, unless the list is empty or holds None, goes
// through `convert` (1 or 0 with its error set), held while it converts
// since the list may change under a converter that runs Python code.
template <typename Convert>
inline int fn_conv_parbyref(PyObject* object, PyParamByRef* record, Convert convert) {
    if (!PyList_CheckExact(object))
        return fn_refuse_parbyref_holder(object);
    record->list = object;
    if (PyList_GET_SIZE(object) == 0)
        return 1;
    PyObject* initial = PyList_GET_ITEM(object, 0);
    if (initial == Py_None)
        return 1;
    Py_INCREF(initial);
    const int converted = convert(initial);
    Py_DECREF(initial);
    return converted != 0 ? 1 : 0;
}

// Writes an output (a new reference, taken even on failure; NULL when it
// could not be made) into its holder: the first item is replaced, or the
// value appended to an empty list. 0, or -1 with an error set.
inline int fn_push_parbyref(PyObject* list, PyObject* value) {
    if (value == nullptr)
        return -1;
    if (PyList_GET_SIZE(list) == 0)
        return fn_append_parbyref_outvalue(list, value);
    // The list (exact, and not empty) takes the reference; the item it held
    // is released once it no longer holds it (releasing it may run code).
    PyObject* previous = PyList_GET_ITEM(list, 0);
    PyList_SET_ITEM(list, 0, value);
    Py_XDECREF(previous);
    return 0;
}
