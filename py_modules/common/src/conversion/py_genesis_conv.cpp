// Scalars, strings, byte arrays, GUIDs, versions, variants and parameter
// carriers between Python and the managed side.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "py_base.h"
#include "py_clr_object.h"
#include "py_datetime_api.h"
#include "py_genesis_conv.h"

extern "C" int fn_conv_py_string_to_clr_string_value(PyObject* text, PyStringArg* record) {
    if (PyUnicode_READY(text) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    const int kind = PyUnicode_KIND(text);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (length > INT32_MAX) {
        // The managed side counts code points in 32 bits.
        PyErr_SetString(PyExc_OverflowError, "string is too long to convert to 'String'");
        return 0;
    }
    record->length = static_cast<int32_t>(length);
    record->width = kind;
    record->data = PyUnicode_DATA(text);
    return 1;
}

extern "C" PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* units, int64_t count) {
    if (count <= 0)
        return PyUnicode_New(0, 0);
    // Little-endian with a fixed byte order, so a leading U+FEFF stays; the
    // empty handler name makes a malformed text fail with LookupError.
    int byteorder = -1;
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units),
                                 static_cast<Py_ssize_t>(count) * 2, "", &byteorder);
}

extern "C" PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count) {
    return fn_conv_clr_string_to_py_string_value(units, count);
}

extern "C" PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count) {
    PyObject* text = fn_conv_clr_string_to_py_string_value(units, count);
    if (text == nullptr)
        PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return text;
}

namespace {

// The block of a UTF-16 buffer: its length and the units it has room
// for, then its units.
struct U16Buffer {
    size_t count;
    size_t capacity;
    char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* units() const { return reinterpret_cast<const char16_t*>(this + 1); }
};
static_assert(sizeof(U16Buffer) % alignof(char16_t) == 0, "the units follow the length");

// The answers are type names, built and destroyed in one step of a result's
// wrapping: each thread keeps the last block it destroyed, when it is no
// larger than a type name needs, for the next one it builds. A thread's
// block is freed when the thread ends (by an object registered the first
// time the thread keeps one).
constexpr size_t kSpareUnits = 120;
__thread U16Buffer* spare_u16 __attribute__((tls_model("initial-exec")));
// 0: nothing registered yet; 1: the block is freed when the thread ends;
// 2: the thread is ending, blocks are freed at once.
__thread uint8_t spare_u16_state __attribute__((tls_model("initial-exec")));

struct SpareU16Release {
    ~SpareU16Release() {
        spare_u16_state = 2;
        std::free(std::exchange(spare_u16, nullptr));
    }
};

[[gnu::noinline]] void release_spare_u16_at_exit() {
    static thread_local SpareU16Release release;
    (void)release;
    spare_u16_state = 1;
}

}  // namespace

extern "C" void* fn_create_u16_buffer(const char16_t* units, int32_t count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    U16Buffer* buffer = nullptr;
    if (n <= kSpareUnits && spare_u16 != nullptr) {
        buffer = std::exchange(spare_u16, nullptr);
    } else {
        const size_t room = n <= kSpareUnits ? kSpareUnits : n;
        void* memory = std::malloc(sizeof(U16Buffer) + room * sizeof(char16_t));
        if (memory == nullptr)
            return nullptr;
        buffer = new (memory) U16Buffer{0, room};
    }
    buffer->count = n;
    if (n > 0)
        std::memcpy(buffer->units(), units, n * sizeof(char16_t));
    return buffer;
}

void fn_destroy_u16_buffer(void* buffer) {
    U16Buffer* block = static_cast<U16Buffer*>(buffer);
    if (block != nullptr && block->capacity == kSpareUnits && spare_u16 == nullptr && spare_u16_state != 2) {
        if (spare_u16_state == 0)
            release_spare_u16_at_exit();
        spare_u16 = block;
    } else {
        std::free(block);
    }
}

std::u16string_view fn_u16_buffer_text(const void* buffer) {
    const U16Buffer* block = static_cast<const U16Buffer*>(buffer);
    return std::u16string_view(block->units(), block->count);
}

extern "C" PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* data, int32_t length) {
    return PyByteArray_FromStringAndSize(reinterpret_cast<const char*>(data),
                                         length > 0 ? length : 0);
}

// ---------------------------------------------------------------------------
// Strings and characters.

extern "C" int fn_conv_py_string_to_clr_string(PyObject* object, PyStringArg* record) {
    if (object == Py_None) {
        record->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(object)) {
        return fn_refuse("can't build String from '%s'", nullptr, object);
    }
    return fn_conv_py_string_to_clr_string_value(object, record);
}

extern "C" int fn_read_py_string(PyObject* text, PyStringArg* record) {
    return fn_conv_py_string_to_clr_string_value(text, record);
}

extern "C" int fn_conv_py_strorpath_to_clr_string(PyObject* object, PyEphStrArg* record) {
    if (object == Py_None) {
        record->arg.length = -1;
        return 1;
    }
    if (PyUnicode_Check(object))
        return fn_conv_py_string_to_clr_string_value(object, &record->arg);
    // bytes and os.PathLike objects; the decoder raises its own TypeError
    // for anything else.
    PyObject* decoded = nullptr;
    if (PyUnicode_FSDecoder(object, &decoded) == 0)
        return 0;
    if (fn_conv_py_string_to_clr_string_value(decoded, &record->arg) != 1) {
        Py_DECREF(decoded);
        return 0;
    }
    Py_XDECREF(record->temporary);
    record->temporary = decoded;
    return 1;
}

namespace {

// The interpreter's UTF-16 form of a `str`, byte-order mark first; new
// reference, or NULL with an error set.
PyObject* encode_utf16(PyObject* text) {
    if (PyUnicode_READY(text) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return nullptr;
    }
    PyObject* encoded = PyUnicode_AsUTF16String(text);
    if (encoded == nullptr) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return nullptr;
    }
    if (!PyBytes_Check(encoded)) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded)->tp_name);
        Py_DECREF(encoded);
        return nullptr;
    }
    return encoded;
}

}  // namespace

extern "C" int fn_conv_py_string_to_clr_char(PyObject* object, char16_t* out) {
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build Char from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    PyObject* encoded = encode_utf16(object);
    if (encoded == nullptr)
        return 0;
    int status = 0;
    if (PyBytes_GET_SIZE(encoded) == 4) {
        std::memcpy(out, PyBytes_AS_STRING(encoded) + 2, sizeof(char16_t));
        status = 1;
    } else {
        PyErr_SetString(PyExc_TypeError, "string must contain one UTF-16 code unit");
    }
    Py_DECREF(encoded);
    return status;
}

extern "C" PyObject* fn_conv_clr_char_to_py_string(char16_t unit) {
    return fn_conv_clr_string_to_py_string_value(&unit, 1);
}

extern "C" PyObject* fn_write_py_char(char16_t unit) {
    return fn_conv_clr_char_to_py_string(unit);
}

extern "C" int fn_clbk_ucol_get_unicode_bytes(PyObject* object, PyObject** bytes, int32_t* count,
                                              const char16_t** units) {
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build Char from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    PyObject* encoded = encode_utf16(object);
    if (encoded == nullptr)
        return 0;
    const Py_ssize_t units_count = (PyBytes_GET_SIZE(encoded) - 2) / 2;
    if (units_count > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "string is too long to convert to 'String'");
        Py_DECREF(encoded);
        return 0;
    }
    *bytes = encoded;  // new reference, released by the managed side
    *count = static_cast<int32_t>(units_count);
    *units = reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(encoded) + 2);
    return 1;
}

// ---------------------------------------------------------------------------
// Booleans, integers and floats.

extern "C" int PyShLong_Check(PyObject* object) {
    return PyLong_CheckExact(object) ? 1 : 0;
}

namespace {

// Applies the acceptance rule; 1 when accepted, else 0 with the TypeError
// set.
int accept_integer(PyObject* object, const char* managed_name) {
    if (PyShLong_Check(object))
        return 1;
    return fn_refuse("can't build '%s' from '%s'", managed_name, object);
}

// An accepted integer read with `read` and stored when it lies in [low, high];
// OverflowError outside.
template <typename T, typename Wide>
int convert_integer(PyObject* object, T* out, Wide (*read)(PyObject*), Wide low, Wide high,
                    const char* managed_name) {
    if (accept_integer(object, managed_name) != 1)
        return 0;
    long medium = 0;
    // A negative one goes to `read` when the range is unsigned, for its error.
    if (fn_read_medium_int(object, &medium) && (std::is_signed_v<Wide> || medium >= 0)) {
        const Wide value = static_cast<Wide>(medium);
        if (value >= low && value <= high) {
            *out = static_cast<T>(value);
            return 1;
        }
    }
    const Wide value = read(object);
    if (value == static_cast<Wide>(-1) && PyErr_Occurred())
        return 0;
    if (value < low) {
        PyErr_Format(PyExc_OverflowError, "%s too small to convert to '%s'", "value", managed_name);
        return 0;
    }
    if (value > high) {
        PyErr_Format(PyExc_OverflowError, "%s too big to convert to '%s'", "value", managed_name);
        return 0;
    }
    *out = static_cast<T>(value);
    return 1;
}

template <typename T>
int convert_signed(PyObject* object, T* out, long low, long high, const char* managed_name) {
    return convert_integer<T, long>(object, out, PyLong_AsLong, low, high, managed_name);
}

template <typename T>
int convert_unsigned(PyObject* object, T* out, unsigned long high, const char* managed_name) {
    return convert_integer<T, unsigned long>(object, out, PyLong_AsUnsignedLong, 0UL, high,
                                             managed_name);
}

// Reads a float or an accepted integer as a double. An integer converts as
// float(int) does: any size within the double range, rounded to nearest;
// beyond it the interpreter's OverflowError.
int convert_floating(PyObject* object, double* out, const char* managed_name) {
    if (!PyFloat_Check(object) && accept_integer(object, managed_name) != 1)
        return 0;
    // A float (a subclass too) is read as it is stored, as PyFloat_AsDouble reads it.
    const double value = PyFloat_Check(object) ? PyFloat_AS_DOUBLE(object) : PyLong_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred())
        return 0;
    *out = value;
    return 1;
}

// Narrows a double to the single range: magnitudes beyond it become
// infinities (round to nearest, ties to even, as the hardware does).
float narrow_to_single(double value) {
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
        // Half an ulp above FLT_MAX (2^103) and more rounds to infinity.
        const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
        const float magnitude = std::fabs(value) >= limit ? HUGE_VALF : FLT_MAX;
        return value < 0 ? -magnitude : magnitude;
    }
    return static_cast<float>(value);
}

}  // namespace

extern "C" int fn_conv_py_long_to_clr_int8(PyObject* object, int8_t* out) {
    return convert_signed(object, out, INT8_MIN, INT8_MAX, "SByte");
}

extern "C" int fn_conv_py_ulong_to_clr_uint8(PyObject* object, uint8_t* out) {
    return convert_unsigned(object, out, UINT8_MAX, "Byte");
}

extern "C" int fn_conv_py_long_to_clr_int16(PyObject* object, int16_t* out) {
    return convert_signed(object, out, INT16_MIN, INT16_MAX, "Int16");
}

extern "C" int fn_conv_py_ulong_to_clr_uint16(PyObject* object, uint16_t* out) {
    return convert_unsigned(object, out, UINT16_MAX, "UInt16");
}

extern "C" int fn_conv_py_long_to_clr_int32(PyObject* object, int32_t* out) {
    return convert_signed(object, out, INT32_MIN, INT32_MAX, "Int32");
}

extern "C" int fn_conv_py_ulong_to_clr_uint32(PyObject* object, uint32_t* out) {
    return convert_unsigned(object, out, UINT32_MAX, "UInt32");
}

extern "C" int fn_conv_py_long_to_clr_int64(PyObject* object, int64_t* out) {
    if (accept_integer(object, "Int64") != 1)
        return 0;
    long medium = 0;
    if (fn_read_medium_int(object, &medium)) {
        *out = medium;
        return 1;
    }
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred())
        return 0;
    *out = value;
    return 1;
}

extern "C" int fn_conv_py_ulong_to_clr_uint64(PyObject* object, uint64_t* out) {
    if (accept_integer(object, "UInt64") != 1)
        return 0;
    long medium = 0;
    if (fn_read_medium_int(object, &medium) && medium >= 0) {
        *out = static_cast<uint64_t>(medium);
        return 1;
    }
    const unsigned long long value = PyLong_AsUnsignedLongLong(object);
    if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred())
        return 0;
    *out = value;
    return 1;
}

extern "C" int fn_conv_py_float_to_clr_double(PyObject* object, double* out) {
    return convert_floating(object, out, "Double");
}

extern "C" int fn_conv_py_float_to_clr_float(PyObject* object, float* out) {
    double value = 0;
    if (convert_floating(object, &value, "Single") != 1)
        return 0;
    *out = narrow_to_single(value);
    return 1;
}

extern "C" int fn_conv_py_bool_to_clr_bool(PyObject* object, uint8_t* out) {
    if (!PyBool_Check(object)) {
        return fn_refuse("can't build bool from '%s'", nullptr, object);
    }
    *out = object == Py_True ? 1 : 0;
    return 1;
}

extern "C" int fn_read_py_bool(PyObject* object) {
    // A failing truth test reads as 0 and leaves its error pending for the
    // wrapper that checks after the managed call.
    return PyObject_IsTrue(object) == 1 ? 1 : 0;
}

extern "C" PyObject* fn_write_py_bool(uint8_t value) {
    return PyBool_FromLong(value != 0);
}

extern "C" int fn_read_py_vers_long(PyObject* object, uint64_t* out) {
    if (!PyLong_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build integer value from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (value == -1 && PyErr_Occurred())
        return 0;
    if (overflow == 0) {
        *out = static_cast<uint64_t>(value);
        return value >= INT32_MIN && value <= INT32_MAX ? 1 : 2;
    }
    // Beyond both 64-bit ranges the interpreter's OverflowError of the
    // reading that failed is passed on, as the Int64 and UInt64 converters
    // pass it on.
    if (overflow > 0) {
        const unsigned long long unsigned_value = PyLong_AsUnsignedLongLong(object);
        if (unsigned_value == static_cast<unsigned long long>(-1) && PyErr_Occurred())
            return 0;
        *out = unsigned_value;
        return 3;
    }
    (void)PyLong_AsLongLong(object);  // below the signed range: sets its error
    return 0;
}

extern "C" int fn_read_py_double(PyObject* object, double* out) {
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred())
        return 0;
    *out = value;
    return 1;
}

extern "C" PyObject* fn_write_py_long(int32_t value) {
    return PyLong_FromLong(value);
}

extern "C" PyObject* fn_write_py_ulong(uint32_t value) {
    return PyLong_FromUnsignedLong(value);
}

extern "C" PyObject* fn_write_py_longlong(int64_t value) {
    return PyLong_FromLongLong(value);
}

extern "C" PyObject* fn_write_py_ulonglong(uint64_t value) {
    return PyLong_FromUnsignedLongLong(value);
}

extern "C" PyObject* fn_write_py_double(double value) {
    return PyFloat_FromDouble(value);
}

// ---------------------------------------------------------------------------
// Byte arrays and buffer views.

namespace {

// Reads `object`'s buffer with the view request `flags` into the record;
// the exporter's refusal becomes "can't get internal buffer".
int read_buffer(PyObject* object, Py_buffer* view, PyBytesArg* record, int flags) {
    if (PyObject_GetBuffer(object, view, flags) != 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_BufferError, "can't get internal buffer");
        return 0;
    }
    record->held = 1;
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyErr_SetString(PyExc_BufferError, "buffer is not contiguous");
        return 0;
    }
    if (view->len >= (static_cast<Py_ssize_t>(1) << 31)) {
        PyErr_SetString(PyExc_BufferError, "buffer is too long");
        return 0;
    }
    record->data = view->buf;
    record->length = static_cast<int32_t>(view->len);
    return 1;
}

}  // namespace

// Every path that reads a buffer asks for a simple view: an exporter that
// cannot give one (a strided memoryview, even an empty one) is refused with
// "can't get internal buffer", the variant read-backs as the byte arrays.
extern "C" int fn_read_py_buffer(PyObject* object, Py_buffer* view, PyBytesArg* record) {
    return read_buffer(object, view, record, PyBUF_SIMPLE);
}

extern "C" int fn_read_py_buffer_view(PyObject* object, Py_buffer* view, PyBytesArg* record) {
    return fn_read_py_buffer(object, view, record);
}

extern "C" int fn_conv_py_bytes_to_clr_bytes_value(PyObject* object, Py_buffer* view,
                                                   PyBytesArg* record) {
    if (object == Py_None) {
        record->length = -1;
        return 1;
    }
    if (!PyObject_CheckBuffer(object)) {
        PyErr_Format(PyExc_TypeError, "can't build byte[] from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    return fn_read_py_buffer(object, view, record);
}

extern "C" int fn_conv_py_bytes_to_clr_bytes(PyObject* object, PyBytesArgBuilder* builder) {
    return fn_conv_py_bytes_to_clr_bytes_value(object, builder->get_view(), builder->get_info());
}

extern "C" int32_t fn_get_sizeof_py_byffer() {
    return static_cast<int32_t>(sizeof(Py_buffer));
}

extern "C" void fn_create_py_byffer(Py_buffer* view) {
    std::memset(view, 0, sizeof(Py_buffer));
}

extern "C" void fn_release_py_buffer(Py_buffer* view) {
    PyBuffer_Release(view);
}

// ---------------------------------------------------------------------------
// GUIDs: the managed layout is the byte order of UUID.bytes_le.

extern "C" int fn_conv_py_uuid_to_clr_guid_value(PyObject* uuid, uint8_t* guid) {
    PyObject* bytes = PyObject_GetAttr(uuid, PyWrpIdUuid_BytesLe);
    if (bytes == nullptr)
        return 0;
    int status = 0;
    if (PyBytes_Check(bytes) && PyBytes_GET_SIZE(bytes) == 16) {
        std::memcpy(guid, PyBytes_AS_STRING(bytes), 16);
        status = 1;
    } else {
        PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(uuid)->tp_name);
    }
    Py_DECREF(bytes);
    return status;
}

extern "C" int fn_conv_py_uuid_to_clr_guid(PyObject* object, uint8_t* guid) {
    PyObject* uuid_type = PyShImport_ImportTypeEx("uuid", PyWrpIdTypeName_Uuid);
    if (uuid_type == nullptr)
        return 0;
    const int found = PyObject_IsInstance(object, uuid_type);
    Py_DECREF(uuid_type);
    if (found < 0)
        return 0;
    if (found == 0) {
        PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    return fn_conv_py_uuid_to_clr_guid_value(object, guid);
}

extern "C" int fn_read_py_guid(PyObject* uuid, uint8_t* guid) {
    // The managed side checks for a pending error after the call; the status
    // is given all the same.
    return fn_conv_py_uuid_to_clr_guid_value(uuid, guid);
}

extern "C" PyObject* fn_conv_clr_guid_to_py_uuid(const uint8_t* guid) {
    PyObject* uuid_type = PyShImport_ImportTypeEx("uuid", PyWrpIdTypeName_Uuid);
    if (uuid_type == nullptr)
        return nullptr;
    PyObject* result = nullptr;
    PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(guid), 16);
    PyObject* keywords = bytes != nullptr ? PyDict_New() : nullptr;
    if (keywords != nullptr && PyDict_SetItem(keywords, PyWrpIdUuid_BytesLe, bytes) == 0) {
        PyObject* no_arguments = PyTuple_New(0);
        if (no_arguments != nullptr) {
            result = PyObject_Call(uuid_type, no_arguments, keywords);
            Py_DECREF(no_arguments);
        }
    }
    Py_XDECREF(keywords);
    Py_XDECREF(bytes);
    Py_DECREF(uuid_type);
    return result;
}

extern "C" PyObject* fn_write_py_guid(const uint8_t* guid) {
    return fn_conv_clr_guid_to_py_uuid(guid);
}

// ---------------------------------------------------------------------------
// Versions.

extern "C" int fn_conv_py_tuple_to_clr_version(PyObject* object, PySysVersionArg* record) {
    if (object == Py_None) {
        record->count = -1;
        return 1;
    }
    if (!PyTuple_Check(object)) {
        PyErr_Format(PyExc_TypeError, "a tuple or None is required, not '%.200s'",
                     Py_TYPE(object)->tp_name);
        return 0;
    }
    const Py_ssize_t size = 4;
    const Py_ssize_t given = PyTuple_GET_SIZE(object);
    if (given < 2 || given > size) {
        PyErr_Format(PyExc_ValueError,
                     "a version number tuple must contains at least 2 and at most %zd elements "
                     "(%zd given)",
                     size, given);
        return 0;
    }
    for (Py_ssize_t i = 0; i < given; ++i) {
        PyObject* item = PyTuple_GET_ITEM(object, i);
        if (!PyLong_Check(item)) {
            PyErr_Format(PyExc_ValueError,
                         "an element of a version number tuple must be integer, not %.200s",
                         Py_TYPE(item)->tp_name);
            return 0;
        }
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(item, &overflow);
        if (value == -1 && PyErr_Occurred())
            return 0;
        if (overflow < 0 || value < 0) {
            PyErr_Format(PyExc_ValueError,
                         "an element of a version number tuple must be greater or equal zero, "
                         "not %S",
                         item);
            return 0;
        }
        // The managed parts are Int32: larger parts are refused, never cut.
        if (overflow > 0 || value > INT32_MAX) {
            PyErr_Format(PyExc_OverflowError, "%s too big to convert to '%s'", "value", "Int32");
            return 0;
        }
        record->parts[i] = static_cast<int32_t>(value);
    }
    record->count = static_cast<int32_t>(given);
    return 1;
}

extern "C" PyObject* fn_conv_clr_version_to_py_tuple(const PySysVersionArg* record) {
    if (record->count == -1)
        Py_RETURN_NONE;
    const int32_t count = record->count < 0 ? 0 : record->count > 4 ? 4 : record->count;
    PyObject* tuple = PyTuple_New(count);
    if (tuple == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        PyObject* part = PyLong_FromLong(record->parts[i]);
        if (part == nullptr) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i, part);
    }
    return tuple;
}

// ---------------------------------------------------------------------------
// Variants.

namespace {

// 1 when `object` is an instance of <module>.<name>, 0 when not, -1 on error.
int is_instance_of_named(PyObject* object, const char* module_name, PyObject* name) {
    PyObject* type = PyShImport_ImportTypeEx(module_name, name);
    if (type == nullptr)
        return -1;
    const int found = PyObject_IsInstance(object, type);
    Py_DECREF(type);
    return found;
}

int unknown_variant() {
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return 0;
}

enum VariantKind : int32_t {
    kVariantNone = 0,
    kVariantRefObject = 1,
    kVariantValueObject = 2,
    kVariantString = 3,
    kVariantBytes = 4,
    kVariantBool = 5,
    kVariantInt = 6,
    kVariantFloat = 7,
    kVariantDecimal = 8,
    kVariantDecimalTuple = 9,
    kVariantDateTime = 10,
    kVariantDate = 11,
    kVariantTime = 12,
    kVariantTimeDelta = 13,
    kVariantUuid = 14,
    kVariantList = 15,
    kVariantTuple = 16,
    kNoValueKind = 17,  // not a plain value: a wrapper or unknown
};

// The kind of a value that managed code reads back through the callbacks
// (steps in the order of the classification), kVariantNone when none
// matches; -1 with an error set.
int32_t classify_value(PyObject* object) {
    if (object == Py_None)
        return kVariantNone;
    if (PyBool_Check(object))
        return kVariantBool;
    if (PyShLong_Check(object))
        return kVariantInt;
    if (PyFloat_Check(object))
        return kVariantFloat;
    struct Named {
        const char* module_name;
        PyObject* name;
        int32_t kind;
    };
    // DecimalTuple before Decimal; both before the tuple test.
    const Named named[] = {
        {"decimal", PyWrpIdTypeName_DecimalTuple, kVariantDecimalTuple},
        {"decimal", PyWrpIdTypeName_Decimal, kVariantDecimal},
        {"uuid", PyWrpIdTypeName_Uuid, kVariantUuid},
    };
    for (const Named& entry : named) {
        const int found = is_instance_of_named(object, entry.module_name, entry.name);
        if (found < 0)
            return -1;
        if (found == 1)
            return entry.kind;
    }
    if (!datetime_api_ready())
        return -1;
    if (PyDelta_Check(object))
        return kVariantTimeDelta;
    if (PyDateTime_Check(object))
        return kVariantDateTime;
    if (PyDate_Check(object))
        return kVariantDate;
    if (PyTime_Check(object))
        return kVariantTime;
    if (PyUnicode_Check(object))
        return kVariantString;
    if ((PyBytes_Check(object) || PyByteArray_Check(object)) && PyObject_CheckBuffer(object))
        return kVariantBytes;
    if (Py_IS_TYPE(object, &PyMemoryView_Type) && PyObject_CheckBuffer(object))
        return kVariantBytes;
    if (PyList_CheckExact(object))
        return kVariantList;
    if (PyTuple_CheckExact(object))
        return kVariantTuple;
    return kNoValueKind;
}

}  // namespace

extern "C" int fn_conv_py_variant_to_clr_variant(PyObject* object, VariantArg* record) {
    const int32_t kind = classify_value(object);
    if (kind < 0)
        return 0;
    if (kind != kNoValueKind) {
        record->kind = kind;
        record->payload = reinterpret_cast<uintptr_t>(object);
        return 1;
    }
    // A wrapper of this module (by its deallocator) or of a sibling
    // deliverable (by its host mark and layout) passes its handle.
    int32_t wrapper_kind = 0;
    if (!fn_is_this_module_clr_instance(object, &wrapper_kind) &&
        !fn_is_instance_has_host_markattr(object, &wrapper_kind))
        return unknown_variant();
    void* handle = clr_handle(object);
    if (handle == nullptr)
        return unknown_variant();
    record->kind = wrapper_kind == 0 ? kVariantRefObject : kVariantValueObject;
    record->payload = reinterpret_cast<uintptr_t>(handle);
    return 1;
}

// ---------------------------------------------------------------------------
// Parameter carriers.

int fn_refuse_parbyref_holder(PyObject* object) {
    PyErr_Format(PyExc_TypeError, "argument should be empty list or list contains default value, not '%.200s'",
                 Py_TYPE(object)->tp_name);
    return 0;
}

extern "C" int fn_conv_py_parbyref_to_clr_parbyref(PyObject* object, PyParamByRef* record) {
    return fn_conv_parbyref(object, record,
                            [record](PyObject* initial) { return record->converter(initial, record->target); });
}

int fn_append_parbyref_outvalue(PyObject* list, PyObject* value) {
    const int appended = PyList_Append(list, value);
    Py_DECREF(value);
    return appended;
}

extern "C" int fn_push_parbyref_outvalue(PyObject* list, PyObject* value) { return fn_push_parbyref(list, value); }

extern "C" int fn_conv_py_nullable_to_clr_nullable(PyObject* object, PyNullableArg* record) {
    if (object == Py_None)
        return 1;
    if (record->converter(object, record->target) == 0)
        return 0;
    record->has_value = 1;
    return 1;
}
